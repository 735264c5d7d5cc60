#pragma once
// The program's help: HTML pages in the "help" folder installed with the
// program, one page a topic ("prefs.html", "songedit.html#parts"). A topic
// opens in the desktop's browser; where the desktop has none (or refuses the
// page) it opens in the program's own help viewer. A topic that is not there
// says so in a message box.

#include <QDialog>
#include <QString>
#include <QUrl>

class QTextBrowser;
class QToolButton;

namespace vocora {

// The help folder: "help" beside bin/, the build tree's or an installed
// share/vocora/help; empty when none is there.
QString HelpFolder();

// A topic split into its page and anchor, the page's path in `folder`, and
// whether it is there. A topic that names another folder ("../x.html",
// "/etc/x.html", "a/b.html") is never looked for.
struct tHelpTopic {
    QString Page;
    QString Anchor;
    QString Path; // empty when the page is not there
    bool Exists() const { return !Path.isEmpty(); }
    // file:// URL of the page with its anchor.
    QUrl Url() const;
};
tHelpTopic FindHelpTopic(const QString &folder, const QString &topic);

// Whether the page is in the program's help folder (help buttons of pages
// without a topic stay disabled).
bool HelpPageExists(const QString &topic);

// Shows `topic` of the help set `file` (a help folder; empty or missing: the
// program's own) for the caller window. True when the topic is shown.
bool ShowHelpTopic(QWidget *caller, const QString &file, const QString &topic);

// Where ShowHelpTopic shows the pages. Automatic asks the desktop for a
// browser (once a run) and uses the viewer when there is none or the desktop
// refuses the page.
enum class tHelpDisplay { Automatic, Browser, Viewer };
void SetHelpDisplay(tHelpDisplay display);

// Whether a link may be opened by the program: web and mail addresses, and
// pages of the help folder. Anything else (other local files, programs,
// custom schemes) is refused.
bool IsOpenableLink(const QUrl &url, const QString &helpFolder);

// The program's help viewer: one window for the whole run, showing one page
// at a time with back, forward and contents; links to other help pages stay
// in the viewer, web and mail links go to the desktop.
class THelpViewer : public QDialog {
    Q_OBJECT
public:
    // The viewer of this run, made on first use.
    static THelpViewer &Instance();
    void ShowTopic(const QUrl &url);
    QTextBrowser *Browser = nullptr;
    QToolButton *BackButton = nullptr;
    QToolButton *ForwardButton = nullptr;
    QToolButton *ContentsButton = nullptr;

private:
    THelpViewer();
    void FollowLink(const QUrl &url);
    // The buttons and the title in the language of the moment.
    void Retranslate();
    void ShowTitle();
};

} // namespace vocora
