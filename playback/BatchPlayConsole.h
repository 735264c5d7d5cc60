#pragma once
// The playlist editor ("Batch Mode - Playlist Editor"): the songs of a
// playlist with their ask-for-media ticks, loading and saving, and the start
// of batch play, which needs a play-one-song step (the playback window).

#include "playback/BatchKaraokeFile.h"
#include "playback/BatchMode.h"

#include <QDialog>
#include "ui/FullSkinnedForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vocora {

// The line a message about a playlist that did not load ends with: why the
// file could not be read ("\nlist.vpl: not a regular file"), or nothing.
QString PlaylistFailureLine(const tBatchKaraokeFile &playlist);

class TBatchPlayConsole : public tFullSkinnedForm {
    Q_OBJECT
public:
    explicit TBatchPlayConsole(QWidget *parent = nullptr);

    tBatchKaraokeFile Playlist;
    QString PlaylistFileName; // empty for a new list
    bool Saved = true;        // the list equals the file

    QTreeWidget *BatchFiles = nullptr;
    QPushButton *NewButton = nullptr;
    QPushButton *LoadButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *SaveAsButton = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *UpButton = nullptr;
    QPushButton *DownButton = nullptr;
    QPushButton *StartButton = nullptr;
    QCheckBox *RandomOrder = nullptr;
    QLabel *Status = nullptr;
    QLabel *Note = nullptr;

    // Batch play becomes available once a play-one-song step is given (the
    // one installed at start by default).
    void SetPlayKaraoke(tPlayKaraoke play);

    // Loads a playlist as the current one; on failure the list is new and empty.
    bool LoadPlaylistFile(const QString &file);
    bool SavePlaylistFile(const QString &file);
    void AddSongs(const QStringList &files);
    void FilesDropped(const QStringList &files);
    void ShowPlaylist();
    QString StatusText() const;

    void NewButtonClicked();
    void LoadButtonClicked();
    void SaveButtonClicked();
    void SaveAsButtonClicked();
    void AddButtonClicked();
    void DeleteButtonClicked();
    void MoveSelection(int step);
    void StartButtonClicked();

    // Every way of closing asks first when the list is unsaved.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    QPushButton *MakeButton(const char *name, const char *caption, const char *hint);
    void FillRow(QTreeWidgetItem *item, const std::string &entry);
    void TicksChanged();
    bool ConfirmUnsaved(const char *question);
    bool Ask(const QString &caption, const QString &text);
    void UpdateStartButton();

    tPlayKaraoke play_;
    bool filling_ = false;
};

// Plays a whole playlist (the /SHOW action and the console's Start): false,
// after telling the user, when this build cannot play songs.
bool RunPlaylist(const tBatchKaraokeFile &playlist, QWidget *parent);

} // namespace vocora
