/*
 * Finds the program's HTML help pages and shows one either through the desktop or in a single
 * built-in viewer window. A topic passes through FindHelpTopic, which accepts only a bare page
 * name inside the chosen folder. ShowHelpTopic then picks the display from the run-wide choice set
 * by SetHelpDisplay, and uses the viewer whenever the desktop does not open the page.
 * IsOpenableLink decides which links may open. The viewer is made on first use, kept for the run,
 * and retranslated each time it shows.
 */
#include "ui/HelpDisplay.h"

#include "services/ProgramInfo.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vocora {
namespace {
// Properties that keep a viewer button's English text and hint.
constexpr const char *kEnglishText = "englishText";
constexpr const char *kEnglishHint = "englishHint";
} // namespace

QString HelpFolder()
{
    // The candidates are tried in this order, so a "help" folder beside the executable wins. The
    // canonical path is returned so the folder comparison in IsOpenableLink still matches through
    // symbolic links.
    const QDir bin(QString::fromStdString(GetProgramFolder()));
    for (const QString &candidate : {bin.filePath("help"), bin.filePath("../help"), bin.filePath("../share/vocora/help")})
        if (QFileInfo(candidate).isDir())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

QUrl tHelpTopic::Url() const
{
    QUrl url = QUrl::fromLocalFile(Path);
    if (!Anchor.isEmpty())
        url.setFragment(Anchor);
    return url;
}

tHelpTopic FindHelpTopic(const QString &folder, const QString &topic)
{
    tHelpTopic found;
    // Splits at the first '#': "songedit.html#parts" gives Page "songedit.html" and Anchor
    // "parts". "#parts" gives an empty Page, which is refused below.
    const qsizetype hash = topic.indexOf('#');
    found.Page = (hash < 0 ? topic : topic.left(hash)).trimmed();
    found.Anchor = hash < 0 ? QString() : topic.mid(hash + 1);
    // A page name only: no folders, no way out of the help folder.
    if (folder.isEmpty() || found.Page.isEmpty() || found.Page.contains('/') || found.Page.contains('\\') ||
        found.Page.startsWith('.'))
        return found;
    // A refused or absent page leaves Path empty but Page filled, so ShowHelpTopic can still name
    // the missing page in its message.
    const QFileInfo page(QDir(folder).filePath(found.Page));
    if (page.isFile())
        found.Path = page.absoluteFilePath();
    return found;
}

bool HelpPageExists(const QString &topic)
{
    return FindHelpTopic(HelpFolder(), topic).Exists();
}

namespace {

tHelpDisplay &ChosenDisplay()
{
    static tHelpDisplay display = tHelpDisplay::Automatic;
    return display;
}

// Whether this desktop has a browser for HTML pages: a desktop session (not
// the offscreen or minimal platforms), xdg-open, and a handler for HTML files
// or a $BROWSER. Asked once a run.
bool DesktopHasBrowser()
{
    static const bool has = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == "offscreen" || platform == "minimal")
            return false;
        // xdg-open is required even when $BROWSER is set.
        if (QStandardPaths::findExecutable("xdg-open").isEmpty())
            return false;
        if (!qEnvironmentVariableIsEmpty("BROWSER"))
            return true;
        const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
        if (xdgMime.isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime, {"query", "default", "text/html"});
        // The query gets three seconds. On timeout the process is killed and waited for, and the
        // answer is no browser.
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished();
            return false;
        }
        // Only exit code 0 with a non-empty default handler counts. The static keeps the result,
        // so the query runs once a run.
        return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    }();
    return has;
}

} // namespace

void SetHelpDisplay(tHelpDisplay display)
{
    ChosenDisplay() = display;
}

bool IsOpenableLink(const QUrl &url, const QString &helpFolder)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return !url.host().isEmpty();
    if (scheme == "mailto")
        return !url.path().isEmpty();
    if (scheme != "file" || helpFolder.isEmpty())
        return false;
    const QFileInfo file(url.toLocalFile());
    // The file's own folder must be the help folder itself, compared after resolving links, so
    // pages in subfolders are refused.
    return file.isFile() && file.canonicalPath() == QFileInfo(helpFolder).canonicalFilePath();
}

bool ShowHelpTopic(QWidget *caller, const QString &file, const QString &topic)
{
    // `file` is used only when it names an existing folder; otherwise the program's help folder is
    // searched.
    const QString folder = !file.isEmpty() && QFileInfo(file).isDir() ? file : HelpFolder();
    const tHelpTopic found = FindHelpTopic(folder, topic);
    if (!found.Exists()) {
        ShowMessageBox(Tr("The help page for this window could not be found") + ":\n\n" +
                           (found.Page.isEmpty() ? Tr("no help page") : QDir(folder).filePath(found.Page)),
                       "Vocora", MB_OK | MB_ICONWARNING, caller);
        return false;
    }
    const tHelpDisplay display = ChosenDisplay();
    const bool browser =
        display == tHelpDisplay::Browser || (display == tHelpDisplay::Automatic && DesktopHasBrowser());
    // When the desktop refuses the URL, control falls through to the viewer. In Viewer mode the
    // desktop is never asked.
    if (browser && QDesktopServices::openUrl(found.Url()))
        return true;
    THelpViewer &viewer = THelpViewer::Instance();
    viewer.ShowTopic(found.Url());
    return true;
}

THelpViewer &THelpViewer::Instance()
{
    // Lives for the run, like the desktop's help window; no parent, so closing
    // the window that asked for help leaves it open.
    static THelpViewer *viewer = new THelpViewer;
    return *viewer;
}

THelpViewer::THelpViewer()
{
    setObjectName("HelpViewer");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto makeButton = [this, bar](const char *name, const char *text, const char *hint) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        // The English texts stay with the button: the viewer lives for the
        // run and speaks the language of the moment each time it shows.
        button->setProperty(kEnglishText, QString::fromUtf8(text));
        button->setProperty(kEnglishHint, QString::fromUtf8(hint));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(button);
        return button;
    };
    BackButton = makeButton("BackButton", "&Back", "Back to the page shown before");
    ForwardButton = makeButton("ForwardButton", "&Forward", "Forward to the next page");
    ContentsButton = makeButton("ContentsButton", "&Contents", "The help's list of topics");
    bar->addStretch();
    layout->addLayout(bar);
    Browser = new QTextBrowser(this);
    Browser->setObjectName("Browser");
    // With both off, every click reaches anchorClicked and so FollowLink, which decides what may
    // open.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    layout->addWidget(Browser);
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(ContentsButton, &QToolButton::clicked, this, [this] {
        // Looked up in the program's help folder on each click, not in the folder of the page
        // shown. Nothing happens when there is no index.html.
        const tHelpTopic index = FindHelpTopic(HelpFolder(), "index.html");
        if (index.Exists())
            Browser->setSource(index.Url());
    });
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpViewer::FollowLink);
    connect(Browser, &QTextBrowser::sourceChanged, this, &THelpViewer::ShowTitle);
    Retranslate();
    // As the desktop's help window stood: the full width less 100 pixels,
    // half the screen's height, at the top left.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Never smaller than 480 by 360; a 1920 by 1040 area gives 1820 by 520.
        resize(std::max(480, area.width() - 100), std::max(360, area.height() / 2));
        move(area.topLeft());
    }
}

void THelpViewer::ShowTitle()
{
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? Tr("Vocora Help") : title + " - " + Tr("Vocora Help"));
}

void THelpViewer::Retranslate()
{
    for (QToolButton *button : {BackButton, ForwardButton, ContentsButton}) {
        // Tr runs on the stored English text at each call, so a language change shows the next
        // time the viewer opens.
        button->setText(Tr(button->property(kEnglishText).toString()));
        button->setToolTip(Tr(button->property(kEnglishHint).toString()));
    }
    ShowTitle();
}

void THelpViewer::ShowTopic(const QUrl &url)
{
    // Retranslate runs first so the buttons and title follow the current language. raise and
    // activateWindow bring an already open viewer to the front.
    Retranslate();
    Browser->setSource(url);
    ShowTitle();
    show();
    raise();
    activateWindow();
}

void THelpViewer::FollowLink(const QUrl &link)
{
    // Relative links resolve against the page shown, so "prefs.html#keys" names a file in that
    // page's folder.
    const QUrl url = Browser->source().resolved(link);
    // An anchor of the page shown, or another page of the help.
    if (url.isLocalFile() && IsOpenableLink(url, QFileInfo(Browser->source().toLocalFile()).absolutePath())) {
        Browser->setSource(url);
        return;
    }
    // The empty folder refuses every file link, so only web and mail addresses reach the desktop.
    // Anything else is ignored.
    if (IsOpenableLink(url, {}))
        QDesktopServices::openUrl(url);
}

} // namespace vocora
