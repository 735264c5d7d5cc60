#pragma once
// The voice suppressor's window: the files, the options, and the conversion
// with its progress, time estimate and stop button. The conversion runs on
// the window's thread and pumps the events every 4096 frames, so that the
// stop button and a close request are seen while it works.

#include "voicesuppressor/VoiceSuppression.h"

#include <QDialog>
#include "ui/SkinnedForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace vocora {

class TVoiceRem : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TVoiceRem(QWidget *parent = nullptr);

    QSlider *Reduce = nullptr;
    QLabel *REffect = nullptr;
    QComboBox *BB = nullptr;
    QComboBox *ReverbLevel = nullptr;
    QSlider *RD = nullptr;
    QCheckBox *Recurse = nullptr;
    QLineEdit *Input = nullptr;
    QLineEdit *Output = nullptr;
    QPushButton *InputBrowse = nullptr;
    QPushButton *OutputBrowse = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *TimeLeft = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // The window's state: 0 idle, 2 converting, 1 stop requested.
    enum : int { kIdle = 0, kStopRequested = 1, kConverting = 2 };
    int Tag() const { return tag_; }
    // The start button's: 0 idle, 1 converting, 2 stopped by the button.
    int StartTag() const { return startTag_; }

    tVoiceRemOptions Options() const;

    // Every way of closing the window ends here: refused while converting.
    void done(int result) override;

private:
    friend class tFormClient;
    void FormCreate();
    void ReadOptions();
    void WriteOptions() const;
    void SetOptionControlsEnabled(bool enabled);
    void ReduceChanged(int value);
    void InputBrowseClicked();
    void OutputBrowseClicked();
    void StartButtonClicked();

    int tag_ = kIdle;
    int startTag_ = 0;
    bool closeRequested_ = false;
};

} // namespace vocora
