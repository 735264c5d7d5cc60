#pragma once
// "Vocora - Get Timings from Lyrics" (TTimeSelector): a time picked by
// clicking a lyric line of any part, or typed.

#include <QDialog>
#include "ui/SkinnedForm.h"

class QListWidget;
class QPushButton;
class QTabBar;

namespace vocora {

class tVocoraData;
class TTimeSpinEdit;

class TTimeSelector : public tSkinnedForm {
    Q_OBJECT
public:
    TTimeSelector(const tVocoraData &song, QWidget *parent = nullptr);

    // Shows the dialog with `caption` and `time`; on OK `time` is the chosen one.
    bool Execute(const QString &caption, int32_t &time);

    QTabBar *Part = nullptr;
    QListWidget *Lyrics = nullptr;
    TTimeSpinEdit *Timing = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void LyricsClick();

private:
    void FillLyrics();
    const tVocoraData &song_;
};

} // namespace vocora
