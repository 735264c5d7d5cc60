#pragma once
// The insert-media requester ("Vocora - Insert Media Requester"), shown
// before a song plays: the song's details, its medium (CD drive and track,
// media file, or media embedded in the document) with a warning when the
// medium is missing, and the choices to play, cancel, apply a template,
// play in step mode or skip the song.

#include <QDialog>
#include <QStyle>
#include "ui/FullSkinnedForm.h"

class QComboBox;
class QFileDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace vocora {

class tVocoraData;

struct tMediaRequest {
    bool Play = false;
    bool StepMode = false;
    bool Skip = false;
};
// Shows the requester modally; the song may be changed (track, file name, a template applied).
tMediaRequest RequestMedia(tVocoraData &song, bool allowEditing, bool showSkip, QWidget *parent = nullptr);

// The up and down arrows beside a number edit: they step the edit's number
// between Min and Max.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QLineEdit *associate, int min, int max, QWidget *parent = nullptr);
    void Step(int by);
    QToolButton *Up = nullptr;
    QToolButton *Down = nullptr;

private:
    QLineEdit *associate_;
    int min_, max_;
};

class TGetMedia : public tFullSkinnedForm {
    Q_OBJECT
public:
    explicit TGetMedia(tVocoraData &song, QWidget *parent = nullptr);

    // Fills the form from the song before it is shown (RequestMedia's steps
    // before the modal run).
    void Prepare(bool allowEditing, bool showSkip);

    // For the caller after the form closed.
    bool StepMode = false;
    bool Skip = false;
    // The notes on the song as first shown; a template's name is added to them.
    QString Notes;
    // 1 while the form is being filled: changes are not acted on.
    int Tag = 0;

    // The song's details.
    QLabel *AlbumLabel = nullptr;
    QLabel *ArtistLabel = nullptr;
    QLabel *SongNameLabel = nullptr;
    QLabel *YearLabel = nullptr;
    QLabel *PlayerLabel = nullptr;
    QLabel *NotesLabel = nullptr;
    QLabel *WarningsLabel = nullptr;

    // Page 0 CD, page 1 media file, page 2 embedded media.
    QStackedWidget *Media = nullptr;
    QComboBox *CDDrive = nullptr;
    QLineEdit *Track = nullptr;
    TUpDown *TrackSpin = nullptr;
    QLineEdit *Filename = nullptr;
    QPushButton *Browse = nullptr;
    QLabel *EmbeddedName = nullptr;
    QFileDialog *OpenMedia = nullptr;

    // The buttons and their labels.
    QToolButton *PlayButton = nullptr;
    QToolButton *RegisterBatchButton = nullptr; // Cancel
    QToolButton *ApplyTemp = nullptr;
    QToolButton *Stepper = nullptr;
    QToolButton *SongSkip = nullptr;
    QLabel *PlayLabel = nullptr;
    QLabel *CancelLabel = nullptr;
    QLabel *ApplyTempLabel = nullptr;
    QLabel *StepperLabel = nullptr;
    QLabel *SongSkipLabel = nullptr;
    // Over the play button while it is disabled.
    QLabel *Cross = nullptr;
    QFrame *KeyHelp = nullptr;

    // 500 ms after the last change of track, drive or file name: the media check.
    QTimer *MediaChanged = nullptr;

    // Warnings, the play button and the player's name from the medium now chosen.
    void MediaCheck();
    // The translated "None": no warnings.
    static QString NoWarnings();

    void PlayButtonClicked();
    void RegisterBatchButtonClicked();
    void SongSkipClicked();
    void ApplyTempClicked();
    void StepperClicked();
    void BrowseClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    QWidget *MakeMediaPages();
    QToolButton *AddButton(QGridLayout *grid, int column, const char *name, const char *caption,
                           QStyle::StandardPixmap icon, QLabel *&label);
    QFrame *MakeKeyHelp();
    void MediaEdited();
    void ShowStepMode();
    // Answers whether the key was one of the form's own (and so consumed).
    bool HandleKey(QKeyEvent *event, QObject *target);

    tVocoraData &song_;
};

} // namespace vocora
