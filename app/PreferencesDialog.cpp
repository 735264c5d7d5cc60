/*
 * Builds the fixed-size preferences dialog. A tree of nodes chooses one of eighteen pages in a
 * stacked widget, each page made empty first and then filled by its own builder. LoadControls
 * copies settings_ and a few working copies (monitor names, back-end order, CD roots, sound
 * effects, language files) into the controls, and UpdateEnabling derives which controls are live.
 * SaveControls writes everything back, and SaveClick stores it. The font size and the timing
 * colours change settings_ at once, so reject reloads the store to undo them. The environment
 * callbacks stand in for back-end detection, drive listing, restarting and file-type registration,
 * and the constructor supplies defaults for any that are left empty.
 */
#include "app/PreferencesDialog.h"

#include "app/SettingsFile.h"
#include "document/GraphicsImporter.h"
#include "document/PictureDialogs.h"
#include "editor/TimeSpinEdit.h"
#include "platform/Bitmap.h"
#include "platform/Text.h"
#include "playback/ExternalControl.h"
#include "playback/HotKey.h"
#include "playback/MessageCodeDialog.h"
#include "playback/PlaybackOptions.h"
#include "playback/PortMessageIO.h"
#include "playback/SoundEffectEditor.h"
#include "players/BackEndTable.h"
#include "players/MyMediaPlayer.h"
#include "services/MonitorList.h"
#include "services/ProgramInfo.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/DesktopServices.h"
#include "ui/HelpButton.h"
#include "ui/HelpDisplay.h"
#include "ui/MessageBox.h"
#include "ui/ScreenMonitors.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vocora {
namespace {

// The fixed dialog size, the tree's width, the width the page area is derived from, and the height
// of the button strip.
constexpr int kClientWidth = 689;
constexpr int kClientHeight = 527;
constexpr int kTreeWidth = 189;
constexpr int kPageWidth = 500;
constexpr int kBottomHeight = 35;

// Qt::UserRole on an order row holds the back end's id, so the Enabled/Disabled text needs the
// next role.
constexpr int kStatusRole = Qt::UserRole + 1;

// Indices into the page stack. BuildPages adds the widgets in this order, so widget i is page i,
// and the tree order in PageEntries is independent of these numbers.
enum : int {
    kPageTimingsFont = 0,
    kPageLyrics = 1,
    kPageMultiLine = 2,
    kPageMonitors = 3,
    kPagePriority = 4,
    kPagePlayers = 5,
    kPageMisc = 6,
    kPageExternal = 7,
    kPageMCI = 8,
    kPageWMP = 9,
    kPageWinamp = 10,
    kPageQuicktime = 11,
    kPageFormats = 12,
    kPageGraphics = 13,
    kPageAdvanced = 14,
    kPageDirectShow = 15,
    kPageSoundEffects = 16,
    kPageLanguage = 17,
    kPageCount = 18,
};

// Maps a back-end id to its settings page, or -1 for any other id, which SelectPage ignores.
int PageOfPlayer(uint8_t id)
{
    switch (id) {
    case kPlayerMCI: return kPageMCI;
    case kPlayerWMP: return kPageWMP;
    case kPlayerDirectShow: return kPageDirectShow;
    case kPlayerWinamp: return kPageWinamp;
    case kPlayerQuickTime: return kPageQuicktime;
    default: return -1;
    }
}

QString QtText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Settings hold paths as file-system bytes, so paths go through Qt's file-name encoding rather
// than UTF-8. PathOf below is the reverse.
QString QtPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathOf(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QColor ColourOf(tColour c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

void Warn(QWidget *parent, const QString &text, const char *caption = "Error")
{
    ShowMessageBox(text, Tr(caption), MB_ICONWARNING, parent);
}

// The back-end order rows: the back end's picture, its name and, at the
// right, whether its page has it switched on.
class tOrderRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the row in three parts: the style's selection background with text and icon removed, a
    // 16×16 icon, then the name and the status as plain text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QWidget *w = o.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        // The selection background without text or icon.
        o.text.clear();
        o.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        const QRect r = option.rect;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        // The icon sits 3 pixels from the left and is centred vertically. A 20-pixel row puts its
        // top 2 pixels down.
        icon.paint(painter, QRect(r.left() + 3, r.top() + (r.height() - 16) / 2, 16, 16));
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        // The name starts 24 pixels in, clear of the icon. The status from kStatusRole is
        // right-aligned 3 pixels from the edge, in the selected or normal text colour.
        painter->drawText(r.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        painter->drawText(r.adjusted(0, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight,
                          index.data(kStatusRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 20 pixels high so that the 16-pixel icon always fits.
        s.setHeight(std::max(s.height(), 20));
        return s;
    }
};

QCheckBox *Check(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QSpinBox *Spin(QWidget *parent, const char *name, int min, int max)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    return spin;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No dialog button becomes the default when it has focus, so Enter reaches only the button set
    // as default explicitly (Save Preferences).
    button->setAutoDefault(false);
    return button;
}

QLabel *Text(QWidget *parent, const char *text, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    return label;
}

TTimeSpinEdit *TimeEdit(QWidget *parent, const char *name)
{
    auto *edit = new TTimeSpinEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A click on a notice's picture follows the notice's link.
class tNoticePicture : public QLabel {
public:
    tNoticePicture(QWidget *parent, QLabel *link) : QLabel(parent), link_(link) { setCursor(Qt::PointingHandCursor); }

protected:
    // Emits the link label's own signal with the address stored on it, so the picture and the link
    // share the one handler that opens the address.
    void mouseReleaseEvent(QMouseEvent *) override { emit link_->linkActivated(link_->property("address").toString()); }

private:
    QLabel *link_;
};

// A notice panel for a back end that is not installed: its picture, its text
// and a link to the engine it needs.
QWidget *Notice(QWidget *parent, const char *name, const char *text, const char *address)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    // The style sheet is scoped by the panel's object name, so the tint and the border do not
    // spread to the labels inside.
    panel->setStyleSheet(QString("#%1 { background: #fff4d6; border: 1px solid #d8b450; }").arg(name));
    auto *row = new QHBoxLayout(panel);
    auto *column = new QVBoxLayout;
    auto *label = new QLabel(text, panel);
    label->setWordWrap(true);
    auto *link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(address), panel);
    link->setObjectName(QString(name) + "Link");
    // The address is kept as a property so that tNoticePicture can raise the link without parsing
    // the label's HTML.
    link->setProperty("address", QString(address));
    QObject::connect(link, &QLabel::linkActivated, link, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    auto *picture = new tNoticePicture(panel, link);
    picture->setPixmap(panel->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(picture, 0, Qt::AlignTop);
    column->addWidget(label);
    column->addWidget(link);
    row->addLayout(column, 1);
    // Notices start hidden. LoadControls shows each one only when its back end is reported as
    // unavailable.
    panel->hide();
    return panel;
}

} // namespace

// Each entry holds the tree text, the page index, "help name|help page" and whether it hangs under
// "Media Players". The list order is the tree order, and children must follow the Media Players
// entry, because BuildTree parents them to the last item made for kPagePlayers.
const std::vector<TPrefsFm::tPageEntry> &TPrefsFm::PageEntries()
{
    static const std::vector<tPageEntry> entries = {
        {"Timings Font", kPageTimingsFont, "Timings Font|prefs.html", false},
        {"Graphics Mode", kPageGraphics, "Graphics Mode|prefs2.html", false},
        {"Lyrics Options", kPageLyrics, "Lyrics Options|prefs3.html", false},
        {"Multi Line Preview", kPageMultiLine, "Multi-Line Preview|prefs4.html", false},
        {"Multi-Monitors", kPageMonitors, "Multi-Monitors|prefs5.html", false},
        {"Multitasking Priority", kPagePriority, "Multitasking Priority|prefs6.html", false},
        {"Media Players", kPagePlayers, "Media Players|prefs7.html", false},
        {"MCI Media Player (Old)", kPageMCI, "MCI Player|prefs7a.html", true},
        {"Windows Media Player", kPageWMP, "WMP|prefs7b.html", true},
        {"DirectShow", kPageDirectShow, "DirectShow|prefs7c.html", true},
        {"Nullsoft Winamp", kPageWinamp, "Winamp|prefs7d.html", true},
        {"Apple Quicktime", kPageQuicktime, "Quicktime|prefs7e.html", true},
        {"Misc Options", kPageMisc, "Misc Options|prefs8.html", false},
        {"External Controls", kPageExternal, "External Controls|prefs9.html", false},
        {"Advanced Settings", kPageAdvanced, "Advanced|prefsa.html", false},
        {"Supported Image Formats", kPageFormats, "Supported File Formats|prefsb.html", false},
        {"Sound Effects", kPageSoundEffects, "Sound Effects|prefsc.html", false},
        {"Language", kPageLanguage, "Language|prefsd.html", false},
    };
    return entries;
}

// The environment callbacks are filled in first, because LoadControls, run at the end of the
// constructor, already calls PlayerAvailable and CDDrives.
TPrefsFm::TPrefsFm(tSettingsStore &store, tSettingsClass &settings, QWidget *parent, tPrefsEnvironment env)
    : tSkinnedForm(parent), store_(store), settings_(settings), env_(std::move(env))
{
    if (!env_.PlayerAvailable) {
        // The player is held through a shared pointer so that every copy of the std::function
        // shares the one lazily made tMyMediaPlayer.
        auto chooser = std::make_shared<std::unique_ptr<tMyMediaPlayer>>();
        env_.PlayerAvailable = [chooser](uint8_t id) {
            // Each back end is made on its first use, once for the dialog.
            if (!*chooser)
                *chooser = std::make_unique<tMyMediaPlayer>(
                    tPlayerEnvironment{&CurrentPlayerSettings(), Translate, {}});
            return (*chooser)->IsPlayerAvailable(id);
        };
    }
    // Asked once per back end while the dialog is open.
    env_.PlayerAvailable = [ask = env_.PlayerAvailable, known = std::make_shared<std::map<uint8_t, bool>>()](
                               uint8_t id) {
        // The cache is also shared. The first answer for an id is stored, and every later question
        // returns it, so a back end shown as missing stays missing until the dialog is made again.
        const auto at = known->find(id);
        // On a miss, the assignment stores ask(id) and is itself the value returned.
        return at != known->end() ? at->second : ((*known)[id] = ask(id));
    };
    if (!env_.CDDrives)
        env_.CDDrives = [] { return CDDriveRoots(); };
    if (!env_.RestartProgram)
        env_.RestartProgram = [] {
            // A zero from StartProgram counts as failure: nothing exits and false is answered.
            // Otherwise the application is told to leave with code 0.
            if (StartProgram(GetProgramPath().string(), {}) == 0)
                return false;
            QCoreApplication::exit(0);
            return true;
        };
    if (!env_.RegisterFileTypes)
        env_.RegisterFileTypes = [this] { return vocora::RegisterFileTypes(store_); };

    setObjectName("PrefsFm");
    setWindowTitle("Vocora Preferences");
    // The window is frameless, because the skinned form draws its own frame, and the fixed size
    // matches setFixedSize below.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);
    auto *middle = new QHBoxLayout;
    // The tree is built before the page stack, but its selection handler calls SelectPage, which
    // needs Pages and HELP. The first item is therefore made current only after both exist.
    BuildTree();
    Pages = new QStackedWidget(this);
    Pages->setObjectName("Pages");
    Pages->setFixedWidth(kPageWidth - 8);
    middle->addWidget(PrefSelect);
    middle->addWidget(Pages, 1);
    outer->addLayout(middle, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomHeight);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 4);
    // Reset stays at the left. A stretch pushes Help, Save and Cancel to the right.
    Button5 = Button(bottom, "Button5", "Reset to Defaults");
    HELP = new tHHImageButton(bottom);
    HELP->setObjectName("HELP");
    HELP->SetResourceName("BUTTON");
    HELP->SetAutoSize(true);
    HELP->SetTransparent(true);
    HELP->SetCaption("Help");
    Button2 = Button(bottom, "Button2", "&Save Preferences");
    // Save is the only default button, so Enter saves the preferences.
    Button2->setDefault(true);
    Button2->setToolTip("Save changes and return to the main menu");
    Button14 = Button(bottom, "Button14", "&Cancel");
    Button14->setToolTip("Discard changes and return to the main menu");
    buttons->addWidget(Button5);
    buttons->addStretch();
    buttons->addWidget(HELP);
    buttons->addWidget(Button2);
    buttons->addWidget(Button14);
    outer->addWidget(bottom);

    connect(Button5, &QPushButton::clicked, this, &TPrefsFm::ResetClick);
    connect(Button2, &QPushButton::clicked, this, &TPrefsFm::SaveClick);
    connect(Button14, &QPushButton::clicked, this, &TPrefsFm::CancelClick);

    // BuildPages must come before LoadControls, which writes into every page's controls.
    BuildPages();

    // Opening: translated, the examples in Arial, the language list, the
    // monitor pictures, "Media Players" open; then the values and the
    // enabling that follows them; then the first node's page.
    TranslateForm(this);
    LoadControls();
    // Making the first tree item current fires currentItemChanged, which already opens its page.
    // The SelectPage call after it repeats this, which matters only when the tree is empty.
    if (QTreeWidgetItem *first = PrefSelect->topLevelItem(0))
        PrefSelect->setCurrentItem(first);
    SelectPage(kPageTimingsFont);

    // A screen plugged in or removed while the dialog is open refills the monitor boxes and the
    // desktop picture.
    connect(qApp, &QGuiApplication::screenAdded, this, &TPrefsFm::RefreshMonitorBoxes);
    connect(qApp, &QGuiApplication::screenRemoved, this, &TPrefsFm::RefreshMonitorBoxes);

    // Centres the dialog over its parent. Without a parent, the window system places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

TPrefsFm::~TPrefsFm() = default;

void TPrefsFm::BuildTree()
{
    PrefSelect = new QTreeWidget(this);
    PrefSelect->setObjectName("PrefSelect");
    PrefSelect->setHeaderHidden(true);
    PrefSelect->setFixedWidth(kTreeWidth);
    QTreeWidgetItem *players = nullptr;
    for (const tPageEntry &entry : PageEntries()) {
        // A child entry is parented to the Media Players item made earlier in the same loop. Every
        // other entry becomes a top-level node.
        auto *item = entry.Child ? new QTreeWidgetItem(players) : new QTreeWidgetItem(PrefSelect);
        item->setText(0, entry.Node);
        item->setData(0, Qt::UserRole, entry.Page);
        // Remembers the Media Players node so that the back-end pages that follow hang under it
        // and it can be opened.
        if (entry.Page == kPagePlayers)
            players = item;
    }
    if (players)
        players->setExpanded(true);
    // Each node carries its page index in Qt::UserRole. A null item, as when the tree is cleared,
    // is ignored.
    connect(PrefSelect, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            SelectPage(item->data(0, Qt::UserRole).toInt());
    });
}

// Answers the empty page widget that BuildPages already put at this index. It adds nothing, so it
// must not be called before BuildPages.
QWidget *TPrefsFm::AddPage(int index)
{
    QWidget *page = Pages->widget(index);
    return page;
}

void TPrefsFm::BuildPages()
{
    // Exactly kPageCount empty pages are made, named Page0 to Page17, so that every builder finds
    // its index filled.
    for (int i = 0; i < kPageCount; ++i) {
        auto *page = new QWidget(Pages);
        page->setObjectName(QString("Page%1").arg(i));
        Pages->addWidget(page);
    }
    BuildTimingsFontPage();
    BuildGraphicsPage();
    BuildLyricsPage();
    BuildMultiLinePage();
    BuildMonitorsPage();
    BuildPriorityPage();
    BuildPlayersPage();
    BuildMiscPage();
    BuildExternalPage();
    BuildAdvancedPage();
    BuildFormatsPage();
    BuildSoundEffectsPage();
    BuildLanguagePage();
}

void TPrefsFm::SelectPage(int page)
{
    // Out-of-range indices are ignored, among them the -1 from a double click on an order row that
    // has no page.
    if (page < 0 || page >= kPageCount)
        return;
    Pages->setCurrentIndex(page);
    helpTopic_.clear();
    // The help topic is the text after the bar in the entry's Name. "Timings Font|prefs.html"
    // gives "prefs.html", and a name without a bar gives no topic.
    for (const tPageEntry &entry : PageEntries())
        if (entry.Page == page) {
            const std::string_view name = entry.Name;
            const size_t bar = name.find('|');
            helpTopic_ = bar == std::string_view::npos ? QString() : QtText(std::string(name.substr(bar + 1)));
        }
    // Without a topic the Help button is hidden. With a topic it is shown, but enabled only when
    // HelpPageExists finds the page.
    HELP->SetPageSection(helpTopic_);
    HELP->setVisible(!helpTopic_.isEmpty());
    // A help page not written yet is not offered.
    const bool written = !helpTopic_.isEmpty() && HelpPageExists(helpTopic_);
    HELP->setEnabled(written);
    HELP->setToolTip(written ? Tr("Help on this page") : Tr("There is no help page for this page yet"));
    // Keep the tree on the page's node (a double click in the order list
    // chooses a page too).
    for (QTreeWidgetItemIterator it(PrefSelect); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == page && PrefSelect->currentItem() != *it) {
            // Blocking the tree's signals stops setCurrentItem from calling SelectPage again in a
            // loop.
            QSignalBlocker block(PrefSelect);
            PrefSelect->setCurrentItem(*it);
        }
}

int TPrefsFm::CurrentPage() const
{
    return Pages->currentIndex();
}

void TPrefsFm::BuildTimingsFontPage()
{
    QWidget *page = AddPage(kPageTimingsFont);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "The font the timing recorder and the line timings editor show the lyrics in.", true));
    auto *form = new QFormLayout;
    FontSize = Spin(page, "FontSize", 4, 999);
    form->addRow(Text(page, "Font Size:"), FontSize);
    NonHighlight = new QLabel(page);
    NonHighlight->setObjectName("NonHighlight");
    Button1 = Button(page, "Button1", "...");
    auto *row1 = new QHBoxLayout;
    row1->addWidget(NonHighlight, 1);
    row1->addWidget(Button1);
    form->addRow(Text(page, "Non-highlighted colour:"), row1);
    Highlight = new QLabel(page);
    Highlight->setObjectName("Highlight");
    Button12 = Button(page, "Button12", "...");
    auto *row2 = new QHBoxLayout;
    row2->addWidget(Highlight, 1);
    row2->addWidget(Button12);
    form->addRow(Text(page, "Highlighted colour:"), row2);
    for (QLabel *example : {NonHighlight, Highlight}) {
        example->setAutoFillBackground(true);
        QPalette p = example->palette();
        p.setColor(QPalette::Window, Qt::black);
        example->setPalette(p);
        example->setMinimumHeight(40);
    }
    layout->addLayout(form);
    layout->addStretch();

    // A size change writes settings_ at once and redraws the examples. reject later restores the
    // stored value if the dialog is cancelled.
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        // LoadControls sets the spin box while loading_ is true, and that must not count as a user
        // change.
        if (loading_)
            return;
        settings_.TimingsEditorFont.Size = size;
        UpdateFontExamples();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { ChooseTimingsColour(false); });
    connect(Button12, &QPushButton::clicked, this, [this] { ChooseTimingsColour(true); });
}

// Both examples show "Size" and the number, in Arial at that size. The non-highlighted one uses
// the font's colour and the highlighted one AltColor, both on the black background set when the
// page is built.
void TPrefsFm::UpdateFontExamples()
{
    const QString text = Tr("Size") + " " + QString::number(settings_.TimingsEditorFont.Size);
    const std::pair<QLabel *, tColour> examples[] = {{NonHighlight, settings_.TimingsEditorFont.Colour},
                                                     {Highlight, settings_.AltColor}};
    for (const auto &[label, colour] : examples) {
        QFont font("Arial");
        font.setPointSize(settings_.TimingsEditorFont.Size);
        label->setFont(font);
        label->setText(text);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ColourOf(colour));
        label->setPalette(p);
    }
}

void TPrefsFm::ChooseTimingsColour(bool highlighted)
{
    // The reference selects which of the two settings the dialog changes, and the change goes
    // straight into settings_.
    tColour &colour = highlighted ? settings_.AltColor : settings_.TimingsEditorFont.Colour;
    // The colour dialog starts with the saved custom colours, and the custom colours afterwards
    // are stored back. A cancelled dialog leaves both the colour and the custom colours as they
    // were.
    LoadCustomColours(settings_.CustomColours);
    QColorDialog dialog(ColourOf(colour), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    colour = RGB(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                 static_cast<uint8_t>(chosen.blue()));
    settings_.CustomColours = StoreCustomColours();
    UpdateFontExamples();
}

void TPrefsFm::BuildGraphicsPage()
{
    QWidget *page = AddPage(kPageGraphics);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "The colour depth karaoke is drawn in while it plays.", true));
    const char *captions[] = {"Automatic (recommended)", "16-bit colour (fastest)", "24-bit colour",
                              "32-bit colour"};
    auto *group = new QButtonGroup(page);
    // Button ids 0 to 3 equal the GraphicsMode values. LoadControls clamps the setting into this
    // range, and SaveControls reads the checked index back.
    for (int i = 0; i < 4; ++i) {
        DevMode[static_cast<size_t>(i)] = new QRadioButton(captions[i], page);
        DevMode[static_cast<size_t>(i)]->setObjectName(QString("DevMode%1").arg(i));
        group->addButton(DevMode[static_cast<size_t>(i)], i);
        layout->addWidget(DevMode[static_cast<size_t>(i)]);
    }
    layout->addStretch();
}

void TPrefsFm::BuildLyricsPage()
{
    QWidget *page = AddPage(kPageLyrics);
    auto *layout = new QVBoxLayout(page);
    auto *ball = new QGroupBox("Bouncing Ball", page);
    auto *ballForm = new QFormLayout(ball);
    BCount = Spin(ball, "BCount", 2, 30);
    ballForm->addRow(Text(ball, "Number of bounces:"), BCount);
    BounceHeight = new QLineEdit(ball);
    BounceHeight->setObjectName("BounceHeight");
    // Each digit in the mask is optional, and a blank one is read back as a space.
    // BounceHeightFromText strips those spaces.
    BounceHeight->setInputMask("99.9");
    BounceHeight->setMaximumWidth(60);
    ballForm->addRow(Text(ball, "Bounce height (% of screen):"), BounceHeight);
    TBounce = Check(ball, "TBounce", "True bounce (the ball lands on every word)");
    ballForm->addRow(TBounce);
    layout->addWidget(ball);

    auto *times = new QGroupBox("Timings", page);
    auto *timeForm = new QFormLayout(times);
    TimeAvail = TimeEdit(times, "TimeAvail");
    Lin = TimeEdit(times, "Lin");
    Lout = TimeEdit(times, "Lout");
    Sconscoff = TimeEdit(times, "Sconscoff");
    timeForm->addRow(Text(times, "Minimum time a line is shown:"), TimeAvail);
    timeForm->addRow(Text(times, "Lead in:"), Lin);
    timeForm->addRow(Text(times, "Lead out:"), Lout);
    timeForm->addRow(Text(times, "Scroll time:"), Sconscoff);
    layout->addWidget(times);

    auto *wrap = new QGroupBox("Word Wrap", page);
    auto *wrapLayout = new QVBoxLayout(wrap);
    UNR = Check(wrap, "UNR", "Use \"IntelliWrap\"");
    wrapLayout->addWidget(UNR);
    WrapExample1 = new QLabel(wrap);
    WrapExample1->setObjectName("WrapExample1");
    WrapExample2 = new QLabel(wrap);
    WrapExample2->setObjectName("WrapExample2");
    for (QLabel *l : {WrapExample1, WrapExample2})
        l->setStyleSheet("color: navy; font-style: italic;");
    wrapLayout->addWidget(WrapExample1);
    wrapLayout->addWidget(WrapExample2);
    layout->addWidget(wrap);

    auto *newSongs = new QGroupBox("Defaults for new songs", page);
    auto *newLayout = new QVBoxLayout(newSongs);
    r2ld = Check(newSongs, "r2ld", "Right to left reading");
    MultiByte = Check(newSongs, "MultiByte", "Use multibyte (Unicode) text");
    AltDrawing = Check(newSongs, "AltDrawing", "Alternative drawing mode");
    newLayout->addWidget(r2ld);
    newLayout->addWidget(MultiByte);
    newLayout->addWidget(AltDrawing);
    layout->addWidget(newSongs);
    layout->addStretch();
    // Toggling IntelliWrap swaps the two example lines to show where the same sentence would
    // break.
    connect(UNR, &QCheckBox::toggled, this, &TPrefsFm::UpdateWrapExample);
}

// With IntelliWrap the sentence breaks into two balanced lines. Without it, the first line is
// filled and one word is left over.
void TPrefsFm::UpdateWrapExample()
{
    if (UNR->isChecked()) {
        WrapExample1->setText(Tr("The big cat decided to"));
        WrapExample2->setText(Tr("sit on the large mat"));
    } else {
        WrapExample1->setText(Tr("The big cat decided to sit on the large"));
        WrapExample2->setText(Tr("mat"));
    }
}

void TPrefsFm::BuildMultiLinePage()
{
    QWidget *page = AddPage(kPageMultiLine);
    auto *layout = new QVBoxLayout(page);
    MultiLineOff = new QRadioButton("Off (show one line at a time)", page);
    MultiLineOff->setObjectName("MultiLineOff");
    MultiLineOld = new QRadioButton("Old method (a preview of the next lines)", page);
    MultiLineOld->setObjectName("MultiLineOld");
    MultiLineNew = new QRadioButton("New method (the coming lines in place)", page);
    MultiLineNew->setObjectName("MultiLineNew");
    // The group makes the three modes exclusive. Each radio's toggle reruns UpdateEnabling, so
    // only the options of the chosen mode are live.
    auto *group = new QButtonGroup(page);
    group->addButton(MultiLineOff);
    group->addButton(MultiLineOld);
    group->addButton(MultiLineNew);
    layout->addWidget(MultiLineOff);

    layout->addWidget(MultiLineOld);
    auto *old = new QWidget(page);
    auto *oldForm = new QFormLayout(old);
    oldForm->setContentsMargins(24, 0, 0, 0);
    OldMethodText = Text(old, "The next lines are shown small beside the lyrics.", true);
    oldForm->addRow(OldMethodText);
    HorizAlign = new QComboBox(old);
    HorizAlign->setObjectName("HorizAlign");
    HorizAlign->addItems({"Align Left", "Align Center", "Align Right"});
    oldForm->addRow(Text(old, "Horizontal:"), HorizAlign);
    VertAlign = new QComboBox(old);
    VertAlign->setObjectName("VertAlign");
    VertAlign->addItems({"Above Lyrics", "Below Lyrics"});
    oldForm->addRow(Text(old, "Vertical:"), VertAlign);
    BlendToBg = Check(old, "BlendToBg", "Blend into the background");
    HalfFontSize = Check(old, "HalfFontSize", "Half font size");
    oldForm->addRow(BlendToBg);
    oldForm->addRow(HalfFontSize);
    layout->addWidget(old);

    layout->addWidget(MultiLineNew);
    auto *fresh = new QWidget(page);
    auto *newLayout = new QVBoxLayout(fresh);
    newLayout->setContentsMargins(24, 0, 0, 0);
    NewMethodText = Text(fresh, "The coming lines are shown in their places on the screen.", true);
    MultiLineTop = Check(fresh, "MultiLineTop", "First line at the top of the screen");
    PrevFade = Check(fresh, "PrevFade", "Fade the coming lines in");
    newLayout->addWidget(NewMethodText);
    newLayout->addWidget(MultiLineTop);
    newLayout->addWidget(PrevFade);
    layout->addWidget(fresh);
    layout->addStretch();
    for (QRadioButton *b : {MultiLineOff, MultiLineOld, MultiLineNew})
        connect(b, &QRadioButton::toggled, this, &TPrefsFm::UpdateEnabling);
}

void TPrefsFm::BuildMonitorsPage()
{
    QWidget *page = AddPage(kPageMonitors);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "Choose the monitor karaoke plays on and the monitor the controls are shown on.", true));
    VirtualDesktop = new tMonWindowList(page);
    VirtualDesktop->setObjectName("VirtualDesktop");
    VirtualDesktop->setMinimumHeight(180);
    layout->addWidget(VirtualDesktop);
    auto *form = new QFormLayout;
    KarPlay = new QComboBox(page);
    KarPlay->setObjectName("KarPlay");
    KarCtrl = new QComboBox(page);
    KarCtrl->setObjectName("KarCtrl");
    form->addRow(Text(page, "Karaoke playback monitor:"), KarPlay);
    form->addRow(Text(page, "Karaoke control monitor:"), KarCtrl);
    layout->addLayout(form);
    layout->addStretch();
    // The boxes store the monitor's display text. refillingMonitors_ keeps the clearing and
    // refilling in RefreshMonitorBoxes from overwriting the remembered choice.
    connect(KarPlay, &QComboBox::currentIndexChanged, this, [this] {
        if (!refillingMonitors_)
            playMon_ = KarPlay->currentText().toStdString();
    });
    connect(KarCtrl, &QComboBox::currentIndexChanged, this, [this] {
        if (!refillingMonitors_)
            ctrlMon_ = KarCtrl->currentText().toStdString();
    });
}

// Re-reads the monitors, redraws the desktop picture, and refills both boxes from the shared list.
void TPrefsFm::RefreshMonitorBoxes()
{
    tMonitorList &monitors = MonitorList();
    monitors.RefreshMonitors();
    VirtualDesktop->Rebuild();
    refillingMonitors_ = true;
    for (auto [box, name] : {std::pair{KarCtrl, &ctrlMon_}, std::pair{KarPlay, &playMon_}}) {
        box->clear();
        for (int i = 0; i < monitors.Count(); ++i)
            box->addItem(QtText(monitors.DisplayName(i)));
        const int row = box->findText(QtText(*name));
        // A remembered monitor that is no longer there shows row 0. Because refilling is flagged,
        // playMon_ and ctrlMon_ keep the old name, and that name is saved unless the user picks
        // another.
        box->setCurrentIndex(row >= 0 ? row : 0);
    }
    refillingMonitors_ = false;
}

void TPrefsFm::BuildPriorityPage()
{
    QWidget *page = AddPage(kPagePriority);
    auto *layout = new QVBoxLayout(page);
    LoPri = Check(page, "LoPri", "Give other programs time while karaoke plays (low priority mode)");
    layout->addWidget(LoPri);
    auto *row = new QHBoxLayout;
    auto *fast = Text(page, "Faster");
    fast->setObjectName("PriFast");
    Pri = new QSlider(Qt::Horizontal, page);
    Pri->setObjectName("Pri");
    // PriorityLabel subtracts one, so positions 2 to 151 read as 1 to 150 milliseconds.
    Pri->setRange(2, 151);
    Pri->setSingleStep(10);
    Pri->setPageStep(100);
    auto *smooth = Text(page, "Smoother");
    smooth->setObjectName("PriSmooth");
    row->addWidget(fast);
    row->addWidget(Pri, 1);
    row->addWidget(smooth);
    layout->addLayout(row);
    PriNum = new QLabel(page);
    PriNum->setObjectName("PriNum");
    PriNum->setAlignment(Qt::AlignCenter);
    layout->addWidget(PriNum);
    layout->addStretch();
    connect(Pri, &QSlider::valueChanged, this, &TPrefsFm::UpdatePriorityLabel);
    // The slider, its two end labels and the number are live only in low priority mode.
    connect(LoPri, &QCheckBox::toggled, this, [this, fast, smooth](bool on) {
        for (QWidget *w : {static_cast<QWidget *>(fast), static_cast<QWidget *>(smooth),
                           static_cast<QWidget *>(Pri), static_cast<QWidget *>(PriNum)})
            w->setEnabled(on);
    });
}

void TPrefsFm::UpdatePriorityLabel()
{
    PriNum->setText(QtText(PriorityLabel(Pri->value(), Translate)));
}

void TPrefsFm::BuildPlayersPage()
{
    QWidget *page = AddPage(kPagePlayers);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "Media players are tried in this order until one can play the file:", true));
    auto *row = new QHBoxLayout;
    PlayerOrder = new QListWidget(page);
    PlayerOrder->setObjectName("PlayerOrder");
    // The delegate draws each row's icon, name and Enabled/Disabled status.
    PlayerOrder->setItemDelegate(new tOrderRowDelegate(PlayerOrder));
    row->addWidget(PlayerOrder, 1);
    auto *moves = new QVBoxLayout;
    MoveUp = Button(page, "MoveUp", "Move &Up");
    MoveDown = Button(page, "MoveDown", "Move &Down");
    moves->addWidget(MoveUp);
    moves->addWidget(MoveDown);
    moves->addStretch();
    row->addLayout(moves);
    layout->addLayout(row);
    auto *form = new QFormLayout;
    UseDrive = new QComboBox(page);
    UseDrive->setObjectName("UseDrive");
    form->addRow(Text(page, "CD-ROM drive to play CDs from:"), UseDrive);
    layout->addLayout(form);
    layout->addStretch();
    connect(MoveUp, &QPushButton::clicked, this, [this] { MoveOrder(-1); });
    connect(MoveDown, &QPushButton::clicked, this, [this] { MoveOrder(1); });
    // A double click on a back end opens that back end's settings page, and SelectPage also moves
    // the tree to that node.
    connect(PlayerOrder, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        SelectPage(PageOfPlayer(static_cast<uint8_t>(item->data(Qt::UserRole).toInt())));
    });

    // The MCI page adds the eject option and a SoundFont field below the widgets that
    // BuildPlayerPage made. An empty SoundFont field means the placeholder's default.
    tPlayerPage &mci = BuildPlayerPage(kPageMCI, kPlayerMCI, "Use MCI Media Player");
    CDR = Check(mci.Page, "CDR", "Eject the CD when it has played");
    mci.Page->layout()->addWidget(CDR);
    auto *fontRow = new QHBoxLayout;
    SoundFont = new QLineEdit(mci.Page);
    SoundFont->setObjectName("SoundFont");
    SoundFont->setPlaceholderText(Tr("the system's General MIDI SoundFont"));
    auto *fontBrowse = Button(mci.Page, "SoundFontBrowse", "Browse...");
    fontRow->addWidget(Text(mci.Page, "MIDI SoundFont:"));
    fontRow->addWidget(SoundFont, 1);
    fontRow->addWidget(fontBrowse);
    static_cast<QVBoxLayout *>(mci.Page->layout())->addLayout(fontRow);
    connect(fontBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, Tr("Select a SoundFont"), SoundFont->text(),
                                                          "SoundFonts (*.sf2 *.sf3);;All Files (*)");
        if (!file.isEmpty())
            SoundFont->setText(file);
    });

    tPlayerPage &wmp = BuildPlayerPage(kPageWMP, kPlayerWMP, "Use Windows Media Player");
    wmpVersion = new QComboBox(wmp.Page);
    wmpVersion->setObjectName("wmpVersion");
    wmpVersion->addItems({"Windows Media Player 6 (if installed)", "Windows Media Player 9/10 (if installed)"});
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(Text(wmp.Page, "Version:"));
    versionRow->addWidget(wmpVersion, 1);
    static_cast<QVBoxLayout *>(wmp.Page->layout())->addLayout(versionRow);
    NoMediaPlayer = Notice(wmp.Page, "NoMediaPlayer",
                           "Windows Media Player could not be detected on this computer...", "https://mpv.io/");
    // Index 1 puts the notice just below the "Use ..." check box. The DirectShow and Quicktime
    // notices are placed the same way.
    static_cast<QVBoxLayout *>(wmp.Page->layout())->insertWidget(1, NoMediaPlayer);

    tPlayerPage &ds = BuildPlayerPage(kPageDirectShow, kPlayerDirectShow, "Use DirectShow");
    DSError = Notice(ds.Page, "DSError",
                     "There was an error starting DirectShow, please make sure you have the latest graphics drivers "
                     "and the lastest version of Direct X installed.",
                     "https://gstreamer.freedesktop.org/");
    static_cast<QVBoxLayout *>(ds.Page->layout())->insertWidget(1, DSError);

    tPlayerPage &wa = BuildPlayerPage(kPageWinamp, kPlayerWinamp, "Use Winamp");
    auto *exeRow = new QHBoxLayout;
    WEXE = new QLineEdit(wa.Page);
    WEXE->setObjectName("WEXE");
    WinampBrowse = Button(wa.Page, "WinampBrowse", "Browse...");
    exeRow->addWidget(Text(wa.Page, "Program:"));
    exeRow->addWidget(WEXE, 1);
    exeRow->addWidget(WinampBrowse);
    static_cast<QVBoxLayout *>(wa.Page->layout())->addLayout(exeRow);
    NoExe = Text(wa.Page, "Winamp program exe not found!");
    NoExe->setObjectName("NoExe");
    wa.Page->layout()->addWidget(NoExe);
    WATweek = Check(wa.Page, "WATweek", "Vocora does the timings (recommended)");
    wa.Page->layout()->addWidget(WATweek);
    // Each edit of the program path reruns UpdateEnabling, which shows or hides the "not found"
    // warning.
    connect(WEXE, &QLineEdit::textChanged, this, &TPrefsFm::UpdateEnabling);
    connect(WinampBrowse, &QPushButton::clicked, this, &TPrefsFm::BrowseWinamp);

    tPlayerPage &qt = BuildPlayerPage(kPageQuicktime, kPlayerQuickTime, "Use Apple Quicktime");
    NoQuicktime = Notice(qt.Page, "NoQuicktime", "Apple Quicktime could not be detected on this computer...",
                         "https://www.videolan.org/vlc/libvlc.html");
    static_cast<QVBoxLayout *>(qt.Page->layout())->insertWidget(1, NoQuicktime);

    // The stretch goes in only after each page's extra rows, so that all controls stay at the top.
    for (auto &[id, p] : PlayerPages) {
        static_cast<QVBoxLayout *>(p.Page->layout())->addStretch();
        // Switching a back end on or off updates its page's enabling and the Enabled/Disabled text
        // in the order list.
        connect(p.Enabled, &QCheckBox::toggled, this, [this] {
            UpdateEnabling();
            FillOrderRows();
        });
        if (p.PlayCDs)
            connect(p.PlayCDs, &QCheckBox::toggled, this, &TPrefsFm::UpdateEnabling);
    }
}

tPlayerPage &TPrefsFm::BuildPlayerPage(int index, uint8_t id, const char *enableCaption)
{
    // For each back end, the names are: the enable check box, the extension list, the CD check
    // box, and the prefix for the new-extension edit and its Add and Delete buttons. names.at
    // throws for an id that is not listed.
    static const std::map<uint8_t, std::array<const char *, 4>> names = {
        {kPlayerMCI, {"MCI", "MCIPlayer", "MCICD", "MCI"}},
        {kPlayerWMP, {"WMP", "WMPPlayer", "WMPCD", "WMP"}},
        {kPlayerDirectShow, {"DShow", "DirectShowFormats", "DSCD", "DS"}},
        {kPlayerWinamp, {"WA", "WinampPlayer", "WACD", "WA"}},
        {kPlayerQuickTime, {"QT", "QuicktimePlayer", "QTCD", "QT"}},
    };
    const auto &n = names.at(id);
    QWidget *page = AddPage(index);
    auto *layout = new QVBoxLayout(page);
    tPlayerPage &p = PlayerPages[id];
    p.Id = id;
    p.Page = page;
    p.Enabled = Check(page, n[0], enableCaption);
    layout->addWidget(p.Enabled);
    layout->addWidget(Text(page, "File types this player plays:"));
    auto *row = new QHBoxLayout;
    p.Extensions = new QListWidget(page);
    p.Extensions->setObjectName(n[1]);
    p.Extensions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.Extensions->setMaximumHeight(150);
    row->addWidget(p.Extensions, 1);
    auto *edits = new QVBoxLayout;
    p.NewExtension = new QLineEdit(page);
    p.NewExtension->setObjectName(QString(n[3]) + "NewExt");
    p.NewExtension->setMaximumWidth(90);
    // Object names are built from the prefix, such as "WMPAdd" and "WMPDelete".
    p.Add = Button(page, (std::string(n[3]) + "Add").c_str(), "&Add");
    p.Delete = Button(page, (std::string(n[3]) + "Delete").c_str(), "&Delete");
    edits->addWidget(p.NewExtension);
    edits->addWidget(p.Add);
    edits->addWidget(p.Delete);
    edits->addStretch();
    row->addLayout(edits);
    layout->addLayout(row);
    const tBackEndDescriptor *d = FindBackEnd(id);
    // Only back ends whose descriptor says they play CDs get a PlayCDs box. Everywhere else it
    // stays null, and the code checks for that before use.
    if (d && d->PlaysCDs()) {
        p.PlayCDs = Check(page, n[2], "Play audio CDs with this player");
        layout->addWidget(p.PlayCDs);
    }
    connect(p.Add, &QPushButton::clicked, this, [this, id] { AddExtension(id); });
    connect(p.NewExtension, &QLineEdit::returnPressed, this, [this, id] { AddExtension(id); });
    // Deleting a QListWidgetItem removes it from its list, so every selected extension goes in one
    // step.
    connect(p.Delete, &QPushButton::clicked, this, [list = p.Extensions] { qDeleteAll(list->selectedItems()); });
    return p;
}

void TPrefsFm::AddExtension(uint8_t id)
{
    tPlayerPage &p = PlayerPages.at(id);
    std::vector<std::string> list;
    for (int i = 0; i < p.Extensions->count(); ++i)
        list.push_back(p.Extensions->item(i)->text().toStdString());
    // The check runs against the extensions the list shows now, which are not yet saved. "mp3" is
    // added as ".mp3", and a name already listed is refused with a warning.
    const tNewExtension added = CheckNewExtension(p.NewExtension->text().toStdString(), list);
    switch (added.Check) {
    case tExtensionCheck::Invalid:
        Warn(this, Tr("Error, this file extension is invalid") + ".");
        return;
    case tExtensionCheck::InUse:
        Warn(this, Tr("Error, this file extension is already in use by this player") + "...");
        return;
    case tExtensionCheck::Ok:
        // The normalised text is added and the edit is emptied, ready for the next extension.
        p.Extensions->addItem(QtText(added.Extension));
        p.NewExtension->clear();
        return;
    }
}

// Rebuilds the order list from order_. The status comes from each page's check box as it is now,
// not from the saved settings, and a back end without a page reads "Disabled".
void TPrefsFm::FillOrderRows()
{
    // The current row is restored after the rebuild, so toggling a back end does not lose the
    // selection.
    const int selected = PlayerOrder->currentRow();
    PlayerOrder->clear();
    for (uint8_t id : order_) {
        auto *item = new QListWidgetItem(PlayerOrder);
        item->setData(Qt::UserRole, id);
        item->setText(Tr(PlayerName(id)));
        const auto at = PlayerPages.find(id);
        const bool on = at != PlayerPages.end() && at->second.Enabled->isChecked();
        item->setData(kStatusRole, on ? Tr("Enabled") : Tr("Disabled"));
        item->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    }
    if (selected >= 0)
        PlayerOrder->setCurrentRow(selected);
}

void TPrefsFm::MoveOrder(int delta)
{
    const int row = PlayerOrder->currentRow();
    if (!MoveOrderRow(order_, row, delta))
        return;
    FillOrderRows();
    // FillOrderRows restored the old row, so the selection is then moved to follow the back end.
    // Moving row 2 up leaves row 1 selected.
    PlayerOrder->setCurrentRow(row + delta);
}

void TPrefsFm::BrowseWinamp()
{
    QFileDialog dialog(this, Tr("Please locate the Winamp EXE file..."));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({Tr("Winamp") + " (winamp mpv)", Tr("All Files") + " (*)"});
    // The dialog opens on the current program only when that path names an existing file.
    const QFileInfo current(WEXE->text());
    if (current.isFile())
        dialog.selectFile(current.absoluteFilePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        WEXE->setText(dialog.selectedFiles().first());
}

void TPrefsFm::BuildMiscPage()
{
    QWidget *page = AddPage(kPageMisc);
    auto *layout = new QVBoxLayout(page);
    auto *screen = new QGroupBox("Playback screen", page);
    auto *screenLayout = new QVBoxLayout(screen);
    FullScreenPlayback = Check(screen, "FullScreenPlayback", "Black screen behind the karaoke window, with a picture:");
    screenLayout->addWidget(FullScreenPlayback);
    auto *pictureRow = new QHBoxLayout;
    BGBMP = new QLineEdit(screen);
    BGBMP->setObjectName("BGBMP");
    BGBMP->setPlaceholderText(Tr("the built-in picture"));
    auto *browse = Button(screen, "BGBrowse", "Browse...");
    auto *clear = Button(screen, "BGClear", "Clear");
    auto *preview = Button(screen, "BGPreview", "Preview...");
    pictureRow->addWidget(BGBMP, 1);
    pictureRow->addWidget(browse);
    pictureRow->addWidget(clear);
    pictureRow->addWidget(preview);
    screenLayout->addLayout(pictureRow);
    auto *modes = new QHBoxLayout;
    BgCent = new QRadioButton("Centre", screen);
    BgCent->setObjectName("BgCent");
    BGTile = new QRadioButton("Tile", screen);
    BGTile->setObjectName("BGTile");
    BGStr = new QRadioButton("Stretch", screen);
    BGStr->setObjectName("BGStr");
    MaintainBGAspect = Check(screen, "MaintainBGAspect", "Keep the picture's aspect");
    for (QWidget *w : {static_cast<QWidget *>(BgCent), static_cast<QWidget *>(BGTile),
                       static_cast<QWidget *>(BGStr)})
        modes->addWidget(w);
    modes->addStretch();
    screenLayout->addLayout(modes);
    screenLayout->addWidget(MaintainBGAspect);
    layout->addWidget(screen);

    auto *grid = new QGridLayout;
    HideTask = Check(page, "HideTask", "Hide the task bar while playing");
    SkipTimes = Check(page, "SkipTimes", "Skip blank lines");
    DW = Check(page, "DW", "Wait before the song starts");
    RL = Check(page, "RL", "Remove the lyrics at the song's end");
    ShowFirsts = Check(page, "ShowFirsts", "Show the first line early");
    UseWinFS = Check(page, "UseWinFS", "Use the standard open dialog to choose songs");
    framerate = Check(page, "framerate", "Show the frame rate");
    TitleMouse = Check(page, "TitleMouse", "Wait for a click on the title screen");
    ShrinkControls = Check(page, "ShrinkControls", "Small playback controls");
    QCheckBox *boxes[] = {HideTask, SkipTimes, DW, RL, ShowFirsts, UseWinFS, framerate, TitleMouse, ShrinkControls};
    // Nine check boxes, one per grid row, in one column.
    for (int i = 0; i < 9; ++i)
        grid->addWidget(boxes[i], i, 0);
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);
    // How long the sound takes to reach the singer (a Bluetooth speaker, a
    // receiver, a mixing desk): the lyrics wait that long for it.
    auto *latencyRow = new QHBoxLayout;
    latencyRow->addWidget(Text(page, "Sound delay to wait for (speakers, receiver):"));
    // The range comes from kMinAudioLatencyMs and kMaxAudioLatencyMs, so the spin box cannot hold
    // a value outside it.
    AudioLatency = Spin(page, "AudioLatency", kMinAudioLatencyMs, kMaxAudioLatencyMs);
    AudioLatency->setSuffix(" ms");
    latencyRow->addWidget(AudioLatency);
    latencyRow->addStretch();
    layout->addLayout(latencyRow);
    RegisterTypes = Button(page, "RegisterTypes", "Re-register File Types...");
    layout->addWidget(RegisterTypes, 0, Qt::AlignLeft);
    layout->addStretch();

    // The fullscreen box controls every other widget in its group (picture, buttons, placement,
    // aspect), as UpdateEnabling shows.
    connect(FullScreenPlayback, &QCheckBox::toggled, this, &TPrefsFm::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, [this] {
        // SelectPictureFile starts at the current path and writes the chosen one back into it. The
        // field changes only when it answers true.
        std::string path = PathOf(BGBMP->text());
        if (SelectPictureFile(this, Tr("Select a picture file to use"), path, Translate))
            BGBMP->setText(QtPath(path));
    });
    connect(clear, &QPushButton::clicked, BGBMP, &QLineEdit::clear);
    connect(preview, &QPushButton::clicked, this, &TPrefsFm::PreviewBackground);
    connect(RegisterTypes, &QPushButton::clicked, this, &TPrefsFm::RegisterTypesClick);
}

void TPrefsFm::PreviewBackground()
{
    // Previews the file named in the field, scaled to fit 800×600. Nothing is saved.
    const QString file = BGBMP->text();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        Warn(this, Tr("Error, the file was not found") + "...");
        return;
    }
    // When the preview gives no image, the picture is loaded again only to get an error text.
    // Without one, a generic message is shown.
    const QImage picture = PicturePreview(file, QSize(800, 600));
    if (picture.isNull()) {
        tBitmap bitmap;
        std::string error;
        LoadPictureFile(PathOf(file), bitmap, tPixelFormat::pf24bit, &error);
        ShowMessageBox(QtText(error.empty() ? Translate("Unable to load this picture") : error),
                       Tr("Error previewing picture"), MB_ICONWARNING, this);
        return;
    }
    QDialog view(this);
    view.setObjectName("PicturePreview");
    view.setWindowTitle(Tr("Preview") + " - " + QFileInfo(file).fileName());
    auto *layout = new QVBoxLayout(&view);
    auto *label = new QLabel(&view);
    label->setPixmap(QPixmap::fromImage(picture));
    layout->addWidget(label);
    auto *close = new QPushButton(Tr("&Close"), &view);
    connect(close, &QPushButton::clicked, &view, &tSkinnedForm::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    view.exec();
}

void TPrefsFm::RegisterTypesClick()
{
    // The message says whether the registration callback succeeded, which by default is
    // RegisterFileTypes on the store.
    if (env_.RegisterFileTypes())
        ShowMessageBox(Tr("File types have sucessfully been registered with this running copy of") + " Vocora",
                       Tr("Register File Types"), MB_ICONINFORMATION, this);
    else
        ShowMessageBox(Tr("There were errors registering some file types with") + " Vocora.  " +
                           Tr("Please ensure you have administrative privileges and try again") + "...",
                       Tr("Register File Types"), MB_ICONWARNING, this);
}

void TPrefsFm::BuildExternalPage()
{
    QWidget *page = AddPage(kPageExternal);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page,
                           "Vocora can send a message to a device on a serial or parallel port when karaoke "
                           "starts and stops, to switch a monitor or lights you built yourself.",
                           true));
    ECEnable = Check(page, "ECEnable", "External Control Enabled");
    AutoLoad = Check(page, "AutoLoad", "Extrenal Control Remote (load on startup)");
    layout->addWidget(ECEnable);
    layout->addWidget(AutoLoad);
    auto *portRow = new QHBoxLayout;
    Device = new QComboBox(page);
    Device->setObjectName("Device");
    // The port box lists the names tPortDevices gives. LoadControls selects the saved port, or the
    // first entry when the saved one is absent.
    for (const std::string &port : tPortDevices::PortNames())
        Device->addItem(QtText(port));
    portRow->addWidget(Text(page, "Port:"));
    portRow->addWidget(Device);
    portRow->addStretch();
    layout->addLayout(portRow);
    auto *grid = new QGridLayout;
    // Each external event gets a row: its name, an Enabled box (E), the message to send (D), and a
    // Test button (T), named E0, D0, T0 and so on.
    for (int i = 0; i < kExternalEventCount; ++i) {
        const auto k = static_cast<size_t>(i);
        grid->addWidget(Text(page, ExternalEventName(i)), i, 0);
        E[k] = Check(page, QString("E%1").arg(i).toLatin1().constData(), "Enabled");
        D[k] = new QLineEdit(page);
        D[k]->setObjectName(QString("D%1").arg(i));
        T[k] = Button(page, QString("T%1").arg(i).toLatin1().constData(), "Test");
        grid->addWidget(E[k], i, 1);
        grid->addWidget(D[k], i, 2);
        grid->addWidget(T[k], i, 3);
        connect(E[k], &QCheckBox::toggled, this, &TPrefsFm::UpdateEnabling);
        // Typed in upper case.
        connect(D[k], &QLineEdit::textEdited, this, [edit = D[k]](const QString &text) {
            // textEdited fires only for the user's typing, and setText does not raise it, so the
            // handler does not call itself. The caret position is kept because upper-casing keeps
            // the length.
            if (text != text.toUpper()) {
                const int caret = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(caret);
            }
        });
        // A message that CheckDataBox complains about is reported when editing ends, and the focus
        // goes back to the box.
        connect(D[k], &QLineEdit::editingFinished, this, [this, k] {
            if (const auto complaint = CheckDataBox(D[k]->text().toStdString())) {
                ShowMessageBox(QtText(complaint->Text), QtText(complaint->Caption), complaint->Flags, this);
                D[k]->setFocus();
            }
        });
        connect(T[k], &QPushButton::clicked, this, [this, k] {
            // The test sends the box's text to the port selected now, not to the saved one.
            const tNotice notice = SendTestMessage(Device->currentText().toStdString(), D[k]->text().toStdString());
            ShowMessageBox(QtText(notice.Text), QtText(notice.Caption), notice.Flags, this);
        });
    }
    layout->addLayout(grid);
    GenerateMessage = Button(page, "GenerateMessage", "Generate Message...");
    layout->addWidget(GenerateMessage, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(ECEnable, &QCheckBox::toggled, this, &TPrefsFm::UpdateEnabling);
    connect(GenerateMessage, &QPushButton::clicked, this, [this] { TMG(this).exec(); });
}

void TPrefsFm::BuildAdvancedPage()
{
    QWidget *page = AddPage(kPageAdvanced);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "Change these only when lyrics are shown too early or too late.", true));
    auto *form = new QFormLayout;
    // Lyrics can be shown early by anything from kMinEarly up to 100000 ms. The end-early bounds
    // run 1 to 1000 ms, and the extra pixels 0 to 31.
    LyricsEarly = Spin(page, "LyricsEarly", kMinEarly, 100000);
    IMin = Spin(page, "IMin", 1, 1000);
    IMax = Spin(page, "IMax", 1, 1000);
    PixAdd = Spin(page, "PixAdd", 0, 31);
    form->addRow(Text(page, "Show lyrics early by (ms):"), LyricsEarly);
    form->addRow(Text(page, "End words early, at least (ms):"), IMin);
    form->addRow(Text(page, "End words early, at most (ms):"), IMax);
    form->addRow(Text(page, "Extra pixels around changed areas:"), PixAdd);
    layout->addLayout(form);
    layout->addStretch();
}

void TPrefsFm::BuildFormatsPage()
{
    QWidget *page = AddPage(kPageFormats);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "Picture formats:"));
    Exts = new QListWidget(page);
    Exts->setObjectName("Exts");
    // Lists that only show the picture and animation extensions the importer supports. Nothing on
    // this page is saved.
    for (const char *ext : kPictureExtensions)
        Exts->addItem(ext);
    layout->addWidget(Exts);
    layout->addWidget(Text(page, "Animation formats:"));
    Exts2 = new QListWidget(page);
    Exts2->setObjectName("Exts2");
    Exts2->addItem(kAnimationExtension);
    layout->addWidget(Exts2);
}

void TPrefsFm::BuildSoundEffectsPage()
{
    QWidget *page = AddPage(kPageSoundEffects);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "Sound effects play when their key is pressed while karaoke plays.", true));
    SoundEffectList = new QTreeWidget(page);
    SoundEffectList->setObjectName("SoundEffectList");
    SoundEffectList->setRootIsDecorated(false);
    SoundEffectList->setHeaderLabels({"Shortcut Key", "Filename"});
    layout->addWidget(SoundEffectList, 1);
    auto *row = new QHBoxLayout;
    auto *add = Button(page, "SFAdd", "&Add...");
    auto *edit = Button(page, "SFEdit", "&Edit...");
    auto *remove = Button(page, "SFDelete", "&Delete...");
    auto *play = Button(page, "SFPlay", "&Play");
    for (QPushButton *b : {add, edit, remove, play})
        row->addWidget(b);
    row->addStretch();
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] {
        // Sound effects are edited on the working copy soundEffects_. Only SaveControls copies it
        // into settings_, so Cancel drops every change.
        if (AddSoundEffect(soundEffects_, this))
            FillSoundEffects();
    });
    // The top-level index of a list row equals its position in soundEffects_, because
    // FillSoundEffects adds the rows in vector order. With no current item the index is -1 and is
    // ignored.
    connect(edit, &QPushButton::clicked, this,
            [this] { EditSoundEffect(SoundEffectList->indexOfTopLevelItem(SoundEffectList->currentItem())); });
    connect(SoundEffectList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { EditSoundEffect(SoundEffectList->indexOfTopLevelItem(item)); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = SoundEffectList->indexOfTopLevelItem(SoundEffectList->currentItem());
        if (row < 0 || row >= static_cast<int>(soundEffects_.size()))
            return;
        // Removes the effect at once, with no question asked, and refills the list.
        soundEffects_.erase(soundEffects_.begin() + row);
        FillSoundEffects();
    });
    connect(play, &QPushButton::clicked, this, [this] {
        const int row = SoundEffectList->indexOfTopLevelItem(SoundEffectList->currentItem());
        if (row >= 0 && row < static_cast<int>(soundEffects_.size()))
            PlaySoundEffect(soundEffects_[static_cast<size_t>(row)]);
    });
}

void TPrefsFm::EditSoundEffect(int index)
{
    if (index < 0 || index >= static_cast<int>(soundEffects_.size()))
        return;
    // The editor gets the whole vector and the index and changes that entry itself. The list is
    // refilled only when the editor is accepted.
    TdlgSFEdit editor(soundEffects_, index, this);
    if (editor.exec() == QDialog::Accepted)
        FillSoundEffects();
}

// Rebuilds every row from soundEffects_: the shortcut's text and the file's path.
void TPrefsFm::FillSoundEffects()
{
    SoundEffectList->clear();
    for (const tSoundEffect &effect : soundEffects_)
        new QTreeWidgetItem(SoundEffectList, {ShortcutText(effect.Shortkey), QtPath(effect.Filename)});
}

void TPrefsFm::BuildLanguagePage()
{
    QWidget *page = AddPage(kPageLanguage);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(page, "The language Vocora speaks (after a restart):", true));
    Language = new QListWidget(page);
    Language->setObjectName("Language");
    layout->addWidget(Language, 1);
}

void TPrefsFm::LoadControls()
{
    // loading_ stops the font-size handler from writing back while the controls are set. It does
    // not stop other signals: the player check boxes still run UpdateEnabling and FillOrderRows.
    loading_ = true;
    const tSettingsClass &s = settings_;

    FontSize->setValue(s.TimingsEditorFont.Size);
    UpdateFontExamples();

    // A stored mode outside 0 to 3 is clamped, so 7 checks "32-bit colour".
    DevMode[static_cast<size_t>(std::clamp(s.GraphicsMode, 0, 3))]->setChecked(true);

    BCount->setValue(s.Bounce);
    BounceHeight->setText(QtText(BounceHeightText(s.BounceHeightinPercent)));
    TBounce->setChecked(s.TrueBounce);
    TimeAvail->SetTime(s.MinTimePlay);
    Lin->SetTime(s.LeadIN);
    Lout->SetTime(s.LeadOut);
    Sconscoff->SetTime(s.ScrollTime);
    UNR->setChecked(s.NiceWordwrap);
    UpdateWrapExample();
    r2ld->setChecked(s.R2LReading);
    MultiByte->setChecked(s.UseMultibyte);
    AltDrawing->setChecked(s.AltDrawingMode);

    switch (MultiLineModeOf(s.MultiLineDisplay, s.PreviewEnabled)) {
    case tMultiLineMode::Off: MultiLineOff->setChecked(true); break;
    case tMultiLineMode::Old: MultiLineOld->setChecked(true); break;
    case tMultiLineMode::New: MultiLineNew->setChecked(true); break;
    }
    // The alignment index is clamped to the three items. PrevDefPos picks "Below Lyrics" when set.
    HorizAlign->setCurrentIndex(std::clamp(s.PrevAlign, 0, 2));
    VertAlign->setCurrentIndex(s.PrevDefPos ? 1 : 0);
    BlendToBg->setChecked(s.BlendBG);
    HalfFontSize->setChecked(s.HalfSize);
    MultiLineTop->setChecked(s.FLTL);
    PrevFade->setChecked(s.FadeinPreview);

    playMon_ = s.PlayMon;
    ctrlMon_ = s.CtrlMon;
    // The remembered names are set first, so the refill selects them or falls back to row 0.
    RefreshMonitorBoxes();

    Pri->setValue(s.Priority);
    UpdatePriorityLabel();
    LoPri->setChecked(!s.Mode); // the enabling follows a change only
    LoPri->setChecked(s.Mode);

    // order_ must be set before the back-end loop, because each Enabled toggle there rebuilds the
    // order list from it.
    order_ = s.Player2Order;
    // The drive list is read again on each load, including after a reset. With no drives,
    // CDDriveRow gives -1 and the box shows no selection.
    cdRoots_ = env_.CDDrives();
    UseDrive->clear();
    for (const std::string &root : cdRoots_)
        UseDrive->addItem(QtText(root));
    UseDrive->setCurrentIndex(CDDriveRow(cdRoots_, s.DefaultCDROM));

    for (auto &[id, p] : PlayerPages) {
        // A back end with no stored settings shows its descriptor's defaults, or empty settings
        // when no descriptor is found.
        const tBackEndSettings def = FindBackEnd(id) ? FindBackEnd(id)->Defaults() : tBackEndSettings{};
        const auto at = s.BackEnds.find(id);
        const tBackEndSettings &b = at != s.BackEnds.end() ? at->second : def;
        p.Extensions->clear();
        for (const std::string &ext : SplitPipeList(b.Extensions))
            p.Extensions->addItem(QtText(ext));
        // Winamp counts as present only when its program path names an existing file. MCI is never
        // asked, and every other back end is asked through PlayerAvailable, whose answers are
        // cached.
        bool on = b.Enabled;
        // A back end that is not there is shown off, whatever the setting.
        if (id == kPlayerWinamp)
            on = on && !s.WinampEXE.empty() && QFileInfo(QtPath(s.WinampEXE)).isFile();
        else if (id != kPlayerMCI)
            on = on && env_.PlayerAvailable(id);
        // The box shows the setting combined with presence, and SaveControls saves it as shown. A
        // missing back end is therefore stored as off once the dialog is saved.
        p.Enabled->setChecked(on);
        if (p.PlayCDs)
            p.PlayCDs->setChecked(b.PlayCDs);
    }
    // Each notice appears when its back end is reported as unavailable, whatever its Enabled
    // setting.
    NoMediaPlayer->setVisible(!env_.PlayerAvailable(kPlayerWMP));
    NoQuicktime->setVisible(!env_.PlayerAvailable(kPlayerQuickTime));
    DSError->setVisible(!env_.PlayerAvailable(kPlayerDirectShow));
    CDR->setChecked(s.CDReject);
    wmpVersion->setCurrentIndex(WMPVersionRow(s.WMPForce));
    WEXE->setText(QtPath(s.WinampEXE));
    WATweek->setChecked(s.VocoraDoesTimings);
    SoundFont->setText(QtPath(s.SoundFont));
    FillOrderRows();

    FullScreenPlayback->setChecked(s.FullScreen);
    BGBMP->setText(QtPath(s.BgScreenFileName));
    (s.ScreenStretchMode == kBgTile ? BGTile : s.ScreenStretchMode == kBgStretch ? BGStr : BgCent)->setChecked(true);
    MaintainBGAspect->setChecked(s.BgMaintainAspect);
    HideTask->setChecked(s.HideTaskbar);
    SkipTimes->setChecked(s.SkipBlankLines);
    DW->setChecked(s.DelayWait);
    RL->setChecked(s.RemoveLyricsAtSongEnd);
    ShowFirsts->setChecked(s.ShowFirstLine);
    UseWinFS->setChecked(s.UseWinFS);
    framerate->setChecked(s.Framerate);
    TitleMouse->setChecked(s.TitleClickWait);
    AudioLatency->setValue(s.AudioLatency);
    ShrinkControls->setChecked(s.ShrinkPlaybackControls);

    ECEnable->setChecked(s.EnableControls);
    AutoLoad->setChecked(s.RemoteEnabled);
    // A saved port that is no longer listed falls back to the first port.
    const int port = Device->findText(QtText(s.EnablePort));
    Device->setCurrentIndex(port >= 0 ? port : 0);
    for (size_t i = 0; i < kExternalEventCount; ++i) {
        E[i]->setChecked(s.Enable[i]);
        D[i]->setText(QtText(s.SendData[i]));
    }

    LyricsEarly->setValue(s.Early);
    IMin->setValue(s.EndEarlyMin);
    IMax->setValue(s.EndEarlyMax);
    PixAdd->setValue(s.AddPixels);

    soundEffects_ = s.SoundEffects;
    FillSoundEffects();

    Language->clear();
    languageFiles_.clear();
    // ListLanguages also names the row of the language in use. languageFiles_ is kept parallel to
    // the rows so that SaveClick can find the file of the chosen row.
    const tLanguageList languages = ListLanguages(LanguagesFolder(), s.Language);
    for (const tLanguageRow &row : languages.Rows) {
        Language->addItem(QtText(row.Caption) + "  (" + QtText(row.Author) + ")");
        languageFiles_.push_back(row.FileName);
    }
    Language->setCurrentRow(languages.Selected);

    loading_ = false;
    // The enabling is worked out once more after loading, because some states have no signal of
    // their own that fires during load.
    UpdateEnabling();
}

void TPrefsFm::UpdateEnabling()
{
    const bool old = MultiLineOld->isChecked();
    const bool fresh = MultiLineNew->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(HorizAlign), static_cast<QWidget *>(VertAlign),
                       static_cast<QWidget *>(BlendToBg), static_cast<QWidget *>(HalfFontSize),
                       static_cast<QWidget *>(OldMethodText)})
        w->setEnabled(old);
    // The alignment labels are found through the form layout and follow their combo boxes.
    if (auto *form = qobject_cast<QFormLayout *>(HorizAlign->parentWidget()->layout()))
        for (QWidget *field : {static_cast<QWidget *>(HorizAlign), static_cast<QWidget *>(VertAlign)})
            if (QWidget *label = form->labelForField(field))
                label->setEnabled(old);
    for (QWidget *w : {static_cast<QWidget *>(NewMethodText), static_cast<QWidget *>(MultiLineTop),
                       static_cast<QWidget *>(PrevFade)})
        w->setEnabled(fresh);

    for (auto &[id, p] : PlayerPages) {
        const bool on = p.Enabled->isChecked();
        // Every direct child widget of a back-end page follows its enable box, except the box
        // itself and the notices. A name starting with "No" excludes NoExe and two of the notices,
        // and DSError is excluded by name.
        for (QObject *child : p.Page->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w != p.Enabled && !w->objectName().startsWith("No") &&
                                                         w != NoMediaPlayer && w != DSError && w != NoQuicktime)
                w->setEnabled(on);
    }
    // CDR was just set by the MCI page loop, so it is set again here: it is live only when MCI is
    // on and plays CDs.
    CDR->setEnabled(PlayerPages[kPlayerMCI].Enabled->isChecked() && PlayerPages[kPlayerMCI].PlayCDs->isChecked());
    const bool exeFound = !WEXE->text().isEmpty() && QFileInfo(WEXE->text()).isFile();
    NoExe->setVisible(!exeFound);
    // The warning is hidden when the path names an existing file. It is red when Winamp is
    // switched on and maroon otherwise.
    NoExe->setStyleSheet(PlayerPages[kPlayerWinamp].Enabled->isChecked() ? "color: red;" : "color: maroon;");

    const bool full = FullScreenPlayback->isChecked();
    // Every widget in the fullscreen group except its check box follows that check box.
    for (QObject *child : FullScreenPlayback->parentWidget()->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w != FullScreenPlayback)
            w->setEnabled(full);

    // The message and its Test button are live only while the event's box is checked.
    for (size_t i = 0; i < kExternalEventCount; ++i) {
        D[i]->setEnabled(E[i]->isChecked());
        T[i]->setEnabled(E[i]->isChecked());
    }
}

void TPrefsFm::SaveControls()
{
    tSettingsClass &s = settings_;
    // The monitor names come from the working copies, not from the boxes, so a missing monitor's
    // name survives (see RefreshMonitorBoxes).
    s.PlayMon = playMon_;
    s.CtrlMon = ctrlMon_;

    s.TimingsEditorFont.Size = FontSize->value();
    // The index of the checked radio is the mode stored. A group always has one checked after
    // LoadControls.
    for (int i = 0; i < 4; ++i)
        if (DevMode[static_cast<size_t>(i)]->isChecked())
            s.GraphicsMode = i;

    s.Bounce = BCount->value();
    // Text that is no number, such as a blank mask, leaves the old height in place.
    if (const auto height = BounceHeightFromText(BounceHeight->text().toStdString()))
        s.BounceHeightinPercent = *height;
    s.TrueBounce = TBounce->isChecked();
    s.MinTimePlay = TimeAvail->GetTime();
    s.LeadIN = Lin->GetTime();
    s.LeadOut = Lout->GetTime();
    s.ScrollTime = Sconscoff->GetTime();
    s.NiceWordwrap = UNR->isChecked();
    s.R2LReading = r2ld->isChecked();
    s.UseMultibyte = MultiByte->isChecked();
    s.AltDrawingMode = AltDrawing->isChecked();

    // With none of the three checked the mode is Off, and MultiLineFlagsOf turns the mode back
    // into the two stored flags.
    const tMultiLineMode mode = MultiLineOld->isChecked()   ? tMultiLineMode::Old
                                : MultiLineNew->isChecked() ? tMultiLineMode::New
                                                            : tMultiLineMode::Off;
    const tMultiLineFlags flags = MultiLineFlagsOf(mode);
    s.MultiLineDisplay = flags.MultiLineDisplay;
    s.PreviewEnabled = flags.PreviewEnabled;
    s.PrevAlign = HorizAlign->currentIndex();
    s.PrevDefPos = VertAlign->currentIndex() == 1;
    s.BlendBG = BlendToBg->isChecked();
    s.HalfSize = HalfFontSize->isChecked();
    s.FLTL = MultiLineTop->isChecked();
    s.FadeinPreview = PrevFade->isChecked();

    s.Priority = Pri->value();
    s.Mode = LoPri->isChecked();

    s.Player2Order = order_;
    // The drive letter is taken from the row chosen. No row, or no drives, saves an empty setting.
    s.DefaultCDROM = CDDriveOfRow(cdRoots_, UseDrive->currentIndex());
    for (auto &[id, p] : PlayerPages) {
        // Every back end with a page gets an entry, created when it is missing, so entries loaded
        // from defaults are stored from now on.
        tBackEndSettings &b = s.BackEnds[id];
        std::vector<std::string> list;
        for (int i = 0; i < p.Extensions->count(); ++i)
            list.push_back(p.Extensions->item(i)->text().toStdString());
        b.Extensions = JoinPipeList(list);
        // Extensions are saved in the list's order, joined into one pipe-separated string.
        b.Enabled = p.Enabled->isChecked();
        if (p.PlayCDs)
            b.PlayCDs = p.PlayCDs->isChecked();
    }
    s.CDReject = CDR->isChecked();
    s.WMPForce = WMPForceOfRow(wmpVersion->currentIndex());
    s.WinampEXE = PathOf(WEXE->text());
    s.VocoraDoesTimings = WATweek->isChecked();
    s.SoundFont = PathOf(SoundFont->text());

    s.FullScreen = FullScreenPlayback->isChecked();
    s.BgScreenFileName = PathOf(BGBMP->text());
    // Neither Tile nor Stretch checked means Centre.
    s.ScreenStretchMode = BGTile->isChecked() ? kBgTile : BGStr->isChecked() ? kBgStretch : kBgCentre;
    s.BgMaintainAspect = MaintainBGAspect->isChecked();
    s.HideTaskbar = HideTask->isChecked();
    s.SkipBlankLines = SkipTimes->isChecked();
    s.DelayWait = DW->isChecked();
    s.RemoveLyricsAtSongEnd = RL->isChecked();
    s.ShowFirstLine = ShowFirsts->isChecked();
    s.UseWinFS = UseWinFS->isChecked();
    s.Framerate = framerate->isChecked();
    s.TitleClickWait = TitleMouse->isChecked();
    s.AudioLatency = AudioLatency->value();
    s.ShrinkPlaybackControls = ShrinkControls->isChecked();

    s.EnableControls = ECEnable->isChecked();
    s.RemoteEnabled = AutoLoad->isChecked();
    s.EnablePort = Device->currentText().toStdString();
    for (size_t i = 0; i < kExternalEventCount; ++i) {
        s.Enable[i] = E[i]->isChecked();
        // A message that is not hexadecimal of whole bytes is not kept.
        if (CheckHexMessage(D[i]->text().toStdString()) == tHexCheck::Ok)
            s.SendData[i] = D[i]->text().toStdString();
    }

    s.Early = LyricsEarly->value();
    s.EndEarlyMin = IMin->value();
    s.EndEarlyMax = IMax->value();
    s.AddPixels = PixAdd->value();

    // The working copy of the sound effects replaces the stored list only here.
    s.SoundEffects = soundEffects_;
}

void TPrefsFm::ResetClick()
{
    // Nothing changes unless the user answers OK.
    if (ShowMessageBox(Tr("Reset preferences to defaults? Are you sure?"), Tr("Reset to Defaults"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    // The defaults go into settings_ and are applied. The controls are then reloaded from them,
    // but the store keeps its values until Save.
    ResetSettingsToDefaults(store_, settings_);
    ApplySettings(settings_);
    LoadControls();
}

// Cancel goes through reject, so the Cancel button, Esc and the close button all restore the
// stored settings.
void TPrefsFm::CancelClick()
{
    reject();
}

void TPrefsFm::reject()
{
    // The store's values replace the font changes made at once (Esc and the
    // window's close button cancel too).
    LoadSettings(store_, settings_);
    ApplySettings(settings_);
    tSkinnedForm::reject();
}

void TPrefsFm::SaveClick()
{
    SaveControls();
    // A row with no matching file (none chosen) skips the language handling.
    const int row = Language->currentRow();
    if (row >= 0 && row < static_cast<int>(languageFiles_.size())) {
        const std::string chosen = LanguageOfFile(languageFiles_[static_cast<size_t>(row)]);
        // Only a different name counts as a change. "Deutsch" against "deutsch" is no change.
        if (LanguageChanged(chosen, settings_.Language)) {
            settings_.Language = chosen;
            // The new language is stored before the restart question, so it is in place whether or
            // not the program restarts now.
            SaveSettings(store_, settings_);
            if (ShowMessageBox(Tr("Language has been changed. Please restart Vocora for changes to take effect") +
                                   "\n\n" + Tr("Would you like to restart Vocora now?"),
                               "Vocora", MB_ICONINFORMATION | MB_OKCANCEL, this) == IDOK &&
                env_.RestartProgram()) {
                // After a restart has been asked for, the dialog closes without applying the
                // settings or reloading the language.
                accept();
                return;
            }
        }
    }
    // Stores again, which also covers a declined or failed restart. The language was already saved
    // in that case.
    SaveSettings(store_, settings_);
    // The windows keep the language they were made in until the next start.
    const std::string speaking = ProgramLanguage();
    ApplySettings(settings_);
    SetProgramLanguage(speaking);
    vocora::LoadLanguage();
    accept();
}

} // namespace vocora
