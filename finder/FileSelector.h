#pragma once
// The song selector: the program's own big-button browser for karaoke
// evenings, on the control monitor. It lists the folders and songs of one
// folder as wide bars (a song's title and artist from its song record),
// sorts them by name or artist, and answers the chosen song. Driven with a
// few keys: 1 play, 2 find, 3 drives, 4 desktop, 5 documents, 6 or Escape
// leave, 8 sort by name, 9 sort by artist.

#include "finder/SongList.h"

#include <QDialog>

#include <string>
#include "ui/FullSkinnedForm.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vocora {

class TFileSelector : public tFullSkinnedForm {
    Q_OBJECT
public:
    // `folder`: where to start (the last folder); `sortMethod`: kSortByName
    // or kSortByArtist.
    TFileSelector(const std::string &folder, int sortMethod, QWidget *parent = nullptr);
    ~TFileSelector() override;

    QListWidget *List = nullptr;
    QLabel *StatusLine = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *DrivesButton = nullptr;
    QPushButton *DesktopButton = nullptr;
    QPushButton *DocsButton = nullptr;
    QPushButton *ExitButton = nullptr;
    QPushButton *SortNameButton = nullptr;
    QPushButton *SortArtistButton = nullptr;
    QPushButton *HelpButton = nullptr;

    tFileList Files;
    std::string CurrentFolder; // "." while the drive list is shown
    std::string ChosenFile;
    int SortMethod = kSortByArtist;

    // Fills the list from a folder ("." shows the drives).
    void ReadFolder(const std::string &folder);
    void ShowDrives();
    // Opens the entry: enters a folder, or chooses a song and closes.
    void OpenEntry(int index);
    void SetSortMethod(int method);
    int Columns() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The button a key stands for; none for the keys the list keeps.
    QPushButton *ButtonForKey(int key) const;
    void FillList();
    void LayoutColumns();
    void FindClicked();
    void UpdateSortButtons();
    void ShowStatus(const QString &text);
    QString IdleStatus() const;
    bool firstShow_ = true;
};

} // namespace vocora
