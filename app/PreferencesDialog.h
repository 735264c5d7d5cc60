#pragma once
// The preferences dialog: every program-wide setting a user changes, one
// page per subject chosen from a tree. It copies the settings record into
// its controls when it opens and back on "Save Preferences"; the timings
// font is changed in the record at once, and "Cancel" reads the store again.

#include "app/PreferenceValues.h"
#include "app/Settings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "ui/SkinnedForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTreeWidget;

namespace vocora {

class tHHImageButton;

class tSettingsStore;
class tMonWindowList;
class TTimeSpinEdit;

// What the dialog asks of the machine; the program's own answers unless a
// caller gives others.
struct tPrefsEnvironment {
    // The back end is installed and starts (IsPlayerAvailable).
    std::function<bool(uint8_t)> PlayerAvailable;
    // The CD drives' roots ("D:\"), in letter order.
    std::function<std::vector<std::string>()> CDDrives;
    // Starts this program again (after a change of language); false when it
    // could not be started.
    std::function<bool()> RestartProgram;
    // The file types' desktop integration.
    std::function<bool()> RegisterFileTypes;
};

// The back end codes with the enable box and extension list of their page.
struct tPlayerPage {
    uint8_t Id = 0;
    QCheckBox *Enabled = nullptr;
    QListWidget *Extensions = nullptr;
    QLineEdit *NewExtension = nullptr;
    QPushButton *Add = nullptr;
    QPushButton *Delete = nullptr;
    QCheckBox *PlayCDs = nullptr; // null: the back end plays no CDs
    QWidget *Page = nullptr;
};

class TPrefsFm : public tSkinnedForm {
    Q_OBJECT
public:
    TPrefsFm(tSettingsStore &store, tSettingsClass &settings, QWidget *parent = nullptr, tPrefsEnvironment env = {});
    ~TPrefsFm() override;

    // The notebook page of each tree node, in tree order, with its name
    // ("title|help topic").
    struct tPageEntry {
        const char *Node;
        int Page;
        const char *Name;
        bool Child; // under "Media Players"
    };
    static const std::vector<tPageEntry> &PageEntries();

    QTreeWidget *PrefSelect = nullptr;
    QStackedWidget *Pages = nullptr;
    QPushButton *Button5 = nullptr;  // Reset to Defaults
    tHHImageButton *HELP = nullptr;
    QPushButton *Button2 = nullptr;  // Save Preferences
    QPushButton *Button14 = nullptr; // Cancel

    // Timings Font
    QSpinBox *FontSize = nullptr;
    QLabel *NonHighlight = nullptr;
    QLabel *Highlight = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button12 = nullptr;
    // Graphics Mode
    std::array<QRadioButton *, 4> DevMode{};
    // Lyrics Options
    QSpinBox *BCount = nullptr;
    QLineEdit *BounceHeight = nullptr;
    QCheckBox *TBounce = nullptr;
    TTimeSpinEdit *TimeAvail = nullptr;
    TTimeSpinEdit *Lin = nullptr;
    TTimeSpinEdit *Lout = nullptr;
    TTimeSpinEdit *Sconscoff = nullptr;
    QCheckBox *UNR = nullptr;
    QLabel *WrapExample1 = nullptr;
    QLabel *WrapExample2 = nullptr;
    QCheckBox *r2ld = nullptr;
    QCheckBox *MultiByte = nullptr;
    QCheckBox *AltDrawing = nullptr;
    // Multi-Line Preview
    QRadioButton *MultiLineOff = nullptr;
    QRadioButton *MultiLineOld = nullptr;
    QRadioButton *MultiLineNew = nullptr;
    QComboBox *HorizAlign = nullptr;
    QComboBox *VertAlign = nullptr;
    QCheckBox *BlendToBg = nullptr;
    QCheckBox *HalfFontSize = nullptr;
    QCheckBox *MultiLineTop = nullptr;
    QCheckBox *PrevFade = nullptr;
    QLabel *OldMethodText = nullptr;
    QLabel *NewMethodText = nullptr;
    // Multi-Monitors
    QComboBox *KarCtrl = nullptr;
    QComboBox *KarPlay = nullptr;
    tMonWindowList *VirtualDesktop = nullptr;
    // Multitasking Priority
    QSlider *Pri = nullptr;
    QLabel *PriNum = nullptr;
    QCheckBox *LoPri = nullptr;
    // Media Players
    QListWidget *PlayerOrder = nullptr;
    QPushButton *MoveUp = nullptr;
    QPushButton *MoveDown = nullptr;
    QComboBox *UseDrive = nullptr;
    // The five back-end pages
    std::map<uint8_t, tPlayerPage> PlayerPages;
    QCheckBox *CDR = nullptr;
    QComboBox *wmpVersion = nullptr;
    QLineEdit *WEXE = nullptr;
    QPushButton *WinampBrowse = nullptr;
    QCheckBox *WATweek = nullptr;
    QLabel *NoExe = nullptr;
    QLineEdit *SoundFont = nullptr;
    QWidget *NoMediaPlayer = nullptr;
    QWidget *NoQuicktime = nullptr;
    QWidget *DSError = nullptr;
    // Misc Options
    QCheckBox *FullScreenPlayback = nullptr;
    QLineEdit *BGBMP = nullptr;
    QRadioButton *BgCent = nullptr;
    QRadioButton *BGTile = nullptr;
    QRadioButton *BGStr = nullptr;
    QCheckBox *MaintainBGAspect = nullptr;
    QCheckBox *HideTask = nullptr;
    QCheckBox *SkipTimes = nullptr;
    QCheckBox *DW = nullptr;
    QCheckBox *RL = nullptr;
    QCheckBox *ShowFirsts = nullptr;
    QCheckBox *UseWinFS = nullptr;
    QCheckBox *framerate = nullptr;
    QCheckBox *TitleMouse = nullptr;
    QSpinBox *AudioLatency = nullptr;
    QCheckBox *ShrinkControls = nullptr;
    QPushButton *RegisterTypes = nullptr;
    // External Controls
    QCheckBox *ECEnable = nullptr;
    QCheckBox *AutoLoad = nullptr;
    QComboBox *Device = nullptr;
    std::array<QCheckBox *, 4> E{};
    std::array<QLineEdit *, 4> D{};
    std::array<QPushButton *, 4> T{};
    QPushButton *GenerateMessage = nullptr;
    // Advanced Settings
    QSpinBox *LyricsEarly = nullptr;
    QSpinBox *IMin = nullptr;
    QSpinBox *IMax = nullptr;
    QSpinBox *PixAdd = nullptr;
    // Supported Image Formats
    QListWidget *Exts = nullptr;
    QListWidget *Exts2 = nullptr;
    // Sound Effects
    QTreeWidget *SoundEffectList = nullptr;
    // Language
    QListWidget *Language = nullptr;

    // Shows the page of a tree node (by its state index).
    void SelectPage(int page);
    int CurrentPage() const;
    QString HelpTopic() const { return helpTopic_; }

    void ResetClick();
    void SaveClick();
    void CancelClick();
    void reject() override;
    // Adds the typed extension of a back end's page.
    void AddExtension(uint8_t id);
    void MoveOrder(int delta);
    // The working back-end order (saved into MiscSettings\Player2Order).
    const tPlayerOrder &WorkingOrder() const { return order_; }
    // Fills the monitor boxes and pictures again.
    void RefreshMonitorBoxes();

private:
    void BuildTree();
    void BuildPages();
    QWidget *AddPage(int index);
    void BuildTimingsFontPage();
    void BuildGraphicsPage();
    void BuildLyricsPage();
    void BuildMultiLinePage();
    void BuildMonitorsPage();
    void BuildPriorityPage();
    void BuildPlayersPage();
    tPlayerPage &BuildPlayerPage(int index, uint8_t id, const char *enableCaption);
    void BuildMiscPage();
    void BuildExternalPage();
    void BuildAdvancedPage();
    void BuildFormatsPage();
    void BuildSoundEffectsPage();
    void BuildLanguagePage();

    void LoadControls();
    void SaveControls();
    void UpdateEnabling();
    void UpdateFontExamples();
    void UpdateWrapExample();
    void UpdatePriorityLabel();
    void FillOrderRows();
    void FillSoundEffects();
    void ChooseTimingsColour(bool highlighted);
    void BrowseWinamp();
    void PreviewBackground();
    void RegisterTypesClick();
    void EditSoundEffect(int index);

    tSettingsStore &store_;
    tSettingsClass &settings_;
    tPrefsEnvironment env_;
    tPlayerOrder order_{};
    std::string playMon_;
    std::string ctrlMon_;
    std::vector<std::string> cdRoots_;
    std::vector<tSoundEffect> soundEffects_;
    std::vector<std::string> languageFiles_;
    QString helpTopic_;
    bool refillingMonitors_ = false;
    bool loading_ = false;
};

} // namespace vocora
