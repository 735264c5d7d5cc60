#pragma once
// The sound-effect editor: the wave file and the keyboard shortcut of one
// entry of the sound-effect list, checked against the playback window's own
// keys and the other entries.

#include "playback/PlaybackOptions.h"

#include <QDialog>

#include <vector>
#include "ui/XPForm.h"

class QLineEdit;
class QPushButton;

namespace vocora {

class THotKey;

class TdlgSFEdit : public tXPForm {
    Q_OBJECT
public:
    TdlgSFEdit(std::vector<tSoundEffect> &effects, int index, QWidget *parent = nullptr);

    QLineEdit *FileName = nullptr;
    QPushButton *BrowseButton = nullptr;
    THotKey *Hotkey = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void BrowseButtonClick();
    void OKButtonClick();

private:
    std::vector<tSoundEffect> &effects_;
    int index_;
};

// "&Add...": a new empty entry edited at once, removed again when the
// editor is cancelled. True when one was added.
bool AddSoundEffect(std::vector<tSoundEffect> &effects, QWidget *parent);
// "&Play": the entry's file, asynchronously.
bool PlaySoundEffect(const tSoundEffect &effect);

} // namespace vocora
