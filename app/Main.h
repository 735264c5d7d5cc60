#pragma once
// The main menu and the actions the command line starts.

#include "document/VocoraData.h"
#include "ui/FullSkinnedForm.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QTimer;
class QToolButton;

namespace vocora {

class TBatchPlayConsole;

class TMainCTRL : public tFullSkinnedForm {
    Q_OBJECT
public:
    explicit TMainCTRL(QWidget *parent = nullptr);

    QLabel *Version = nullptr;
    QLabel *CopyLabel = nullptr;
    QLabel *Status = nullptr;
    QLabel *BetaShow = nullptr;
    QToolButton *PlayButton = nullptr;
    QToolButton *RegisterBatchButton = nullptr;
    QToolButton *EditFileButton = nullptr;
    QToolButton *BatchConvertButton = nullptr;
    QToolButton *CodeGenButton = nullptr;
    QToolButton *VoiceSupressorButton = nullptr;
    QToolButton *TipOfDayButton = nullptr;
    QToolButton *PrefsButton = nullptr;
    QToolButton *AboutButton = nullptr;
    QToolButton *HELP = nullptr;
    QTimer *TipOfTheDayOnStartup = nullptr;

    QString WelcomeText() const;
    // The buttons in the order of the digit keys 1 to 9.
    const std::vector<QToolButton *> &NumberedButtons() const { return numbered_; }

    void Collapse();
    void Restore();
    bool IsCollapsed() const { return collapsed_; }

    // What a drop of files does (only the first counts).
    void FilesDropped(const QStringList &files);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct tButtonSpec;
    QToolButton *AddButton(QGridLayout *grid, int column, const tButtonSpec &item);
    void HELPClicked();
    void BatchConvertButtonClicked();
    // The batch play console, modal over the collapsed menu: a new one, or
    // one with a playlist loaded already.
    void RunBatchConsole(TBatchPlayConsole *loaded);
    void PlayDroppedSong(const QString &file);
    void PlayButtonClicked();
    void EditFileButtonClicked();
    // The song selector, or the open dialog with UseWinFS; empty when left.
    QString ChooseSongToPlay();

    std::vector<QToolButton *> numbered_;
    QRect collapsedFrom_;
    bool collapsed_ = false;
};

// Plays a loaded song from the beginning, the insert-media requester first,
// in the surroundings of a playback. Answers PlayKaraoke's result.
int PlayLoadedSong(tVocoraData &song);

// The command-line action for /VIEW and /PLAY. Answers the process exit code.
int PlaySongFromCommandLine(const QString &file);

// The command-line action for /EDIT and /IMPORT: the song editor opens the
// file (a song, or any file it imports) once it is shown.
void EditSongFromCommandLine(const QString &file);

// The command-line actions for /SHOW (answers the exit code) and /BATCH.
int PlayPlaylistFromCommandLine(const QString &file);
void OpenBatchConsoleFromCommandLine(const QString &file);

// Module initialisation that needs the application object (settings, screens,
// the progress window of embedded copies).
void InitialiseApplication();

// The whole program after the application object exists: dispatch the
// command line, save the settings. Answers the exit code.
int RunVocora(const std::vector<std::string> &args);

inline constexpr const char *kApplicationTitle = "Vocora - Karaoke Made Easy!";

} // namespace vocora
