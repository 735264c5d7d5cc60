/*
 * Builds the About dialog: a fixed-size window whose tabs show the version beside the animated
 * logo, the credits, a few links, the change history read from beside the program, and a table of
 * libraries with their licences. The credit and library tables are function-local statics built on
 * first use. CreditsText and HistoryText take the translating function as an argument, so they do
 * not depend on the dialog. The constructor lays out every page before it calls TranslateForm,
 * then fills the history, version and credits texts, and centres itself on the parent.
 */
#include "ui/AboutBox.h"

#include "services/ProgramInfo.h"
#include "services/Translation.h"
#include "ui/BitmapAnimator.h"
#include "ui/Link.h"
#include "ui/TranslateForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace vocora {
namespace {

// The dialog's fixed size, set with setFixedSize below.
constexpr int kClientWidth = 513;
constexpr int kClientHeight = 353;
// Between the logo and its frame.
constexpr int kLogoMargin = 2;

struct tCreditGroup {
    const char *Heading;
    std::vector<const char *> Lines;
};

// Only the headings of these groups are translated by CreditsText. The names and addresses are
// kept exactly as written.
const std::vector<tCreditGroup> &CreditGroups()
{
    static const std::vector<tCreditGroup> groups = {
        {"Ideas and Programming", {"The Vocora developers"}},
        {"Beta/Bug Testing", {"Everyone who sent a bug report"}},
        {"Additional Help and Support", {"The people who keep Debian's packages"}},
        {"Logo and Graphics Design", {"The Vocora developers (painted by program)"}},
        {"3rd Party Components",
         {"Unicode Support:", "https://harfbuzz.github.io/", "DirectShow Support:", "https://gstreamer.freedesktop.org/",
          "XP Themes Support:", "https://www.qt.io/"}},
    };
    return groups;
}

// fromStdString reads the bytes as UTF-8.
QString QtText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

const std::vector<tLibraryCredit> &LibraryCredits()
{
    static const std::vector<tLibraryCredit> libraries = {
        {"Qt 6", "windows and dialogs", "LGPL-3 or GPL-2"},
        {"FFmpeg", "media files and video frames", "LGPL-2.1+"},
        {"GStreamer", "the DirectShow player", "LGPL-2+"},
        {"FluidSynth", "MIDI and KAR playback", "LGPL-2.1+"},
        {"TimGM6mb SoundFont", "the General MIDI instruments", "GPL-2"},
        {"SDL2", "sound output", "zlib/libpng"},
        {"HarfBuzz", "text shaping", "MIT"},
        {"FreeType", "glyph drawing", "FTL"},
        {"Fontconfig", "finding fonts", "MIT-style (Keith Packard)"},
        {"GNU FriBidi", "right-to-left text", "LGPL-2.1+"},
        {"pixman", "scaling and regions", "MIT"},
        {"libjpeg-turbo", "JPEG pictures", "BSD-BY-LC-NE (IJG), BSD-3-clause, Zlib"},
        {"libpng", "PNG pictures", "libpng"},
        {"zlib", "compressed data", "Zlib"},
        {"giflib", "GIF pictures and animations", "MIT"},
        {"libcdio", "audio CDs", "GPL-3"},
        {"libcurl", "the bug reporter's link to the server", "curl"},
        {"libmpv", "the Windows Media Player player", "GPL-3+ as Debian builds it (LGPL-2.1+ upstream)"},
        {"libVLC", "the Quicktime player", "LGPL-2.1+ (VLC as a whole: GPL-2+)"},
        {"D-Bus", "the Winamp player's remote control", "GPL-2+ or AFL-2.1"},
    };
    return libraries;
}

// One heading, "Beta/Bug Testing" with its single name, gives "<translated heading>\n\t\tEveryone
// who sent a bug report\n\t\t\n".
std::string CreditsText(std::string (*translate)(std::string_view))
{
    std::string text;
    for (const tCreditGroup &group : CreditGroups()) {
        text += translate(group.Heading) + "\n";
        for (const char *line : group.Lines)
            text += std::string("\t\t") + line + "\n";
        text += "\t\t\n";
    }
    return text;
}

// The folder is joined to the file name without a separator, so it must end in one; for example
// "/opt/vocora/" gives "/opt/vocora/whatsnew.txt". The file is read whole in binary mode, so its
// line endings stay as they are. A file that cannot be opened gives the two translated lines with
// a blank line between them.
std::string HistoryText(const std::string &programFolder, std::string (*translate)(std::string_view))
{
    std::ifstream file(programFolder + "whatsnew.txt", std::ios::binary);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    return translate("History not available...") + "\n\n" + translate("Unable to find file \"WHATSNEW.TXT\"...");
}

TAboutfm::TAboutfm(QWidget *parent) : tSkinnedForm(parent)
{
    setObjectName("Aboutfm");
    setWindowTitle("Vocora - About");
    setFixedSize(kClientWidth, kClientHeight);
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    layout->addWidget(Pages);

    auto *about = new QWidget(Pages);
    auto *aboutLayout = new QHBoxLayout(about);
    auto *left = new QVBoxLayout;
    auto *heading = new QLabel("About Vocora", about);
    QFont headingFont("Arial");
    headingFont.setPixelSize(16);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    left->addWidget(heading);
    auto *frame = new QFrame(about);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    // The program's logo animation, framed.
    frmVocora = AddVocoraLogo(frame, QPoint(kLogoMargin, kLogoMargin));
    // The frame is the logo's size plus the margin on each side; a 100×80 logo gives a 104×84
    // frame.
    frame->setFixedSize(frmVocora->size() + QSize(2 * kLogoMargin, 2 * kLogoMargin));
    left->addWidget(frame);
    Version = new QLabel(about);
    Version->setObjectName("Version");
    Version->setAlignment(Qt::AlignRight);
    left->addWidget(Version);
    left->addStretch();
    aboutLayout->addLayout(left);
    Intro = new QListWidget(about);
    Intro->setObjectName("Intro");
    Intro->setWordWrap(true);
    Intro->addItems({"Vocora plays karaoke songs with their lyrics on screen, for parties, pubs and at home.",
                     "Make your own karaoke from any song in the song editor, or import MIDI, KAR, LRC and KOK "
                     "files.",
                     "Karaoke Made Easy!"});
    aboutLayout->addWidget(Intro, 1);
    Pages->addTab(about, "&About Vocora");

    auto *credits = new QWidget(Pages);
    auto *creditsLayout = new QVBoxLayout(credits);
    creditsLayout->addWidget(new QLabel("Credits for this program", credits));
    Credits = new QPlainTextEdit(credits);
    Credits->setObjectName("Credits");
    Credits->setReadOnly(true);
    QFont memoFont("Arial");
    memoFont.setPixelSize(13);
    Credits->setFont(memoFont);
    creditsLayout->addWidget(Credits, 1);
    auto *closing =
        new QLabel("Without the help and support of the above people, Vocora wouldn't be the program it is today!",
                   credits);
    closing->setWordWrap(true);
    creditsLayout->addWidget(closing);
    Pages->addTab(credits, "&Credits");

    auto *links = new QWidget(Pages);
    auto *linksLayout = new QVBoxLayout(links);
    linksLayout->addWidget(new QLabel("Some sites you might find useful:", links));
    // Each address is both the link's text and its target. The caption serves as the link's
    // tooltip and as an indented label beneath it.
    const struct {
        const char *Address;
        const char *Caption;
    } entries[] = {{kMakerWebSite, "Download the latest version of Vocora!!!"},
                   {"https://www.winamp.com/", "Get Winamp from here (MP3 and more player!)"},
                   {"https://www.microsoft.com/", "Everyone knows this link!"},
                   {"https://www.apple.com/", "Apples Website (get quicktime from here)"}};
    for (const auto &e : entries) {
        auto *link = new tLink(e.Address, e.Address, links);
        link->setToolTip(e.Caption);
        linksLayout->addWidget(link);
        auto *caption = new QLabel(e.Caption, links);
        // A 16-pixel indent marks the caption as belonging to the link above, and 6 pixels below
        // separate one entry from the next.
        caption->setContentsMargins(16, 0, 0, 6);
        linksLayout->addWidget(caption);
    }
    linksLayout->addStretch();
    Pages->addTab(links, "&Internet Links");

    History = new QPlainTextEdit(Pages);
    History->setObjectName("History");
    History->setReadOnly(true);
    // The history file keeps its own line breaks, with scroll bars always shown instead of
    // wrapping.
    History->setLineWrapMode(QPlainTextEdit::NoWrap);
    History->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    History->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Pages->addTab(History, "History");

    Libraries = new QTreeWidget(Pages);
    Libraries->setObjectName("Libraries");
    Libraries->setRootIsDecorated(false);
    Libraries->setHeaderLabels({"Library", "Used for", "Licence"});
    for (const tLibraryCredit &library : LibraryCredits())
        new QTreeWidgetItem(Libraries, {library.Name, Tr(library.Use), library.Licence});
    Libraries->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Pages->addTab(Libraries, "&Libraries");

    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &tSkinnedForm::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);

    // Creation: translated, the history, the first page, the version, the credits.
    TranslateForm(this);
    // The history, version and credits are filled after TranslateForm. The history is the file as
    // it is, and the credits go through Translate inside CreditsText.
    History->setPlainText(QtText(HistoryText(GetProgramFolder(), Translate)));
    Pages->setCurrentIndex(0);
    Version->setText("v" + QtText(GetProgramVersion()));
    Credits->setPlainText(QtText(CreditsText(Translate)));

    // Moving by the difference of the two centres puts the dialog in the middle of the parent.
    // Without a parent, the window system places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

} // namespace vocora
