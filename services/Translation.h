#pragma once
// Every text the program shows passes through Translate, UTF-8 in and out.
// Translations come from the language file named by MiscSettings\Language in
// the program's "Languages" folder: an INI file read as UTF-8 whose
// [translation] section maps the English text (the core between leading and
// trailing punctuation, "=" written as ": ") to the translated text; "¬"
// stands for the product name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// An INI file in memory; section and value names compared without regard to
// letter case.
class tIniFile {
public:
    // False when the file cannot be read (LastError: its errno,
    // kErrorNotRegularFile), is larger than kMaxSize (EFBIG) or holds more
    // than kMaxValues values (E2BIG); then the file holds nothing.
    bool Load(const std::filesystem::path &file);
    int LastError() const { return error_; }
    // What an INI file of ours can sensibly hold: a language file has a
    // couple of thousand texts in well under a megabyte.
    static constexpr int64_t kMaxSize = int64_t{4} << 20;
    static constexpr size_t kMaxValues = 65536;
    // "name.ini: not a regular file", "name.ini: larger than 4 MB, ...".
    static std::string ErrorText(const std::filesystem::path &file, int error);
    std::optional<std::string> Value(std::string_view section, std::string_view name) const;
    std::string Text(std::string_view section, std::string_view name, std::string_view def) const;
    int Integer(std::string_view section, std::string_view name, int def) const;

private:
    std::map<std::string, std::map<std::string, std::string>> sections_;
    int error_ = 0;
};

class tTranslator {
public:
    // The language ("" switches translation off) and where its file lives.
    void Configure(const std::filesystem::path &folder, std::string language);
    // Opens folder/language.ini, freeing the one loaded before.
    bool LoadLanguage();
    // Why the language file did not load ("deutsch.ini: not a regular file");
    // empty when it loaded, or when there is none (English then).
    std::string LoadFailure() const;
    std::string Translate(std::string_view text);
    // Added to the font size of translated controls ([Info] FontSize).
    int FontSizeDelta();
    const std::string &Language() const { return language_; }

private:
    std::filesystem::path folder_;
    std::string language_;
    tIniFile file_;
    bool attempted_ = false;
    bool loaded_ = false;
    int fontSizeDelta_ = 0;
};

// The program's "Languages" folder: beside bin/ or in the installed share
// folder; created beside bin/ when there is none.
std::filesystem::path LanguagesFolder();

// The language the program speaks (MiscSettings\\Language: a language
// file's name, "default" for the built-in English, empty for no translation
// at all); the application sets it from its settings.
const std::string &ProgramLanguage();
void SetProgramLanguage(std::string language);

// The program's translator, following ProgramLanguage().
tTranslator &Translator();
std::string Translate(std::string_view text);
// Loads the language of the settings again (after the preferences change it).
void LoadLanguage();

// One row of the preferences' language list.
struct tLanguageRow {
    std::string Caption;
    std::string Author;
    std::string FileName;
};
struct tLanguageList {
    std::vector<tLanguageRow> Rows;
    int Selected = 0;
};
tLanguageList ListLanguages(const std::filesystem::path &folder, std::string_view currentLanguage);

} // namespace vocora
