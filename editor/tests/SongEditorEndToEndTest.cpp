// The song editor on a real X server, driven with synthetic keys and clicks:
// a new song, two parts of typed lyrics, the demo song's MIDI as media, saved
// and read back by vocora-tool.
#include "editor/SongEditor.h"

#include "document/ApplyTemplateDialog.h"
#include "editor/LineEditDialog.h"
#include "testsupport/SongFileBuilder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vocora {
namespace {

// Runs `answer` once on the first modal dialog of type T that comes up.
template <typename T>
class tDialogAnswer {
public:
    explicit tDialogAnswer(std::function<void(T &)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()); dialog && !done_) {
                done_ = true;
                answer_(*dialog);
            }
        });
        timer_.start(20);
    }
    bool Done() const { return done_; }

private:
    std::function<void(T &)> answer_;
    QTimer timer_;
    bool done_ = false;
};

// Shortcuts reach the window that has the keyboard focus.
bool Activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Opens the menu bar's menu that holds `item` with a click and clicks the item.
void ClickMenuItem(TSongEdit &form, QAction *item)
{
    for (QAction *top : form.MainMenu->actions()) {
        QMenu *menu = top->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        QTest::mouseClick(form.MainMenu, Qt::LeftButton, {}, form.MainMenu->actionGeometry(top).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    FAIL() << "no menu holds " << item->objectName().toStdString();
}

void TypeLines(QPlainTextEdit *memo, const QStringList &lines)
{
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    for (const QString &line : lines) {
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
    }
}

// In the file dialog: goes to the file's folder, types its name and clicks
// the accept button.
void TypeIntoFileDialog(QFileDialog &dialog, const QString &file)
{
    const QFileInfo info(file);
    dialog.setDirectory(info.absolutePath());
    auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, info.fileName());
    auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "the file dialog has no accept button";
}

TEST(SongEditorEndToEnd, NewSongTypedWithMediaSavedAndDumped)
{
    test::tTempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.Path / "config").string()));
    const QString saved = QString::fromStdString((dir / "first.vrd").string());
    const QString midi = VOCORA_SOURCE_DIR "/samples/twinkle.mid";

    TSongEdit form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(Activate(form));

    // File > New (Ctrl+N): the template chooser has no Cancel.
    {
        tDialogAnswer<TApplyTemplate> chooser([](TApplyTemplate &dialog) {
            EXPECT_TRUE(!dialog.Can || dialog.Can->isHidden());
            QTest::mouseClick(dialog.TheOK, Qt::LeftButton);
        });
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(chooser.Done());
    }
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file)");

    // Song Information: the song's name.
    QTest::mouseClick(form.SongNameBox, Qt::LeftButton);
    QTest::keyClicks(form.SongNameBox, "Twinkle");

    // Song Lyrics: the first part typed, a second part added and typed.
    form.ShowPage(kPageSongLyrics);
    TypeLines(form.LyricsMemo, {"Twinkle twinkle little star", "How I wonder what you are"});
    {
        tDialogAnswer<TLEdit> entry([](TLEdit &dialog) {
            dialog.Edit->selectAll();
            QTest::keyClicks(dialog.Edit, "Echo");
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        });
        QTest::mouseClick(form.AddPartButton, Qt::LeftButton);
        EXPECT_TRUE(entry.Done());
    }
    ASSERT_EQ(form.TabsonLyrics->count(), 2);
    TypeLines(form.LyricsMemo, {"Little star", "What you are"});
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor (new file) (changes made)");

    // Song Media: an audio file, chosen with "Browse...".
    form.ShowPage(kPageSongMedia);
    QTest::mouseClick(form.MediaType->button(1), Qt::LeftButton);
    {
        tDialogAnswer<QFileDialog> browse([&](QFileDialog &dialog) { TypeIntoFileDialog(dialog, midi); });
        QTest::mouseClick(form.BrowseMedia, Qt::LeftButton);
        EXPECT_TRUE(browse.Done());
    }
    EXPECT_EQ(form.MediaFilename->text(), midi);

    // File > Save asks for the name of a new song.
    {
        tDialogAnswer<QFileDialog> saveAs([&](QFileDialog &dialog) { TypeIntoFileDialog(dialog, saved); });
        ClickMenuItem(form, form.SaveFileItem);
        EXPECT_TRUE(saveAs.Done());
    }
    EXPECT_EQ(form.windowTitle(), "Vocora Song Editor [first.vrd]");

    QProcess tool;
    tool.start(VOCORA_TOOL_PATH, {"dump", "--no-media", saved});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    EXPECT_EQ(dump["SongName"].toString(), "Twinkle");
    EXPECT_EQ(dump["MediaFileName"].toString(), midi);
    const QJsonArray parts = dump["Parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    const QStringList expected[] = {{"Twinkle twinkle little star", "How I wonder what you are"},
                                    {"Little star", "What you are"}};
    for (int p = 0; p < 2; ++p) {
        QStringList lines;
        for (const auto &line : parts[p].toObject()["Lines"].toArray())
            lines << line.toObject()["LineText"].toString();
        EXPECT_EQ(lines, expected[p]) << p;
    }
    EXPECT_EQ(parts[1].toObject()["PartName"].toString(), "Echo");
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace vocora
