// Every text the windows show has a German entry: each window is built in
// English and again in German, and a text that comes out the same in both
// has none; the texts the code translates itself are found in the sources.
#include "app/Main.h"
#include "app/PreferencesDialog.h"
#include "app/SettingsFile.h"
#include "app/TipOfTheDay.h"
#include "app/tests/SettingsHome.h"
#include "documentforms/ApplyTemplateDialog.h"
#include "documentforms/EmbedProgressDialog.h"
#include "document/FormServices.h"
#include "documentforms/SaveTemplateDialog.h"
#include "document/VocoraData.h"
#include "editor/AnimationWizard.h"
#include "editor/BallSelector.h"
#include "editor/LinePreview.h"
#include "editor/LineTimingsEditor.h"
#include "editor/PictureEditor.h"
#include "editor/PlayFromSelector.h"
#include "editor/RecordWindow.h"
#include "editor/SingleLineRecorder.h"
#include "editor/SlideEditor.h"
#include "editor/SongEditor.h"
#include "editor/TimeSelector.h"
#include "finder/CodeGeneratorForm.h"
#include "finder/FileSelector.h"
#include "finder/FindForm.h"
#include "finder/FolderSelect.h"
#include "importers/BatchImportDialog.h"
#include "importers/ImportResultDialog.h"
#include "playback/BatchPlayConsole.h"
#include "playback/MessageCodeDialog.h"
#include "playback/PlaybackControls.h"
#include "playback/SoundEffectEditor.h"
#include "players/InsertMediaDialog.h"
#include "players/MediaPreviewDialog.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/AboutBox.h"
#include "ui/TranslateForm.h"
#include "ui/ImageButton.h"
#include "voicesuppressor/VoiceSuppressorDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

// The texts TranslateForm translates, in the order the window owns them.
QStringList TranslatableTexts(QWidget *form)
{
    // The title comes first. Then each child, in findChildren order, adds its tooltip and the
    // texts its kind carries. So the same window built twice gives two lists that line up index by
    // index, which the comparison in the test depends on.
    QStringList texts{form->windowTitle()};
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // Names of libraries and languages, and the file dialog's own texts,
        // are not the program's texts.
        bool inFileDialog = false;
        // Walks up the parent chain as far as the form, so a widget nested at any depth inside a
        // QFileDialog counts as part of it.
        for (QWidget *p = w; p && p != form; p = p->parentWidget())
            inFileDialog = inFileDialog || qobject_cast<QFileDialog *>(p);
        if (w->objectName() == "Libraries" || w->objectName() == "Language" || inFileDialog) {
            // A skipped widget still adds two empty strings, in the tooltip and text slots,
            // instead of nothing. This keeps both languages' lists the same shape, and empty texts
            // always pass SameInGerman.
            texts << QString() << QString();
            continue;
        }
        texts << w->toolTip();
        // Only the first kind that matches adds texts. A widget of none of these kinds adds its
        // tooltip alone.
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *image = qobject_cast<tImageButton *>(w))
            texts << image->Caption();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            // The header's column titles come first. Then the iterator visits every item, nested
            // ones included, and adds each of its columns.
            for (int c = 0; c < tree->headerItem()->columnCount(); ++c)
                texts << tree->headerItem()->text(c);
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int c = 0; c < (*it)->columnCount(); ++c)
                    texts << (*it)->text(c);
        } else if (auto *menu = qobject_cast<QMenu *>(w)) {
            texts << menu->title();
            for (QAction *action : menu->actions())
                texts << action->text() << (action->toolTip() != action->text() ? action->toolTip() : QString());
        }
    }
    return texts;
}

// Texts German writes as English does: names, units, numbers, addresses.
bool SameInGerman(const QString &text)
{
    // Entries are compared after trimming and after the '&' is removed. A trailing colon may also
    // be dropped, so "Name:" matches "Name".
    static const QSet<QString> same = {"OK", "Vocora", "Version", "Test", "Help", "Start", "Stop", "Name", "Status",
                                       "Winamp", "DirectShow", "Windows Media Player", "Nullsoft Winamp",
                                       "Apple Quicktime", "Quicktime", "MCI", "Info", "Animation", "Position:",
                                       "Position", "Text", "Tempo", "Pause", "Play", "Edit", "Details", "Karaoke",
                                       "Layout", "Intro", "Font", "Gamma", "Offset", "BETA", "Album",
                                       "Player", "Escape", "Start!",
                                       // names the song, the test or the user gave, not texts
                                       "Main Part", "Imported", "Apply Template", "Vocora Default Template", "Select a Folder"};
    // '&' marks a shortcut letter, so "&Start" compares as "Start".
    const QString core = text.trimmed().remove('&');
    // A language file's entry is one line: a text of several lines cannot have one.
    if (core.contains('\n'))
        return true;
    // chopped(0) leaves the text unchanged. chopped(1) drops the trailing colon only when there is
    // one.
    if (core.isEmpty() || same.contains(core) || same.contains(core.chopped(core.endsWith(':') ? 1 : 0)))
        return true;
    // For example "00:00", "+5" or "10%": nothing in them a language file could translate.
    if (std::none_of(core.begin(), core.end(), [](QChar c) { return c.isLetter(); }))
        return true; // numbers, times, symbols
    // Single letters (tap keys), ports, screens, the version, link addresses.
    if (core.size() == 1)
        return true;
    // Kept texts are those that start with a web address, "v" and a digit, a digit, a drive path,
    // "/", ".", or "Version" and a number. Also kept are whole port or display names such as
    // "COM1" or "Display2", and names ending in one of the listed file extensions, such as
    // "party.vrd". Case is ignored.
    static const QRegularExpression kept(R"(^(https?://|www\.|<a |v\d|\d|[A-Z]:\\|/|\.|Version \d|(COM|LPT)\d$|Display\d+$)|\.(vrd|html|ini|txt|png|jpg)$)",
                                         QRegularExpression::CaseInsensitiveOption);
    return kept.match(core).hasMatch();
}

// home_, store_ and settings_, used below, come from tSettingsHome. SetUp and TearDown call its
// versions around their own steps.
class GermanTexts : public tSettingsHome {
protected:
    void SetUp() override
    {
        tSettingsHome::SetUp();
        // song_ is given an extra part before each test. The windows built on it and the animation
        // wizard's GetPart(0) read this song.
        song_.AddPart();
    }
    void TearDown() override
    {
        // Every Build switches the language, so the default language is loaded again here. Without
        // this, a later test would start in whichever language ran last.
        SetProgramLanguage("default");
        LoadLanguage();
        tSettingsHome::TearDown();
    }
    // The order matters: the language is set and loaded, then the form services are installed, and
    // only then is the window built. Its texts are read right after construction, and the window
    // is destroyed when Build returns.
    QStringList Build(const std::function<std::unique_ptr<QWidget>()> &make, const char *language)
    {
        SetProgramLanguage(language);
        LoadLanguage();
        // As the program starts: the forms below the windows' layer translate through Tr.
        SetFormServices({[](const char *text) { return Tr(text); },
                         [](const QString &, const QString &, unsigned, QWidget *) { return 1; }});
        std::unique_ptr<QWidget> form = make();
        return TranslatableTexts(form.get());
    }
    tVocoraData song_;
    tPictureType picture_;
    tSlideType slide_{};
    std::vector<tSoundEffect> effects_{tSoundEffect{}};
};

} // namespace

TEST_F(GermanTexts, EveryWindowsTextsHaveAGermanEntry)
{
    const QString folder = home_.path();
    const std::vector<std::pair<const char *, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"main menu", [] { return std::make_unique<TMainCTRL>(); }},
        {"preferences",
         [this] {
             // Every callback of the environment answers false or an empty list, so what the
             // preferences window asks of it has a fixed answer in both languages.
             return std::make_unique<TPrefsFm>(
                 *store_, settings_, nullptr,
                 tPrefsEnvironment{[](uint8_t) { return false; }, [] { return std::vector<std::string>{}; },
                             [] { return false; }, [] { return false; }});
         }},
        {"tip of the day", [this] { return std::make_unique<Ttip>(*store_, settings_); }},
        {"about", [] { return std::make_unique<TAboutfm>(); }},
        {"song editor", [] { return std::make_unique<TSongEdit>(); }},
        {"ball selector", [this] { return std::make_unique<TSelectBB>(song_, 0); }},
        {"line timings", [] { return std::make_unique<TLinetime>(); }},
        {"select line", [this] { return std::make_unique<TSelectLine>(song_, -1); }},
        {"line preview", [] { return std::make_unique<TLinePreview>(); }},
        {"record all", [] { return std::make_unique<TRecAll>(); }},
        {"record line", [] { return std::make_unique<TRecLine>(); }},
        {"picture editor", [this] { return std::make_unique<TPictureEditor>(true, true, picture_); }},
        {"slide editor", [this] { return std::make_unique<TSlideEditor>(song_, slide_); }},
        {"play from", [this] { return std::make_unique<TPlayFromSelector>(song_); }},
        {"time selector", [this] { return std::make_unique<TTimeSelector>(song_); }},
        {"insert media", [this] { return std::make_unique<TGetMedia>(song_); }},
        {"media preview", [this] { return std::make_unique<TMediaTester>(song_); }},
        {"save template", [this] { return std::make_unique<TSaveTemplate>(song_); }},
        {"apply template", [] { return std::make_unique<TApplyTemplate>("Apply Template", true); }},
        {"voice suppressor", [] { return std::make_unique<TVoiceRem>(); }},
        {"find songs", [] { return std::make_unique<TFindform>(); }},
        {"file selector", [folder] { return std::make_unique<TFileSelector>(folder.toStdString(), 0); }},
        {"folder select", [folder] { return std::make_unique<TDirSelect>("Select a Folder", folder); }},
        {"code generator", [] { return std::make_unique<TFG>(); }},
        {"import result", [] { return std::make_unique<TImpSuc>("Imported"); }},
        {"batch play console", [] { return std::make_unique<TBatchPlayConsole>(); }},
        {"message code", [] { return std::make_unique<TMG>(); }},
        {"playback controls", [] { return std::make_unique<TPlaybackControls>(); }},
        {"sound effect", [this] { return std::make_unique<TdlgSFEdit>(effects_, 0); }},
        {"animation wizard",
         [this] {
             tLyricsData &part = *song_.GetPart(0);
             return std::make_unique<TAnimWizard>(part.BallStream, &part, part.CustomBall);
         }},
        {"batch import",
         [this] {
             return std::make_unique<TBatchImport>(std::vector<std::string>{"Vocora Default Template"},
                                                   [](tVocoraData &, const std::string &) {}, *store_);
         }},
        {"embedded copy",
         [] { return std::make_unique<TEmbed>(true, "/songs/a.vrd", [](const char *text) { return Tr(text); }); }},
    };
    QStringList missing;
    // Each window is built twice. A difference in the number of texts would misalign every later
    // pair, so the assertion stops there. A text that is equal at the same index in both builds,
    // and is not exempt, has no German entry. It is reported as "window: text".
    for (const auto &[name, make] : windows) {
        const QStringList english = Build(make, "default");
        const QStringList german = Build(make, "deutsch");
        ASSERT_EQ(english.size(), german.size()) << name;
        for (qsizetype i = 0; i < english.size(); ++i)
            if (english[i] == german[i] && !SameInGerman(english[i]))
                missing << QString("%1: %2").arg(name, english[i]);
    }
    // The same text can repeat within one window, for example two buttons with equal captions.
    // Each such text is reported once.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts without a German entry:\n"
                                   << missing.join('\n').toStdString();
}

namespace {

std::string ReadAll(const fs::path &file)
{
    // Binary mode reads the bytes unchanged, with no line-ending conversion, before the regexes
    // see them.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The literals the code passes to Translate, Tr, FormText or a translate hook
// it was handed (adjacent literals joined).
std::set<std::string> TranslatedLiterals()
{
    // Matches a word boundary, one of the four names, an opening parenthesis, one or more string
    // literals separated only by whitespace, and then a comma or closing parenthesis. A call whose
    // first argument is not a literal, such as Tr(name), does not match. Tr("a" "b", x) gives
    // "ab".
    static const std::regex call(R"re(\b(?:Translate|Tr|translate|FormText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re");
    // Captures the inside of one literal, allowing escaped characters such as \".
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::set<std::string> texts;
    const fs::path source = VOCORA_SOURCE_DIR;
    for (const auto &entry : fs::recursive_directory_iterator(source)) {
        const std::string relative = fs::relative(entry.path(), source).string();
        // Skipped are build output, hidden folders, any path containing "tests/", and the fuzz,
        // bench and tools folders. Only .cpp files are read.
        if (relative.starts_with("build") || relative.starts_with(".") || relative.find("tests/") != std::string::npos ||
            relative.starts_with("fuzz") || relative.starts_with("bench") || relative.starts_with("tools"))
            continue;
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        const std::string code = ReadAll(entry.path());
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
            const std::string args = (*it)[1].str();
            std::string text;
            for (std::sregex_iterator part(args.begin(), args.end(), literal); part != end; ++part)
                text += (*part)[1].str();
            // Only \n and \" are unescaped, so these texts match what the program passes at run
            // time. Any other escape stays as written in the source.
            text = std::regex_replace(text, std::regex(R"(\\n)"), "\n");
            text = std::regex_replace(text, std::regex(R"(\\")"), "\"");
            texts.insert(text);
        }
    }
    return texts;
}

} // namespace

TEST_F(GermanTexts, EveryTextTheCodeTranslatesHasAGermanEntry)
{
    tTranslator german;
    // This is a translator of its own, loaded from the source tree's language folder. It does not
    // depend on the program language other tests set.
    german.Configure(fs::path(VOCORA_SOURCE_DIR) / "languages", "deutsch");
    ASSERT_TRUE(german.LoadLanguage());
    const std::set<std::string> texts = TranslatedLiterals();
    // If the scan finds 100 texts or fewer, the path or the regex has stopped matching. An empty
    // list of missing texts would then pass without checking anything.
    ASSERT_GT(texts.size(), 100u) << "the scan found the program's texts";
    QStringList missing;
    for (const std::string &text : texts)
        if (german.Translate(text) == text && !SameInGerman(QString::fromStdString(text)))
            missing << QString::fromStdString(text);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts without a German entry:\n"
                                   << missing.join('\n').toStdString();
}

TEST(GermanFile, NoKeyIsThereTwice)
{
    // The language file is read directly, line by line, and not through the translator.
    std::ifstream in(fs::path(VOCORA_SOURCE_DIR) / "languages" / "deutsch.ini");
    ASSERT_TRUE(in);
    std::map<std::string, int> seen;
    std::string line, section;
    QStringList twice;
    for (int number = 1; std::getline(in, line); ++number) {
        // A line starting with '[' opens a section. Keys are scoped by the section line, so the
        // same name in two sections is not a repeat.
        if (line.starts_with('[')) {
            section = line;
            continue;
        }
        const size_t equals = line.find('=');
        // Comment lines and lines without '=' are neither keys nor sections.
        if (line.starts_with(';') || equals == std::string::npos)
            continue;
        // The name before '=' is lowercased, so "Start=" and "start=" in one section count as the
        // same key.
        const std::string key = section + QString::fromStdString(line.substr(0, equals)).toLower().toStdString();
        // emplace keeps the first line's number, so a repeat reports both its own line and the one
        // it repeats.
        if (auto [it, added] = seen.emplace(key, number); !added)
            twice << QString("line %1 repeats line %2: %3").arg(number).arg(it->second).arg(QString::fromStdString(line));
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join('\n').toStdString();
}
