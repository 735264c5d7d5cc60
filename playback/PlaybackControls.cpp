/*
 * The controls window: it shows song details, progress, tempo and key, plus a row of command
 * buttons, in one of two fixed layouts chosen by the ShrinkPlaybackControls option. FormCreate
 * builds every widget once. LayOut then sizes and places them for the current layout and applies
 * that layout's style sheet; it runs again on each non-spontaneous show and whenever Shrink
 * toggles the option. The playback window drives the window through ShowState, SetProgress and the
 * other setters. Clicks and every key press go back through OnCommand and OnKey, and nothing is
 * sent while those are unset.
 */
#include "playback/PlaybackControls.h"

#include "ui/ScreenMonitors.h"
#include "ui/HelpDisplay.h"
#include "playback/PlaybackOptions.h"
#include "services/MonitorList.h"
#include "services/SettingsStore.h"
#include "ui/TranslateForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace vocora {
namespace {

// The full layout's fixed size.
constexpr int kFullWidth = 580;
constexpr int kFullHeight = 453;
// Where the full layout puts its parts.
constexpr QPoint kFullInfoPanel(45, 153);
constexpr QPoint kTempoInPanel(38, 87);
constexpr int kTempoPanelWidth = 227;
constexpr int kSlowerLeft = 112;
constexpr int kFasterLeft = 168;
constexpr QPoint kKeyInPanel(273, 87);
constexpr int kKeyPanelWidth = 172;
// Where the key's value stands when its caption is short.
constexpr int kKeyValueLeft = 38;
constexpr QPoint kFullStatus(182, 88);
constexpr int kFullButtonRow = 35;
// The shrunk layout's.
constexpr QPoint kShrunkStatus(182, 78);
constexpr int kShrunkStatusWidth = 270;
constexpr QPoint kShrunkInfoPanel(100, 135);
constexpr int kShrunkMargin = 25;
constexpr QPoint kShrunkTempo(100, 105);
constexpr int kShrunkButtonRow = 105;

constexpr int kImageSize = 24;
// The row of skip, exit, start and rewind: the gap between them, and the
// room round a caption.
constexpr int kButtonGap = 4;
constexpr int kButtonTextPadding = 14;

const char *const kHelpPage = "playback.html";

const char *const kFullStyle =
    "QLabel { color: #e8e8ff; }"
    "#StatusText { color: #ffd866; }"
    "#InfoPanel { background: #dde7f3; border: 1px solid #8da2c4; border-radius: 10px; }"
    "#InfoPanel QLabel, #ControlsPanel QLabel, #KeyPanel QLabel { color: #13235a; }"
    "#Ctrls QLabel { color: #2c3c70; }"
    "QToolButton { background: #3a4296; color: #e8e8ff; border: 1px solid #6a72c6; border-radius: 8px; }"
    "QToolButton:hover { background: #5560c0; }"
    "QToolButton:pressed { background: #22286e; }"
    "QToolButton:disabled { background: #262a5a; border-color: #363a70; }";

const char *const kShrunkStyle =
    "QLabel { color: #13235a; }"
    "#StatusText { color: #0a1a5a; }"
    "#InfoPanel { background: rgba(255, 255, 255, 90); border: 1px solid #7f97bd; border-radius: 8px; }"
    "QToolButton { background: #3a4296; color: #e8e8ff; border: 1px solid #6a72c6; border-radius: 6px; }"
    "QToolButton:hover { background: #5560c0; }"
    "QToolButton:pressed { background: #22286e; }";

// The start button's caption by state; nullptr where the button is hidden.
const char *RunnCaption(int state)
{
    // The states without a caption are the ones where RunnCommand answers -1, so a hidden button
    // can never send a command.
    switch (state) {
    case 1:
    case 4:
        return "Start";
    case 5:
    case 6:
        return "Pause";
    case 7:
        return "Next";
    case kPausedState:
        return "Play";
    default:
        return nullptr;
    }
}

// What the start button asks of the playback window in each state; -1 nothing.
int RunnCommand(int state)
{
    switch (state) {
    case 1:
    case 4:
        return kCommandContinue;
    case 5:
    case 6:
        return kCommandPause;
    case 7:
        return kCommandNextLine;
    case kPausedState:
        return kCommandPlay;
    default:
        return -1;
    }
}

// Asked only for states that have a caption; the default covers 1, 4 and the paused state.
QStyle::StandardPixmap RunnIcon(int state)
{
    switch (state) {
    case 5:
    case 6:
        return QStyle::SP_MediaPause;
    case 7:
        return QStyle::SP_ArrowDown;
    default:
        return QStyle::SP_MediaPlay;
    }
}

QString TimePart(int32_t ms)
{
    // Negative times show as 0:00.
    ms = std::max<int32_t>(ms, 0);
    const int seconds = ms / 1000 % 60;
    // Minutes wrap at 100, keeping two digits. For example, 125000 ms gives "2:05", padded to
    // "02:05", while 6000000 ms (100 minutes) shows "00:00".
    const int minutes = ms / 60000 % 100;
    return (QString::number(minutes) + ":" + QString("%1").arg(seconds, 2, 10, QChar('0'))).rightJustified(5, '0');
}

// The "SHRINK" and "GROW" images (our artwork): four arrows pointing to the
// middle, or out to the corners, in a light frame.
QPixmap ShrinkImage(bool grow)
{
    QPixmap image(kImageSize, kImageSize);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xFF), 1));
    p.drawRoundedRect(QRectF(1.5, 1.5, kImageSize - 3, kImageSize - 3), 3, 3);
    p.setPen(QPen(QColor(0xFF, 0xD8, 0x66), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF mid(kImageSize / 2.0, kImageSize / 2.0);
    for (const QPointF corner : {QPointF(5, 5), QPointF(kImageSize - 5, 5), QPointF(5, kImageSize - 5),
                                 QPointF(kImageSize - 5, kImageSize - 5)}) {
        // The inner end lies 30% of the way from the middle to the corner: for corner (5, 5) and
        // middle (12, 12) it is (9.9, 9.9).
        const QPointF inner = mid + (corner - mid) * 0.3;
        const QPointF from = grow ? inner : corner;
        const QPointF to = grow ? corner : inner;
        p.drawLine(from, to);
        // The head: two short strokes back along the arrow's axes.
        const QPointF back = (from - to) * 0.5;
        p.drawLine(to, to + QPointF(back.x(), 0));
        p.drawLine(to, to + QPointF(0, back.y()));
    }
    return image;
}

} // namespace

// For example, 65000 and 3723000 give "01:05/62:03".
QString PlaybackTimeText(int32_t positionMs, int32_t lengthMs)
{
    return TimePart(positionMs) + "/" + TimePart(lengthMs);
}

TPlaybackControls::TPlaybackControls(QWidget *parent) : tFullSkinnedForm(parent, Qt::Window)
{
    // A window of two fixed layouts whose controls stand where the layouts
    // put them: no grips, no frame margins, the close gadget only.
    SetResizable(false);
    SetSkinMargins(QMargins());
    SetGadgets(kCloseGadget);
    FormCreate();
}

QToolButton *TPlaybackControls::MakeButton(const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setFont(font());
    button->setText(caption);
    button->setToolTip(hint);
    // Keys belong to the window: a focused button would take Space and Enter.
    button->setFocusPolicy(Qt::NoFocus);
    // Buttons without a caption show only their icon; captioned ones put the text under it until a
    // layout changes that.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    return button;
}

QLabel *TPlaybackControls::MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Set on each: under the window's style sheet a child does not inherit it.
    label->setFont(font());
    return label;
}

void TPlaybackControls::FormCreate()
{
    setObjectName("PlaybackControls");
    setWindowTitle("Vocora Playback Controls");
    setFocusPolicy(Qt::StrongFocus);
    QFont small = font();
    small.setFamily("Arial");
    small.setPixelSize(11);
    setFont(small);

    StatusText = MakeLabel(this, "StatusText", "Starting Playback System...");
    StatusText->setWordWrap(true);
    QFont statusFont = small;
    statusFont.setPixelSize(13);
    statusFont.setBold(true);
    StatusText->setFont(statusFont);

    auto *info = new QFrame(this);
    info->setObjectName("InfoPanel");
    InfoPanel = info;
    const char *const captionTexts[] = {"Album Name:", "Artist:", "Song Name:", "Year:", "Player:"};
    const char *const captionNames[] = {"AlbumCaption", "ArtistCaption", "SongCaption", "YearCaption", "PlayerCaption"};
    QLabel **values[] = {&AlbumName, &ArtistName, &SongName, &SongYear, &SongPlayer};
    const char *const valueNames[] = {"AlbumName", "ArtistName", "SongName", "SongYear", "SongPlayer"};
    QFont bold = small;
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        // The four arrays above run in step, one row per index; adding a row means changing all of
        // them, the five-row loops here and in PlaceDetails.
        captions_[i] = MakeLabel(InfoPanel, captionNames[i], captionTexts[i]);
        captions_[i]->setFont(bold);
        *values[i] = MakeLabel(InfoPanel, valueNames[i], QString());
    }
    progressCaption_ = MakeLabel(InfoPanel, "ProgressCaption", "Playback Progress:");
    progressCaption_->setFont(bold);
    Time = MakeLabel(InfoPanel, "Time", PlaybackTimeText(0, 0));
    Time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Progress = new QProgressBar(InfoPanel);
    Progress->setObjectName("Progress");
    Progress->setTextVisible(false);
    // Gives the bar a non-empty range from the start, the same rule SetLineProgress keeps.
    Progress->setRange(0, 1);
    Progress->setValue(0);

    // The key legend.
    Ctrls = new QWidget(InfoPanel);
    Ctrls->setObjectName("Ctrls");
    auto *legend = new QGridLayout(Ctrls);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setHorizontalSpacing(8);
    legend->setVerticalSpacing(0);
    static const char *const keys[][2] = {{"Enter:", "Play/Pause/Continue"},
                                          {"Escape:", "End Presentation"},
                                          {"Space Bar:", "Skip Song (Batch Play)"},
                                          {"Arrow Left:", "Rewind Song"},
                                          {"Arrow Up/Down:", "Speed up/down."}};
    for (int i = 0; i < 5; ++i) {
        // Legend labels have no object name; their colours come from selectors on their ancestors
        // in the full style sheet.
        QLabel *key = MakeLabel(Ctrls, "", keys[i][0]);
        key->setFont(bold);
        legend->addWidget(key, i, 0);
        legend->addWidget(MakeLabel(Ctrls, "", keys[i][1]), i, 1);
    }
    legend->setColumnStretch(1, 1);

    // The tempo: a child of the window so that the shrunk layout can put its
    // buttons above the information panel.
    ControlsPanel = new QWidget(this);
    ControlsPanel->setObjectName("ControlsPanel");
    tempoCaption_ = MakeLabel(ControlsPanel, "TempoCaption", "Tempo:");
    tempoCaption_->setFont(bold);
    Sp = MakeLabel(ControlsPanel, "Sp", "0%");
    Slower = MakeButton("Slower", QString(), "Slower");
    Faster = MakeButton("Faster", QString(), "Faster");
    // MakeButton parents them to the window; they move to ControlsPanel so they are placed in its
    // coordinates and hidden with it.
    Slower->setParent(ControlsPanel);
    Faster->setParent(ControlsPanel);
    Slower->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Faster->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));

    // The key, beside the tempo: hidden until a back end that can change it
    // plays.
    KeyPanel = new QWidget(this);
    KeyPanel->setObjectName("KeyPanel");
    keyCaption_ = MakeLabel(KeyPanel, "KeyCaption", "Key:");
    keyCaption_->setFont(bold);
    KeyValue = MakeLabel(KeyPanel, "KeyValue", "0");
    KeyDown = MakeButton("KeyDown", QString::fromUtf8("\u266D"), "Key down a semitone (Page Down)");
    KeyUp = MakeButton("KeyUp", QString::fromUtf8("\u266F"), "Key up a semitone (Page Up)");
    QFont signs = font();
    signs.setPixelSize(18);
    signs.setBold(true);
    for (QToolButton *button : {KeyDown, KeyUp}) {
        button->setParent(KeyPanel);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(signs);
    }
    KeyPanel->hide();

    Skipbutton = MakeButton("Skipbutton", "Skip", QString());
    Skipbutton->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    Abort = MakeButton("Abort", QString(), "Click to exit playback");
    Abort->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    Runn = MakeButton("Runn", "Start", QString());
    Runn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Rewind = MakeButton("Rewind", QString(), "Rewind Song");
    Rewind->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    Shrink = MakeButton("Shrink", QString(), QString());
    Shrink->setIconSize(QSize(kImageSize, kImageSize));
    // Checked once: the help button's hint and enabled state stay fixed for the window's life.
    const bool haveHelp = HelpPageExists(kHelpPage);
    HelpButton = MakeButton("HelpButton", QString(),
                            haveHelp ? "Click here for On-Line Help..." : "Help is not available in this build");
    HelpButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    HelpButton->setEnabled(haveHelp);
    Tagline = MakeLabel(this, "Tagline", "Karaoke Made Easy");
    Tagline->setAlignment(Qt::AlignCenter);

    connect(Runn, &QToolButton::clicked, this, &TPlaybackControls::RunnClicked);
    connect(Rewind, &QToolButton::clicked, this, [this] { Send(kCommandRewind); });
    connect(Slower, &QToolButton::clicked, this, [this] { Send(kCommandSlower); });
    connect(Faster, &QToolButton::clicked, this, [this] { Send(kCommandFaster); });
    connect(KeyDown, &QToolButton::clicked, this, [this] { Send(kCommandKeyDown); });
    connect(KeyUp, &QToolButton::clicked, this, [this] { Send(kCommandKeyUp); });
    // skipUsed_ keeps the button hidden on later shows as well, so the button offers a skip only
    // once per window.
    connect(Skipbutton, &QToolButton::clicked, this, [this] {
        if (!OnCommand)
            return;
        skipUsed_ = true;
        Skipbutton->hide();
        Send(kCommandSkip);
    });
    // Hiding Abort also tells closeEvent that Stop has already been sent, so closing afterwards
    // sends no second one.
    connect(Abort, &QToolButton::clicked, this, [this] {
        if (!OnCommand)
            return;
        Abort->hide();
        Send(kCommandStop);
    });
    connect(Shrink, &QToolButton::clicked, this, &TPlaybackControls::ShrinkClicked);
    connect(HelpButton, &QToolButton::clicked, this, [this] { ShowHelpTopic(this, {}, kHelpPage); });

    // State 0 (the screen appearing) shows neither the start nor the rewind button.
    Runn->hide();
    Rewind->hide();
    Skipbutton->hide();
    TranslateForm(this);
    // The first layout is done here; showEvent runs it again so it follows the option at the
    // moment of showing.
    LayOut();
}

void TPlaybackControls::PlaceDetails(int left, int top, int captionWidth, int valueWidth, int rowHeight)
{
    QLabel *const values[] = {AlbumName, ArtistName, SongName, SongYear, SongPlayer};
    for (int i = 0; i < 5; ++i) {
        // With the full layout's top of 10 and row height of 15, the rows start at 10, 25, 40, 55
        // and 70.
        const int y = top + i * rowHeight;
        captions_[i]->setGeometry(left, y, captionWidth, rowHeight);
        values[i]->setGeometry(left + captionWidth + 4, y, valueWidth, rowHeight);
    }
}

void TPlaybackControls::PlaceButtonRow(QPoint start, int height, const std::array<int, 4> &designWidths)
{
    // Skip and the start button are as wide as their captions need (the
    // start button's widest, as it changes with the state), at least their
    // designed widths; 4 pixels between neighbours.
    const QFontMetrics metrics(Runn->font());
    auto need = [&](const QToolButton *button, const QStringList &captions) {
        int text = 0;
        for (const QString &caption : captions)
            text = std::max(text, metrics.horizontalAdvance(caption));
        const bool beside = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        // For example, a 40-pixel caption beside a 16-pixel icon needs 40 + 14 + 16 + 4 = 74, less
        // than the shrunk layout's 76 for Runn, so 76 is kept.
        return text + kButtonTextPadding + (beside ? button->iconSize().width() + 4 : 0);
    };
    QStringList runCaptions;
    // Every translated caption Runn can show is measured, so its width stays the same as the state
    // changes.
    for (int state : {1, 5, 7, kPausedState})
        runCaptions << Tr(RunnCaption(state));
    const int widths[] = {std::max(designWidths[0], need(Skipbutton, {Skipbutton->text()})), designWidths[1],
                          std::max(designWidths[2], need(Runn, runCaptions)), designWidths[3]};
    QToolButton *const row[] = {Skipbutton, Abort, Runn, Rewind};
    int x = start.x();
    for (int i = 0; i < 4; ++i) {
        row[i]->setGeometry(x, start.y(), widths[i], height);
        // In the full layout with the designed widths, the buttons start at 182, 250, 302 and 370,
        // ending at 434, before Shrink at 470.
        x += widths[i] + kButtonGap;
    }
}

void TPlaybackControls::LayOutFull()
{
    setFixedSize(kFullWidth, kFullHeight);
    const int w = kFullWidth;
    const int h = kFullHeight;

    for (QToolButton *b : {Skipbutton, Runn})
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QToolButton *b : {Skipbutton, Abort, Runn, Rewind})
        b->setIconSize(QSize(22, 22));
    PlaceButtonRow(QPoint(182, kFullButtonRow), 48, {64, 48, 64, 48});
    Shrink->setGeometry(470, kFullButtonRow, 32, 32);
    HelpButton->setGeometry(506, kFullButtonRow, 32, 32);
    HelpButton->show();
    // From the top: the frame's line runs under the status text.
    StatusText->setGeometry(kFullStatus.x(), kFullStatus.y(), w - 233, 56);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // 580 - 94 = 486 pixels wide, which leaves 486 - 112 = 374 for each value.
    const int panelWidth = w - 94;
    InfoPanel->setGeometry(kFullInfoPanel.x(), kFullInfoPanel.y(), panelWidth, h - 200);
    PlaceDetails(12, 10, 84, panelWidth - 112, 15);
    progressCaption_->setGeometry(12, 124, 200, 16);
    Time->setGeometry(panelWidth - 112, 124, 100, 16);
    Progress->setGeometry(12, 142, panelWidth - 24, 16);
    Ctrls->setGeometry(12, 168, panelWidth - 24, 78);
    Ctrls->show();

    // The offset is added to InfoPanel's origin because ControlsPanel is a child of the window: it
    // lands at (83, 240), and raise keeps it drawn over the panel.
    ControlsPanel->setGeometry(QRect(kFullInfoPanel + kTempoInPanel, QSize(kTempoPanelWidth, 30)));
    tempoCaption_->setGeometry(0, 0, 50, 30);
    Sp->setGeometry(52, 0, 56, 30);
    tempoCaption_->show();
    Sp->show();
    Slower->setGeometry(kSlowerLeft, 2, 48, 26);
    Faster->setGeometry(kFasterLeft, 2, 48, 26);
    ControlsPanel->raise();
    // The caption as wide as its (translated) text and a space, so that the
    // value never runs into it.
    const QFontMetrics keyMetrics(keyCaption_->font());
    // For example, a caption plus space measuring 50 pixels puts the value at 50, makes the panel
    // 50 + 172 - 38 = 184 wide and puts the buttons at 82 and 136.
    const int keyValueLeft = std::max(kKeyValueLeft, keyMetrics.horizontalAdvance(keyCaption_->text() + ' '));
    KeyPanel->setGeometry(QRect(kFullInfoPanel + kKeyInPanel, QSize(keyValueLeft + kKeyPanelWidth - kKeyValueLeft, 30)));
    keyCaption_->setGeometry(0, 0, keyValueLeft, 30);
    KeyValue->setGeometry(keyValueLeft, 0, 30, 30);
    KeyDown->setGeometry(keyValueLeft + 32, 2, 48, 26);
    KeyUp->setGeometry(keyValueLeft + 86, 2, 48, 26);
    // keysShown_ keeps ShowKeyControls's choice, so returning from the shrunk layout brings the
    // key panel back only if a back end asked for it.
    KeyPanel->setVisible(keysShown_);
    KeyPanel->raise();

    Tagline->setGeometry(kFullInfoPanel.x(), h - 40, panelWidth, 22);
    Tagline->show();
    SetBubble(false);
    setStyleSheet(kFullStyle);
}

void TPlaybackControls::LayOutShrunk()
{
    const QSize size = kBubbleWindowSize;
    setFixedSize(size);

    StatusText->setGeometry(kShrunkStatus.x(), kShrunkStatus.y(), kShrunkStatusWidth, 26);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The tempo buttons side by side, without their labels.
    ControlsPanel->setGeometry(QRect(kShrunkTempo, QSize(56, 26)));
    tempoCaption_->hide();
    Sp->hide();
    Slower->setGeometry(0, 0, 26, 26);
    Faster->setGeometry(28, 0, 26, 26);
    // No room for the key: its keys still work.
    KeyPanel->hide();

    for (QToolButton *b : {Skipbutton, Runn})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QToolButton *b : {Skipbutton, Abort, Runn, Rewind})
        b->setIconSize(QSize(16, 16));
    PlaceButtonRow(QPoint(164, kShrunkButtonRow), 26, {60, 28, 76, 28});
    Shrink->setGeometry(424, kShrunkButtonRow, 26, 26);
    HelpButton->hide();
    Ctrls->hide();
    Tagline->hide();

    // The information panel runs to kShrunkMargin from the right and bottom edges.
    const int panelWidth = size.width() - kShrunkMargin - kShrunkInfoPanel.x();
    InfoPanel->setGeometry(kShrunkInfoPanel.x(), kShrunkInfoPanel.y(), panelWidth,
                           size.height() - kShrunkMargin - kShrunkInfoPanel.y());
    PlaceDetails(6, 4, 74, panelWidth - 92, 14);
    progressCaption_->setGeometry(6, 78, 150, 14);
    Time->setGeometry(panelWidth - 110, 78, 104, 14);
    Progress->setGeometry(6, 96, panelWidth - 12, 14);
    SetBubble(true);
    setStyleSheet(kShrunkStyle);
}

void TPlaybackControls::LayOut()
{
    // The layout follows the stored option, so ShrinkClicked only has to flip the option and call
    // LayOut.
    shrunk_ = PlaybackOptions().ShrinkPlaybackControls;
    if (shrunk_)
        LayOutShrunk();
    else
        LayOutFull();
    // Shrunk shows the outward arrows, so the button always offers the other layout.
    Shrink->setIcon(ShrinkImage(shrunk_));
    update();
    // Placed last, after the layout has set the window's fixed size.
    PlaceOnControlMonitor();
}

void TPlaybackControls::PlaceOnControlMonitor()
{
    MonitorList().RefreshSlots();
    CentreOnSlot(this, kControlSlot);
}

void TPlaybackControls::SetStatus(const QString &text)
{
    StatusText->setText(text);
    // repaint draws at once rather than on the next event loop pass, so a status set before a long
    // step is shown during it.
    StatusText->repaint();
}

void TPlaybackControls::ShowState(int state)
{
    shownState_ = state;
    // Rewind is offered only in state 6 and while paused.
    Rewind->setVisible(state == 6 || state == kPausedState);
    const char *caption = RunnCaption(state);
    Runn->setVisible(caption != nullptr);
    if (caption) {
        Runn->setText(Tr(caption));
        Runn->setIcon(style()->standardIcon(RunnIcon(state)));
    }
}

void TPlaybackControls::RunnClicked()
{
    // Uses the last state shown, so a click does what the visible caption says.
    const int command = RunnCommand(shownState_);
    if (command >= 0)
        Send(command);
}

void TPlaybackControls::ShrinkClicked()
{
    tPlaybackOptions &options = PlaybackOptions();
    options.ShrinkPlaybackControls = !options.ShrinkPlaybackControls;
    // The choice is kept at once, not only when the run ends.
    SavePlaybackOptions();
    LayOut();
}

void TPlaybackControls::Send(int command)
{
    if (OnCommand)
        OnCommand(command);
}

void TPlaybackControls::SetSongDetails(const QString &album, const QString &artist, const QString &songName,
                                       const QString &year)
{
    AlbumName->setText(album);
    ArtistName->setText(artist);
    SongName->setText(songName);
    SongYear->setText(year);
}

void TPlaybackControls::SetPlayerName(const QString &text)
{
    SongPlayer->setText(text);
}

void TPlaybackControls::SetReadingOrder(bool rightToLeft)
{
    for (QLabel *label : {AlbumName, ArtistName, SongName, SongYear})
        label->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TPlaybackControls::SetProgress(int32_t positionMs, int32_t lengthMs)
{
    SetLineProgress(positionMs, lengthMs);
    const QString text = PlaybackTimeText(positionMs, lengthMs);
    // Skips relabelling on progress ticks that do not change the shown second.
    if (Time->text() != text)
        Time->setText(text);
}

void TPlaybackControls::SetLineProgress(int32_t position, int32_t count)
{
    // An empty range would turn the bar into a busy indicator.
    const int32_t maximum = std::max<int32_t>(count, 1);
    if (Progress->maximum() != maximum)
        Progress->setRange(0, maximum);
    // For example, position 500 with count 0 gives a range of 0..1 and a value of 1.
    Progress->setValue(std::clamp<int32_t>(position, 0, maximum));
}

void TPlaybackControls::SetTempoText(const QString &text)
{
    Sp->setText(text);
}

void TPlaybackControls::SetKeyText(const QString &text)
{
    KeyValue->setText(text);
}

void TPlaybackControls::ShowKeyControls(bool show)
{
    keysShown_ = show;
    // The shrunk layout never shows the key panel; the flag is kept for the full layout.
    KeyPanel->setVisible(show && !shrunk_);
}

void TPlaybackControls::ShowTempoControls(bool show)
{
    Slower->setVisible(show);
    Faster->setVisible(show);
}

bool TPlaybackControls::event(QEvent *event)
{
    // Every key, Tab included, is the playback window's.
    if (event->type() == QEvent::KeyPress) {
        if (OnKey)
            OnKey(static_cast<QKeyEvent *>(event));
        // A key is consumed whether or not OnKey is set, so it never reaches default handling and
        // Tab moves no focus.
        return true;
    }
    return tFullSkinnedForm::event(event);
}

void TPlaybackControls::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    // A show from the window system, such as a restore, keeps the layout and the skip button as
    // they are.
    if (event->spontaneous())
        return;
    LayOut();
    // AllowSkip is read at each show, and a skip already used keeps the button hidden.
    Skipbutton->setVisible(AllowSkip && !skipUsed_);
}

void TPlaybackControls::closeEvent(QCloseEvent *event)
{
    // Only the user closes a window on the screen; closing one that never
    // came up (the controls share the playback monitor) stops nothing.
    if (isVisible() && !Abort->isHidden())
        Send(kCommandStop);
    // The close is always accepted, whether or not Stop was sent.
    event->accept();
}

// The controls move by a press anywhere on their background, the frame's
// pieces or not.
void TPlaybackControls::mousePressEvent(QMouseEvent *event)
{
    DragWindow(event);
}

} // namespace vocora
