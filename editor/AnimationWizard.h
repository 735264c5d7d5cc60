#pragma once
// "Vocora Animation Wizard" (TAnimWizard): five pages that set up a custom
// ball or instrumental animation from an animation strip, from single
// pictures joined into a strip, or from an animated GIF. The slot, the ball
// options and the stream change only when the wizard finishes; Finished()
// tells the caller to mark the song changed.

#include "document/VocoraData.h"
#include "editor/AnimationWizardRules.h"

#include <QDialog>
#include "ui/SkinnedForm.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

namespace vocora {

class TAnimWizard : public tSkinnedForm {
    Q_OBJECT
public:
    TAnimWizard(tStream &stream, tLyricsData *ballOptions /* the part whose BallNoBounce/BallNoAnimation/BallSpinForward it edits; nullptr for an instrumental animation */,
                tAnimationSlot &slot, QWidget *parent = nullptr);
    ~TAnimWizard() override;

    bool Finished() const;

    // The pages and their controls, named as the window's designer named them.
    QStackedWidget *Pages = nullptr;
    QLabel *StepLabel = nullptr;
    QLabel *PageTitle = nullptr;
    QRadioButton *Mode0 = nullptr;
    QRadioButton *Mode1 = nullptr;
    QRadioButton *Mode2 = nullptr;
    QStackedWidget *FileType = nullptr;
    QLabel *FileHeading = nullptr;
    QLineEdit *FName = nullptr;
    QPushButton *BrowseButton = nullptr;
    QPushButton *PreviewButton = nullptr;
    QFrame *BitmapFrames = nullptr;
    QSpinBox *FrameCount = nullptr;
    QPushButton *SaveAsButton = nullptr;
    QListWidget *Files = nullptr;
    QPushButton *MoveUpButton = nullptr;
    QPushButton *MoveDownButton = nullptr;
    QPushButton *AddFilesButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QFrame *BitmapMaker = nullptr;
    QLineEdit *Savepicto = nullptr;
    QPushButton *SaveBrowseButton = nullptr;
    QCheckBox *Embed = nullptr;
    QGroupBox *Transparency = nullptr;
    QPushButton *SelectColourButton = nullptr;
    QPushButton *PickColourButton = nullptr;
    QFrame *TransColor = nullptr;
    QCheckBox *Animating = nullptr;
    QCheckBox *Bouncing = nullptr;
    QFrame *SpinDir = nullptr;
    QRadioButton *SpinForward = nullptr;
    QRadioButton *SpinBackward = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QTimer *AssemblyTimer = nullptr;

    // The transparent colour shown in TransColor.
    tColour TransparentColour() const { return transColour_; }
    void SetTransparentColour(tColour colour);
    int Page() const;
    tAnimSource Source() const;

    void ShowPage(int page);
    void UpdateButtons();
    void NextClicked();
    void PreviousClicked();
    void CancelClicked();
    void BrowseClicked();
    void PreviewClicked();
    void SaveAsClicked();
    void AddFilesClicked();
    void DeleteClicked();
    void MoveUpClicked();
    void MoveDownClicked();
    void SaveBrowseClicked();
    void SelectColourClicked();
    void PickColourClicked();
    void FileNameChanged();
    void AssemblyTimerTick();

    // The image list's files (file-system bytes), in order.
    std::vector<std::string> ImageFiles() const;
    void AddImageFile(const std::string &file);

public slots:
    void reject() override;

private:
    bool FileBoxEnabled() const;
    void SetFileBoxEnabled(bool enabled);
    tWizardInputs Inputs() const;
    bool CheckChosenStrip();
    void Finish();

    tStream &stream_;
    tLyricsData *ballOptions_;
    tAnimationSlot &slot_;
    std::string chosenFile_;
    tColour transColour_ = 0;
    bool fileBoxEnabled_ = true;
    bool finished_ = false;
    bool initialising_ = true;
};

} // namespace vocora
