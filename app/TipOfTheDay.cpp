/*
 * Builds and runs the tip-of-the-day dialog, a frameless bubble-shaped form. The constructor lays
 * out fixed-position widgets and copies the visible tips into a hidden list. It then reads the
 * check box state and the saved tip index from the settings record and shows the first tip. Each
 * "Next Tip" press moves `tag_` along through `TipToShow`, wrapping at the end. The destructor
 * writes the check box and `tag_` back into the same record and saves it, so the next run starts
 * at the following tip.
 */
#include "app/TipOfTheDay.h"

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "services/ProgramInfo.h"
#include "ui/Link.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace vocora {
namespace {

// The form's fixed client size; every child geometry below is an absolute position inside it.
constexpr int kClientWidth = 478;
constexpr int kClientHeight = 275;

// Windows colours are 0x00BBGGRR.
constexpr QRgb kFormColour = qRgb(0xC7, 0xE0, 0xF6);  // 16179399
constexpr QRgb kPanelColour = qRgb(0xA7, 0xC0, 0xD6); // 14074023

// Makes the bold navy Arial labels used on the bubbles. The size is set in pixels, not points, so
// the fixed layout keeps its proportions on any screen DPI.
QLabel *NavyLabel(QWidget *parent, const QString &text, int pixels)
{
    auto *label = new QLabel(text, parent);
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: navy; background: transparent;");
    // A press on a label drags the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// A function-local static, built once on first call and shared by every dialog. Its order is the
// order the tips are shown in, and the last two entries are meant to come last.
const std::vector<std::string> &TipTexts()
{
    static const std::vector<std::string> tips = {
        "you can use more than one monitor with Vocora",
        "you can change the picture in the bottom right corner of the screen when using play karaoke",
        "you can put a border around lyrics from the effects section in the karaoke editor",
        "you can change many playback options from Preferences",
        "you can exchange files at the Vocora weblounge (see About/Internet Links)",
        "you can make words light up by setting the selected colour of a word to a brighter colour and choosing "
        "\"highlight current word\" as the effect from the effects section in the karaoke editor",
        "a faded/gradient background adds mood to the karaoke",
        "you can play videos back full-screen",
        "you can drop files into either batch play option to add them to the list",
        "you can add a slide show to your karaoke from the slide show section in the karaoke editor",
        "you can put a shadow behind the lyrics from the effects section in the karaoke editor",
        "you can attempt to remove the vocals from wave files by using the Voice Supressor",
        "you can change the title effect from the effects section in the karaoke editor",
        "you can set up many templates to save you from having to change all the settings each time",
        "you can improve the performance of timings by when there's a blank line, record it and click the 2nd check "
        "box",
        "you can put your own bouncing ball animations in if you choose \"spinning ball\" mode",
        "you can change the way the lyrics are shown to the music from the effects section in the karaoke editor",
        "you can click properties (on pop-up menu) on a file in explorer to find out info about a .VRD file",
        "you can enable right to left reading playback from the advanced options section in the karaoke editor",
        "you can search for lyrics on the internet",
        "you can fade in and fade out the title on an karaoke",
        "you can add transition effects to slide shows",
        "you can drop files onto the main menu screen to play a file",
        "you can add animations to play when there are no lyrics (from the effects section in the karaoke editor)",
        "if you get another copy of a song that the timings don't line up with you can offset all the lyrics from "
        "advanced options section in the karaoke editor",
        "you can find Vocora files by album, artist, song name or lyrics when using Vocora Find File",
        "you can stop these annoying tips appearing by un-checking the box marked \"Show Tips on Startup\"",
        "this is the last tip. You can stop these tips appearing by un-checking the box marked \"Show Tips on "
        "Startup\"",
    };
    return tips;
}

// Maps a stored tag to a valid index. With the 28 tips, tag 5 gives 5 and tag 28 gives 0, which
// wraps after the last tip. Tag -1 gives 27. An empty list gives 0, which callers must check
// before indexing.
int TipToShow(int tag, int count)
{
    if (count <= 0)
        return 0;
    if (tag < 0)
        return count - 1;
    if (tag >= count)
        return 0;
    return tag;
}

// The settings record and store are held by reference, so both must outlive the dialog, whose
// destructor writes to them.
Ttip::Ttip(tSettingsStore &store, tSettingsClass &settings, QWidget *parent)
    : tXPForm(parent, Qt::Dialog | Qt::FramelessWindowHint), store_(store), settings_(settings)
{
    setObjectName("tip");
    setWindowTitle("Vocora - Tip of the Day");
    setFixedSize(kClientWidth, kClientHeight);
    // The mask cuts the window to the bubble outline, so clicks outside the bubbles fall through
    // to whatever lies behind.
    setMask(BubbleWindowShape());

    // The small bubble: the welcome and the picture.
    auto *welcome = NavyLabel(this, "Welcome to Vocora", 16);
    welcome->setObjectName("Welcome");
    welcome->setGeometry(16, 24, 170, 44);
    welcome->setWordWrap(true);
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setGeometry(30, 74, 32, 32);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *caption = NavyLabel(this, "Tip of the Day", 12);
    caption->setGeometry(68, 80, 110, 20);

    // The big bubble: the panel with the tip, the check box and the buttons.
    auto *panel = new QWidget(this);
    panel->setObjectName("Panel");
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QString("#Panel { background: %1; border-radius: 10px; }").arg(QColor(kPanelColour).name()));
    panel->setGeometry(110, 112, 340, 110);
    // The panel and the labels ignore the mouse, so a press anywhere on them reaches the form's
    // own handlers and drags the window.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *know = NavyLabel(panel, "Did you know that...", 19);
    know->setGeometry(8, 4, 324, 26);
    TipTxt = NavyLabel(panel, QString(), 12);
    TipTxt->setObjectName("TipTxt");
    TipTxt->setWordWrap(true);
    TipTxt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TipTxt->setGeometry(8, 32, 324, 74);

    // The link is a child of the form rather than the panel, so its geometry is in form
    // coordinates.
    auto *link = new tLink(kMakerWebSite, "www.morvanesoftware.com", this);
    link->setObjectName("Link");
    link->setGeometry(204, 66, 250, 20);

    te = new QCheckBox("Show tips on startup", this);
    te->setObjectName("te");
    te->setToolTip("Check this box to make Vocora show this dialog when the program starts");
    te->setGeometry(94, 234, 172, 22);
    te->setStyleSheet("background: transparent;");
    Ok = new QPushButton("Next Tip", this);
    Ok->setObjectName("Ok");
    Ok->setToolTip("Click to see the next tip");
    Ok->setGeometry(268, 232, 96, 26);
    Cancel = new QPushButton("Close", this);
    Cancel->setObjectName("Cancel");
    Cancel->setToolTip("Click to close this dialog");
    Cancel->setGeometry(368, 232, 84, 26);
    // As the default button, Close is what Enter triggers.
    Cancel->setDefault(true);

    // The tips live in a hidden list so that `TranslateForm` can translate them with the rest of
    // the form. `ShowNextTip` reads its text from these items, not from `TipTexts`.
    Tips = new QListWidget(this);
    Tips->setObjectName("Tips");
    Tips->hide();
    for (const std::string &tip : TipTexts())
        Tips->addItem(QString::fromStdString(tip));

    connect(Ok, &QPushButton::clicked, this, &Ttip::ShowNextTip);
    connect(Cancel, &QPushButton::clicked, this, &tXPForm::accept);

    te->setChecked(settings_.TipsEnabled);
    tag_ = settings_.TipsIndex;
    // Translation runs before the first `ShowNextTip`, so the first tip shown is already
    // translated.
    TranslateForm(this);
    ShowNextTip();

    // Centres the dialog on its parent; without a parent the window system places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

Ttip::~Ttip()
{
    // Runs however the dialog closes. Saving here also passes through everything `SaveSettings`
    // does on each save.
    settings_.TipsEnabled = te->isChecked();
    settings_.TipsIndex = tag_;
    SaveSettings(store_, settings_);
}

void Ttip::ShowNextTip()
{
    // Shows the tip for the current tag and stores the index after it. A saved index of 27 shows
    // the last tip and stores 28, and the next press wraps to tip 0. The bounds check only matters
    // when the list is empty; then nothing is shown and the tag becomes 1.
    const int index = TipToShow(tag_, Tips->count());
    if (index < Tips->count())
        TipTxt->setText("..." + Tips->item(index)->text() + ".");
    tag_ = index + 1;
}

void Ttip::paintEvent(QPaintEvent *)
{
    // Fills the whole rectangle first; `PaintBubbleWindow` then draws the bubbles over it.
    QPainter p(this);
    p.fillRect(rect(), QColor(kFormColour));
    PaintBubbleWindow(p);
}

// Press, move and release feed `drag_`, which moves the frameless window; it has no title bar to
// drag.
void Ttip::mousePressEvent(QMouseEvent *event)
{
    drag_.Press(this, event);
}

void Ttip::mouseMoveEvent(QMouseEvent *event)
{
    drag_.Move(this, event);
}

void Ttip::mouseReleaseEvent(QMouseEvent *)
{
    drag_.Release();
}

} // namespace vocora
