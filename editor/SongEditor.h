#pragma once
// The song editor: a page tree on the left, the pages on the right and a main
// menu of file, import, export, template, preview and help commands. It edits
// one song in place; every control writes into the song at once or through
// StoreToSong before anything reads the song.

#include "editor/SongEditorRules.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "ui/SkinnedForm.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vocora {

class TSlideShowPage;
class TAppearancePage;

// Page numbers of the page book (the tree nodes' state index).
enum : int {
    kPageSongInformation = 0,
    kPageSongMedia = 1,
    kPageSongLyrics = 2,
    kPageLyricsColours = 3,
    kPageLyricsTimings = 4,
    kPagePlaybackEffects = 5,
    kPageSlideShow = 6,
    kPageAdvancedSettings = 7,
    kPageTitleEffects = 8,
    kPageLyricsEffects = 9,
    kPageInstrumentalAnim = 10,
    kPagePreviewMode = 11,
};

class TSongEdit : public tSkinnedForm {
    Q_OBJECT
public:
    // Without a song the editor makes a new one and owns it.
    explicit TSongEdit(QWidget *parent = nullptr, tVocoraData *song = nullptr);
    ~TSongEdit() override;

    tVocoraData &Song() { return *song_; }
    const std::filesystem::path &FileName() const { return fileName_; }
    bool Changed() const { return changes_.Changed(); }

    // A file to open (any supported type) as soon as the form is visible.
    void SetPendingFile(const std::filesystem::path &file) { pendingFile_ = file; }

    // A page built elsewhere takes its slot in the page book and its tree
    // node becomes usable; `onShow` fills it each time it is shown (the
    // song is stored first). A page that edits the song calls MarkChanged.
    void InstallPage(int number, QWidget *page, std::function<void()> onShow = {});
    // What "Preview from Time..." asks for the start: milliseconds or -1.
    void SetPlayFromSelector(std::function<int(tVocoraData &)> selector);

    // The operations the pages share.
    void LoadFromSong();
    void StoreToSong();
    void MarkChanged();
    void ClearChanged();
    void UpdateTitle();
    bool QuerySaveChanges();
    void RebuildRecentMenu();
    void RebuildExportMenu();
    void RebuildEditors();
    void SaveSong();
    void SaveSongAs();
    void ShowProgressPanel(bool visible);
    void ShowPage(int number);
    int CurrentPage() const;

    // File commands.
    void NewFile();
    void OpenOtherFile();
    // Opens a file of any supported type; `pending` marks a file given at
    // start or dropped (its failure text has no "...").
    void OpenFile(const std::filesystem::path &file, bool pending);
    void OpenRecentFile(int index);
    enum class tImportCommand { Lrc, Kar, Kok };
    void ImportFrom(tImportCommand command);
    void ImportFile(tImportCommand command, const std::filesystem::path &file);
    void ExportLrc(int part);
    // File > Export Video...: the karaoke video of the song as it stands.
    void ExportVideo();
    void ApplyTemplateClicked();
    void FilesDropped(const QStringList &files);
    void FullPreview();
    void PreviewFromTime();

    // Song Lyrics page.
    void AddPartClicked();
    void CopyPartClicked();
    void RenamePartClicked();
    void DeletePartClicked();
    void LoadTextClicked();
    void SaveTextClicked();
    void TimedAddClicked();
    void TimedInsertClicked();
    void TimedEditClicked();
    void TimedDeleteClicked();
    int CurrentLyricsPart() const;

    // Lyrics Colours page.
    void PresetClicked(int preset);
    void CustomColourClicked();
    void ApplyColour(tColour colour);
    tColour PanelColour() const { return panelColour_; }
    int CurrentColourPart() const;
    tColourKind CurrentColourKind() const;

    // Song Media page.
    void MediaTypeClicked(int item);
    void BrowseMediaClicked();
    void SaveMediaClicked();
    void MediaPreviewClicked();

    // The dialogs for files (made on first use), kept between uses so that
    // they start in the folder used last.
    QFileDialog *OpenVRD = nullptr;
    QFileDialog *SaveVRD = nullptr;
    QFileDialog *ImportFileDialog = nullptr;
    QFileDialog *OpenText = nullptr;
    QFileDialog *SaveText = nullptr;
    QFileDialog *OpenMedia = nullptr;
    QFileDialog *SaveMedia = nullptr;
    QFileDialog *ExportLRCDialog = nullptr;

    // Frame.
    QMenuBar *MainMenu = nullptr;
    QMenu *LoadMenu = nullptr;
    QMenu *ExportLrcMenu = nullptr;
    QAction *ExportVideoItem = nullptr;
    QAction *NewFileItem = nullptr;
    QAction *OtherFileItem = nullptr;
    QAction *NoFileHistory = nullptr;
    QAction *SaveFileItem = nullptr;
    QAction *SaveFileAsItem = nullptr;
    QAction *ApplyTemplateItem = nullptr;
    QAction *SaveTemplateItem = nullptr;
    QAction *ImportLRCItem = nullptr;
    QAction *ImportKARItem = nullptr;
    QAction *ImportKOKItem = nullptr;
    QAction *BackToMainItem = nullptr;
    QAction *FullPreviewItem = nullptr;
    QAction *PreviewFromTimeItem = nullptr;
    QAction *HelpContentsItem = nullptr;
    QAction *HelpOnDialogItem = nullptr;
    QAction *AboutItem = nullptr;
    QTreeWidget *SelectedPage = nullptr;
    QStackedWidget *Pages = nullptr;
    QLabel *PageCaption = nullptr;
    QFrame *ImporterPanel = nullptr;
    QLabel *ImportText = nullptr;
    QProgressBar *Prog1 = nullptr;
    QProgressBar *Prog2 = nullptr;
    QTimer *StartupTimer = nullptr;

    // Song Information.
    QGroupBox *SongDetails = nullptr;
    QLineEdit *AlbumNameBox = nullptr;
    QLineEdit *SongArtistBox = nullptr;
    QLineEdit *SongNameBox = nullptr;
    QLineEdit *SongYearBox = nullptr;
    QCheckBox *Right2Left = nullptr;
    QCheckBox *Multibyte = nullptr;
    QCheckBox *AltDrawMode = nullptr;

    // Song Media.
    QButtonGroup *MediaType = nullptr;
    QCheckBox *FullVideo = nullptr;
    QStackedWidget *MediaSel = nullptr;
    QLineEdit *MediaFilename = nullptr;
    QPushButton *BrowseMedia = nullptr;
    QCheckBox *EmbedMedia = nullptr;
    QPushButton *SaveMediaBtn = nullptr;
    QSpinBox *TrackNumber = nullptr;
    QCheckBox *TweekTimings = nullptr;
    QCheckBox *AdjustWMPTimings = nullptr;
    QPushButton *Button16 = nullptr;
    QPushButton *TestMed2 = nullptr;

    // Song Lyrics.
    QTabBar *TabsonLyrics = nullptr;
    QStackedWidget *LyricsModes = nullptr; // 0 timings not recorded, 1 recorded
    QPlainTextEdit *LyricsMemo = nullptr;
    QListWidget *TimedLines = nullptr;
    QPushButton *TimedAdd = nullptr;
    QPushButton *TimedInsert = nullptr;
    QPushButton *TimedEdit = nullptr;
    QPushButton *TimedDelete = nullptr;
    QPushButton *AddPartButton = nullptr;
    QPushButton *CopyPartButton = nullptr;
    QPushButton *RenamePartButton = nullptr;
    QPushButton *DeletePartButton = nullptr;
    QPushButton *LoadTextButton = nullptr;
    QPushButton *SaveTextButton = nullptr;
    QLineEdit *ExtraSeparator = nullptr;

    // Lyrics Colours.
    QTabBar *ColourPart = nullptr;
    QTabBar *ColMode = nullptr;
    QListWidget *LyricsCols = nullptr;
    QFrame *Preview = nullptr;
    QListWidget *ColSelector = nullptr;
    QPushButton *CustomButton = nullptr;
    QPushButton *SelectAllButton = nullptr;
    QPushButton *SelectNoneButton = nullptr;
    QPushButton *InvertSelectionButton = nullptr;

    // Slide Show.
    TSlideShowPage *SlideShow = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildMenu();
    void BuildTree();
    QWidget *BuildSongInformationPage();
    QWidget *BuildSongMediaPage();
    QWidget *BuildSongLyricsPage();
    QWidget *BuildLyricsColoursPage();
    QFileDialog *FileDialog(QFileDialog *&slot, const char *name, bool save);
    bool RunFileDialog(QFileDialog *dialog, const QString &title, const QString &filter, const QString &start,
                       QString &chosen);

    void PageChanged(int number);
    void FillPartTabs(QTabBar *tabs);
    void RefreshLyricsTab();
    void LyricsMemoChanged();
    void FillTimedLines();
    void TimedLineEdited(int row);
    void SongDetailsChanged();
    void SongFeatureClicked(QCheckBox *box);
    void SeparatorChanged();
    void UpdateMediaControls();
    void FillColourList();
    void ColourRowClicked();
    void StartupTimerFired();
    // Runs `load` (loading on, page 0), shows `failure` when it fails and
    // resets the song, then fills the pages again.
    void FinishOpen(const tOpenResult &result, const std::filesystem::path &file, bool pending, bool recent);

    tVocoraData *song_ = nullptr;
    std::unique_ptr<tVocoraData> ownSong_;
    std::filesystem::path fileName_;
    tChangeTracker changes_;
    bool loading_ = false;
    std::filesystem::path pendingFile_;
    int lastMediaType_ = 0;
    int lastPage_ = 0;
    bool memoFilling_ = false;
    tColour panelColour_ = 0;
    struct tPage {
        QWidget *Widget = nullptr;
        std::function<void()> OnShow;
    };
    std::map<int, tPage> pages_;
    std::map<int, QTreeWidgetItem *> nodes_;
    std::function<int(tVocoraData &)> playFromSelector_;
    std::vector<TAppearancePage *> appearancePages_;
};

} // namespace vocora
