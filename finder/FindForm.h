#pragma once
// The find form: searches a folder tree for songs whose album, song name,
// artist, file name or lyrics match a text, then hands the chosen file back
// or, started on its own, starts vocora to play or edit it. The search runs
// in the button's handler and keeps the window's events going between
// files, so Stop, Cancel and closing take effect at once.

#include "finder/SongSearch.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>
#include "ui/FullSkinnedForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vocora {

class TFindform : public tFullSkinnedForm {
    Q_OBJECT
public:
    explicit TFindform(QWidget *parent = nullptr);
    ~TFindform() override;

    QCheckBox *Album = nullptr;
    QCheckBox *SongName = nullptr;
    QCheckBox *FileN = nullptr;
    QCheckBox *Artists = nullptr;
    QCheckBox *SLyrics = nullptr;
    QComboBox *Mode = nullptr;
    QLineEdit *Edit1 = nullptr; // the search text
    QLineEdit *Edit2 = nullptr; // where to search
    QPushButton *Browse = nullptr;
    QTreeWidget *FilesFound = nullptr;
    QLabel *Status = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Stop = nullptr;
    QPushButton *Cancel = nullptr;
    QPushButton *HelpButton = nullptr;

    std::string SelectedFile;
    bool StandAlone = false;
    bool Searching = false;
    bool StopRequested = false;
    int SortColumn = 0;
    // The program started to play or edit a song when the form stands alone.
    std::string VocoraProgram;

    tFindOptions Options() const;
    void SetOptions(const tFindOptions &options);

    // The buttons.
    void FindButtonClicked();
    void OkClicked();
    void StopClicked();
    void CancelClicked();
    void BrowseClicked();
    void SortBy(int column);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::string SelectedRowFile() const;
    void StartVocora(const std::string &file, const char *command);
    void ReadOptions();
    void WriteOptions() const;
};

// Shows the find form modally; answers true when it closed with OK, and then
// `selectedFile` is the chosen song. `selectedFile` also tells where the
// search starts (its folder).
bool ShowFindForm(bool stayOnTop, bool standAlone, std::string &selectedFile, QWidget *parent = nullptr);

} // namespace vocora
