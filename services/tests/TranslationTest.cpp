/*
 * Tests tTranslator, tIniFile and ListLanguages against language files written to a temporary
 * folder named by process id, and against the German file shipped with the sources. The fixture
 * writes test.ini and only configures its translator, so the lookups in the first test show that
 * Translate loads the file on first use. The cases trace how a text is split into leading
 * punctuation, core and trailing punctuation, how the product name and "=" are handled, and what
 * happens when the file is too big, missing or switched off.
 */
#include "services/Translation.h"
#include "services/Translation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

class TranslationFile : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("vocora-lang-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // The file starts with a UTF-8 byte order mark, and its section names differ in letter
        // case from the names looked up. "Volume: 5" is how "Volume=5" is written as a key, and
        // Blank maps to spaces only.
        std::ofstream(folder_ / "test.ini") << "\xEF\xBB\xBF[INFO]\nlanguage=Testisch\nFontSize=-3\n"
                                               "[Translation]\n"
                                               "Error loading specified file=Fehler beim Laden der Datei\n"
                                               "Click for \xC2\xAC Preferences=\xC2\xAC-Einstellungen \xC3\xB6" "ffnen\n"
                                               "cancel=Abbrechen\n"
                                               "Open=\xC3\xB6" "ffnen\n"
                                               "Blank=   \n"
                                               "Volume: 5=Lautst\xC3\xA4rke: 5\n";
        // LoadLanguage is never called here; the first Translate in each test triggers the load.
        translator_.Configure(folder_, "test");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    tTranslator translator_;
};

} // namespace

TEST_F(TranslationFile, LookupWithPrefixCoreSuffixAndTheProductName)
{
    struct tCase {
        const char *English;
        const char *Shown;
    };
    // "Error loading specified file." splits into core and "."; the core is translated and the "."
    // put back. "Click for VOCORA Preferences" matches the key with the product sign whatever the
    // name's letter case, and the sign in the translation becomes "Vocora". "Open" turns the
    // translation's lower-case "ö" into "Ö" because the English starts upper case.
    const tCase cases[] = {
        {"Error loading specified file.", "Fehler beim Laden der Datei."},
        {"  Error loading specified file...", "  Fehler beim Laden der Datei..."},
        {"Click for VOCORA Preferences", "Vocora-Einstellungen \xC3\xB6" "ffnen"},
        // The first letter follows the English text's letter case.
        {"Cancel", "Abbrechen"},
        {"open", "\xC3\xB6" "ffnen"},
        {"Open", "\xC3\x96" "ffnen"},
        // "=" is always shown as ": ", also without a translation.
        {"Volume=5", "Lautst\xC3\xA4rke: 5"},
        {"Level=3", "Level: 3"},
        // Blank translations and unknown texts fall back to the English core.
        {"(Blank)", "(Blank)"},
        {"Not in the file!", "Not in the file!"},
        {"vocora rocks", "Vocora rocks"},
        {"...", "..."},
        {"", ""},
        {"hTtP://vocora=cancel", "hTtP://vocora=cancel"},
    };
    for (const tCase &c : cases)
        EXPECT_EQ(translator_.Translate(c.English), c.Shown) << c.English;
    EXPECT_EQ(translator_.FontSizeDelta(), -3);
}

TEST_F(TranslationFile, AFileBeyondWhatALanguageHoldsIsNotReadAndSaysWhy)
{
    std::string values = "[Translation]\n";
    // The loop runs from 0 through kMaxValues inclusive, writing kMaxValues + 1 values, one more
    // than allowed.
    for (size_t i = 0; i <= tIniFile::kMaxValues; ++i)
        values += "a" + std::to_string(i) + "=b\n";
    std::ofstream(folder_ / "many.ini") << values;
    std::ofstream(folder_ / "large.ini") << "[Translation]\n";
    // Padding the file to kMaxSize + 1 bytes puts it one byte over the limit.
    fs::resize_file(folder_ / "large.ini", tIniFile::kMaxSize + 1);
    const struct {
        const char *Language;
        std::string Failure;
    } cases[] = {
        {"many", "many.ini: more than 65536 values, the most such a file may hold"},
        {"large", "large.ini: larger than 4 MB, the most such a file may hold"},
        {"klingon", ""}, // no file: English, and nothing to say
    };
    for (const auto &c : cases) {
        tTranslator translator;
        translator.Configure(folder_, c.Language);
        EXPECT_FALSE(translator.LoadLanguage()) << c.Language;
        EXPECT_EQ(translator.LoadFailure(), c.Failure) << c.Language;
        // A file that failed to load leaves texts untranslated, as with no file at all.
        EXPECT_EQ(translator.Translate("cancel"), "cancel") << c.Language;
    }
}

TEST_F(TranslationFile, NoLanguageOrAMissingFile)
{
    tTranslator off;
    off.Configure(folder_, "");
    // With an empty language nothing is processed: "=" and the product name stay as written.
    EXPECT_EQ(off.Translate("Volume=5 for vocora"), "Volume=5 for vocora") << "no language: exactly as written";

    tTranslator missing;
    missing.Configure(folder_, "klingon");
    EXPECT_EQ(missing.Translate("cancel"), "cancel");
    // A missing file still turns "=" into ": " and writes the product name as "Vocora".
    EXPECT_EQ(missing.Translate("Volume=5 for VOCORA"), "Volume: 5 for Vocora");
    EXPECT_EQ(missing.FontSizeDelta(), 0);

    // The global service is off while the setting is empty.
    SetProgramLanguage("");
    EXPECT_EQ(Translate("Level=3"), "Level=3");
    // Restores the global setting so later tests run with the built-in English.
    SetProgramLanguage("default");
}

TEST_F(TranslationFile, LanguageListForThePreferences)
{
    // default.ini gives the English row; .hidden.ini is skipped for its leading dot and the folder
    // named folder.ini for not being a file, so only default and test remain.
    std::ofstream(folder_ / "default.ini") << "[info]\nLanguage=English\nAuthor=Vocora\n";
    std::ofstream(folder_ / ".hidden.ini") << "[info]\nLanguage=Hidden\n";
    fs::create_directories(folder_ / "folder.ini");
    // "TEST" selects test.ini regardless of letter case; test.ini has no Author, so its row reads
    // "Unknown".
    tLanguageList list = ListLanguages(folder_, "TEST");
    ASSERT_EQ(list.Rows.size(), 2u);
    EXPECT_EQ(list.Rows[list.Selected].Caption, "Testisch");
    EXPECT_EQ(list.Rows[list.Selected].Author, "Unknown");
    // A current language with no file selects the default.ini row.
    list = ListLanguages(folder_, "gone");
    EXPECT_EQ(list.Rows[list.Selected].FileName, "default.ini");
    // Even a folder that does not exist yields the one built-in English row.
    list = ListLanguages(folder_ / "empty", "default");
    ASSERT_EQ(list.Rows.size(), 1u);
    EXPECT_EQ(list.Rows[0].Caption, "English (Default)");
}

TEST(ShippedLanguages, GermanCoversTheMainMenu)
{
    // VOCORA_SOURCE_DIR is supplied by the build, so this reads the languages folder of the source
    // tree.
    const fs::path folder = fs::path(VOCORA_SOURCE_DIR) / "languages";
    tTranslator german;
    german.Configure(folder, "deutsch");
    ASSERT_TRUE(german.LoadLanguage());
    tIniFile ini;
    ASSERT_TRUE(ini.Load(folder / "deutsch.ini"));
    EXPECT_EQ(ini.Text("info", "Language", ""), "Deutsch");
    // Each main-menu text must come out different from its English.
    for (const char *text : {"Play Karaoke", "Batch Play", "Edit Karaoke", "Voice Supressor", "Prefs", "About",
                             "Click for Vocora Preferences", "This is not a valid Vocora file...", "Cancel"})
        EXPECT_NE(german.Translate(text), text) << text;
    tTranslator english;
    // The default language loads and translates each text to itself.
    english.Configure(folder, "default");
    EXPECT_TRUE(english.LoadLanguage());
    EXPECT_EQ(english.Translate("Play Karaoke"), "Play Karaoke");
}
