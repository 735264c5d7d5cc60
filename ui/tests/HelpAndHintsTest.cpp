// The help display, links and the hint window.
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "ui/HelpButton.h"
#include "ui/HelpDisplay.h"
#include "ui/TranslateForm.h"
#include "ui/HintWindow.h"
#include "ui/Link.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vocora;
using vocora::test::tBoxAnswerer;

namespace {

// A help folder of two pages, the first linking to the second's anchor.
class HelpFolderFixture : public testing::Test {
protected:
    // SetUp writes two pages into the temporary folder and selects the viewer as the help display,
    // so ShowHelpTopic in these tests opens the viewer. TearDown undoes both.
    void SetUp() override
    {
        // one.html links to two.html with the fragment "end", which matches the id of two.html's
        // h2. The link-following test relies on this pair.
        Write("one.html", "<html><head><title>Page One</title></head><body><h1>One</h1>"
                          "<a href=\"two.html#end\">to two</a></body></html>");
        Write("two.html", "<html><head><title>Page Two</title></head><body><h1>Two</h1><p>text</p>"
                          "<h2 id=\"end\">End</h2></body></html>");
        SetHelpDisplay(tHelpDisplay::Viewer);
    }
    void TearDown() override
    {
        // The viewer is one shared instance, so it is hidden after each test; otherwise the next
        // test's visibility checks would see it still shown. The display mode goes back to
        // Automatic for tests outside this fixture.
        THelpViewer::Instance().hide();
        SetHelpDisplay(tHelpDisplay::Automatic);
    }
    // Write creates or overwrites a file in the fixture folder. A failed open ends only this
    // helper through ASSERT_TRUE, not the test that called it.
    void Write(const QString &name, const QByteArray &html)
    {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    // The canonical path has links resolved, so paths built from it, such as the expected Url
    // below, are spelled the same way as those the functions under test return.
    QString Folder() const { return QDir(dir_.path()).canonicalPath(); }
    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir_;
};

} // namespace

// Each row gives a raw topic, the page and anchor FindHelpTopic should split it into, and whether
// the page counts as existing. Blanks around the topic are trimmed. Parent steps, absolute paths,
// subfolders, dot names and the empty topic keep their text as Page but never exist.
TEST_F(HelpFolderFixture, TopicsArePagesOfTheFolderOnly)
{
    Write("secret.txt", "x");
    const struct {
        const char *Topic;
        const char *Page;
        const char *Anchor;
        bool Exists;
    } table[] = {
        {"one.html", "one.html", "", true},
        {"two.html#end", "two.html", "end", true},
        {" one.html ", "one.html", "", true},
        {"three.html", "three.html", "", false},
        {"../one.html", "../one.html", "", false},
        {"/etc/passwd", "/etc/passwd", "", false},
        {"sub/one.html", "sub/one.html", "", false},
        {".hidden", ".hidden", "", false},
        {"", "", "", false},
    };
    // SCOPED_TRACE labels any failure with the row's topic.
    for (const auto &row : table) {
        SCOPED_TRACE(row.Topic);
        const tHelpTopic topic = FindHelpTopic(Folder(), row.Topic);
        EXPECT_EQ(topic.Page, row.Page);
        EXPECT_EQ(topic.Anchor, row.Anchor);
        EXPECT_EQ(topic.Exists(), row.Exists);
    }
    // Url resolves the anchor onto the page's file URL: "two.html#end" gives the file URL of
    // <folder>/two.html with the fragment "end".
    EXPECT_EQ(FindHelpTopic(Folder(), "two.html#end").Url(),
              QUrl::fromLocalFile(Folder() + "/two.html").resolved(QUrl("#end")));
    // An empty folder argument makes even a page that is there report as missing.
    EXPECT_FALSE(FindHelpTopic({}, "one.html").Exists()) << "no help folder at all";
}

// IsOpenableLink accepts http, https and mailto URLs in any letter case, but not a bare scheme
// with nothing after it. It also accepts local files inside the help folder. ftp, javascript,
// custom schemes and files elsewhere are refused.
TEST_F(HelpFolderFixture, OnlyWebMailAndHelpLinksOpen)
{
    Write("secret.txt", "x");
    const struct {
        const char *Url;
        bool Opens;
    } table[] = {
        {"https://www.example.com/", true},
        {"http://example.com/page", true},
        {"mailto:someone@example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"mailto:", false},
        {"ftp://example.com/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"file:///bin/sh", false},
        {"vocora-custom:run", false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.Url);
        EXPECT_EQ(IsOpenableLink(QUrl(row.Url), Folder()), row.Opens);
    }
    EXPECT_TRUE(IsOpenableLink(QUrl::fromLocalFile(Folder() + "/one.html"), Folder()));
    // Any file inside the folder opens, not only html pages; secret.txt was written for this
    // check.
    EXPECT_TRUE(IsOpenableLink(QUrl::fromLocalFile(Folder() + "/secret.txt"), Folder())) << "a file of the folder";
    // A path that starts with the folder's path but steps out of it with ".." is refused.
    EXPECT_FALSE(IsOpenableLink(QUrl::fromLocalFile(Folder() + "/../x.html"), Folder()));
    // With no help folder, no local file counts as inside it.
    EXPECT_FALSE(IsOpenableLink(QUrl::fromLocalFile(Folder() + "/one.html"), {})) << "no help folder";
}

// The test emits the browser's anchorClicked as a click on a link would. The window title is the
// page's title plus " - Vocora Help", and Back stays disabled until a second page has been shown.
TEST_F(HelpFolderFixture, ViewerShowsTheTopicAndFollowsLinksBetweenPages)
{
    ASSERT_TRUE(ShowHelpTopic(nullptr, Folder(), "one.html"));
    THelpViewer &viewer = THelpViewer::Instance();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), "Page One - Vocora Help");
    EXPECT_FALSE(viewer.BackButton->isEnabled());
    // The relative link is taken against the current page, so the browser's source becomes
    // two.html with the fragment "end".
    emit viewer.Browser->anchorClicked(QUrl("two.html#end"));
    EXPECT_EQ(viewer.Browser->source().fileName(), "two.html");
    EXPECT_EQ(viewer.Browser->source().fragment(), "end");
    EXPECT_EQ(viewer.windowTitle(), "Page Two - Vocora Help");
    EXPECT_TRUE(viewer.BackButton->isEnabled());
    viewer.BackButton->click();
    EXPECT_EQ(viewer.Browser->source().fileName(), "one.html");
    // A link out of the folder is not followed in the viewer.
    emit viewer.Browser->anchorClicked(QUrl("file:///etc/passwd"));
    // The page stays one.html, so the refused link was not followed.
    EXPECT_EQ(viewer.Browser->source().fileName(), "one.html");
}

// The viewer is first made while English is loaded. After the switch to German, the next
// ShowHelpTopic must retranslate its buttons and title, and switching back retranslates them
// again. The captions are therefore set on each show, not only when the viewer is made.
TEST_F(HelpFolderFixture, TheViewerSpeaksTheLanguageOfTheMomentEachTimeItShows)
{
    ASSERT_TRUE(ShowHelpTopic(nullptr, Folder(), "one.html")); // made in English
    // SetProgramLanguage picks the language and LoadLanguage applies it; the tests always call
    // both, in that order.
    SetProgramLanguage("deutsch");
    LoadLanguage();
    ASSERT_TRUE(ShowHelpTopic(nullptr, Folder(), "two.html"));
    THelpViewer &viewer = THelpViewer::Instance();
    EXPECT_EQ(viewer.BackButton->text(), "&Zurück");
    EXPECT_EQ(viewer.BackButton->toolTip(), "Zurück zur vorher gezeigten Seite");
    // The suffix goes through Tr, so the expectation follows whatever the loaded catalogue gives
    // for "Vocora Help".
    EXPECT_EQ(viewer.windowTitle(), "Page Two - " + Tr("Vocora Help"));
    SetProgramLanguage("default");
    LoadLanguage();
    ASSERT_TRUE(ShowHelpTopic(nullptr, Folder(), "one.html"));
    EXPECT_EQ(viewer.BackButton->text(), "&Back");
    EXPECT_EQ(viewer.ContentsButton->toolTip(), "The help's list of topics");
}

TEST_F(HelpFolderFixture, AMissingTopicSaysSoInGermanToo)
{
    // In each language, a missing topic makes ShowHelpTopic return false and raise one message box
    // ending in the missing page's full path. The viewer stays hidden.
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        // The answerer is made inside the loop, so Seen holds only this pass's boxes.
        tBoxAnswerer answerer;
        EXPECT_FALSE(ShowHelpTopic(nullptr, Folder(), "gone.html"));
        ASSERT_EQ(answerer.Seen.size(), 1u);
        EXPECT_TRUE(answerer.Seen[0].Text.endsWith(Folder() + "/gone.html"));
        if (std::string(language) == "default")
            EXPECT_TRUE(answerer.Seen[0].Text.startsWith("The help page for this window could not be found:"));
        else
            EXPECT_TRUE(answerer.Seen[0].Text.startsWith("Die Hilfeseite"));
        EXPECT_FALSE(THelpViewer::Instance().isVisible());
    }
    // The default language is restored so that later tests see English.
    SetProgramLanguage("default");
    LoadLanguage();
}

TEST(Link, OpensItsUrlOrItsCaptionAndRefusesTheRest)
{
    const struct {
        const char *Url;
        const char *Caption;
        const char *Target; // "" when refused
    } table[] = {
        {"https://www.example.com/", "Example", "https://www.example.com/"},
        {"", "www.example.com", "http://www.example.com"},
        {"   ", "https://caption.example.com/", "https://caption.example.com/"},
        {"", "someone@example.com", "mailto:someone@example.com"},
        {"/bin/sh", "Shell", ""},
        {"file:///etc/passwd", "Passwords", ""},
        {"", "", ""},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.Caption);
        tLink link(row.Url, row.Caption);
        EXPECT_EQ(link.Target().toString(), row.Target);
    }
    // A default link looks like a web link: pointing-hand cursor, underline, blue text, and red
    // while active.
    tLink link;
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(link.ActiveColor(), QColor(255, 0, 0));
    // Plain-text format keeps '&' as a character, so it is not read as an accelerator, and the
    // caption comes back unchanged.
    link.SetURL_Caption("&Not an accelerator");
    EXPECT_EQ(link.textFormat(), Qt::PlainText);
    EXPECT_EQ(link.URL_Caption(), "&Not an accelerator");
}

TEST(HintWindow, SizeTextAndFade)
{
    TCustomHintWindow hint;
    const QString text = "click to play";
    // HintSize is the text's bounding width plus 27 pixels (12 + 12 + 3) and 33 pixels high for
    // one line, so a 70-pixel text gives a 97-pixel-wide hint.
    const int textWidth = hint.fontMetrics().boundingRect(text).width();
    const QSize size = hint.HintSize(text);
    EXPECT_EQ(size.height(), 33);
    EXPECT_EQ(size.width(), textWidth + 12 + 12 + 3);
    EXPECT_GT(hint.HintSize("one\ntwo").height(), 33) << "a hint of two lines is taller";
    // ActivateHint shows the window at the size of the capitalised text and masks its corners.
    hint.ActivateHint(QPoint(10, 10), text);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.Text(), "Click to play");
    EXPECT_EQ(hint.size(), hint.HintSize("Click to play"));
    EXPECT_FALSE(hint.mask().contains(QPoint(0, 0))) << "rounded corners";
    EXPECT_TRUE(hint.mask().contains(QPoint(hint.width() / 2, hint.height() / 2)));
    hint.HideHint();
    EXPECT_FALSE(hint.isVisible());

    // Empty text stays empty, and the first letter is uppercased even when it is not ASCII.
    EXPECT_EQ(HintText(""), "");
    EXPECT_EQ(HintText("über"), "Über");
    // FadeInAlpha gives one unit of opacity per millisecond, at least 1 at the start and at most
    // 255: 128 ms gives 128, and 900 ms gives 255.
    for (auto [ms, alpha] : {std::pair<qint64, int>{0, 1}, {1, 1}, {128, 128}, {255, 255}, {900, 255}})
        EXPECT_EQ(FadeInAlpha(ms), alpha) << ms;
    EXPECT_FALSE(LayeredAvailable()) << "the offscreen platform composites nothing";
}

TEST(HintWindow, ControlsHintsShowInTheHintWindowAndHideOnLeave)
{
    // Once InstallHintWindow has run, a ToolTip event on a widget with a tool tip shows the
    // application's hint window with the capitalised tip and that widget as Owner. A Leave event
    // on the owner hides it.
    InstallHintWindow();
    TCustomHintWindow *hint = ApplicationHintWindow();
    ASSERT_NE(hint, nullptr);
    QWidget control;
    control.setToolTip("play the song");
    control.resize(100, 30);
    control.show();
    // The event carries the local position and its global counterpart, as Qt sends them for a
    // hover tool tip.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), control.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&control, &tip);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), "Play the song");
    EXPECT_EQ(hint->Owner, &control);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_FALSE(hint->isVisible());

    // A widget with no tool tip gets a ToolTip event, and the hint window stays hidden.
    QWidget plain;
    QHelpEvent none(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&plain, &none);
    EXPECT_FALSE(hint->isVisible()) << "a control without a hint shows none";
}

// The Clicked handler runs while the viewer already shows two.html, which shows that the button
// opens its help section before Clicked is emitted.
TEST_F(HelpFolderFixture, HelpButtonOpensItsTopicBeforeItsClickIsHeard)
{
    tHHImageButton button;
    button.SetResourceName("BUTTON");
    button.SetHTMLHelpFile(Folder());
    button.SetPageSection("two.html#end");
    EXPECT_EQ(button.FrameCount(), 3);
    QString seenTitle;
    // The lambda records the viewer's title at the moment of Clicked, or an empty string if the
    // viewer is hidden then.
    QObject::connect(&button, &tImageButton::Clicked,
                     [&] { seenTitle = THelpViewer::Instance().isVisible() ? THelpViewer::Instance().windowTitle() : ""; });
    button.show();
    button.setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(seenTitle, "Page Two - Vocora Help") << "the topic was open when the click was heard";

    // A help folder that is not there: the program's own help.
    button.SetHTMLHelpFile(Folder() + "/gone");
    // When the given folder does not exist, HelpSet falls back to HelpFolder().
    EXPECT_EQ(button.HelpSet(), HelpFolder());
}

// The hint window and a help page in the viewer, English and German, for a
// person to look at: VOCORA_SCREENSHOTS names the folder.
TEST(HelpScreenshots, HintAndViewer)
{
    // Runs only when VOCORA_SCREENSHOTS is set, making the folder if needed. It writes a hint
    // picture and a viewer picture for each language, named with the language as prefix, such as
    // "deutsch-hint.png".
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    QDir().mkpath(folder);
    SetHelpDisplay(tHelpDisplay::Viewer);
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-";
        TCustomHintWindow hint;
        hint.ActivateHint(QPoint(20, 20), Translate("Click here for On-Line Help").c_str());
        hint.grab().save(prefix + "hint.png");
        // No folder is passed, yet songedit4b.html must still open, so it has to be among the
        // program's own help pages.
        ASSERT_TRUE(ShowHelpTopic(nullptr, {}, "songedit4b.html"));
        THelpViewer &viewer = THelpViewer::Instance();
        viewer.resize(800, 500);
        // processEvents lets the resize and the page layout take effect before the grab.
        QApplication::processEvents();
        viewer.grab().save(prefix + "helpviewer.png");
        viewer.hide();
    }
    // The display mode and the language are restored for the tests that follow.
    SetHelpDisplay(tHelpDisplay::Automatic);
    SetProgramLanguage("default");
    LoadLanguage();
}
