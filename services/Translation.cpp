/*
 * Translates interface text through a per-language INI file and provides a small bounded INI
 * reader. tIniFile loads a file into sections of name/value pairs matched without regard to case,
 * where the first of two equal names wins. tTranslator holds one such file for a folder and
 * language, loads it lazily on first use and looks texts up in its translation section. Before a
 * lookup, every casing of the product name becomes a one-character mark and leading and trailing
 * non-alphanumerics are split off, so one entry serves texts that differ only in punctuation. The
 * free functions keep a process-wide language setting and translator, and reconfigure the
 * translator when the setting changes.
 */
#include "services/Translation.h"
#include "platform/Text.h"
#include "services/ProgramInfo.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cerrno>

namespace vocora {
namespace {

constexpr std::string_view kProductName = "Vocora";
// Stands in for the product name during lookups and is turned back into it afterwards.
constexpr std::string_view kProductMark = "\u00AC"; // "¬", code 172 of the old code page
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement containing the searched text is
    // not replaced again: "a=b" with "=" to ": " gives "a: b".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ProductNameToMark(std::string_view text)
{
    std::string out;
    // Matches against a lower-cased copy, so any casing of the product name becomes the mark while
    // other text keeps its case.
    const std::string lower = LowerCase(text);
    const std::string name = LowerCase(kProductName);
    size_t i = 0;
    while (i < text.size()) {
        if (lower.compare(i, name.size(), name) == 0) {
            out += kProductMark;
            i += name.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string MarkToProductName(std::string_view text)
{
    return ReplaceAll(std::string(text), kProductMark, kProductName);
}

// Upper or lower case of the first character; ASCII and the Latin-1 letters
// (two-byte UTF-8 sequences starting C3) that translations begin with.
void SetFirstLetterCase(std::string &text, bool upper)
{
    if (text.empty())
        return;
    // ASCII bytes change through the text helpers. Among multi-byte starts only C3 (Latin-1
    // letters) is handled; any other text stays as it is.
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
        text[0] = upper ? UpperCaseChar(text[0]) : LowerCaseChar(text[0]);
        return;
    }
    if (c != 0xC3 || text.size() < 2)
        return;
    // U+00C0-U+00DE and U+00E0-U+00FE differ by 0x20 in the second byte; the
    // multiplication and division signs have no partner.
    auto second = static_cast<unsigned char>(text[1]);
    // For example "é" is C3 A9, and upper case gives C3 89, which is "É".
    if (upper && second >= 0xA0 && second <= 0xBE && second != 0xB7)
        second = static_cast<unsigned char>(second - 0x20);
    else if (!upper && second >= 0x80 && second <= 0x9E && second != 0x97)
        second = static_cast<unsigned char>(second + 0x20);
    text[1] = static_cast<char>(second);
}

} // namespace

bool tIniFile::Load(const std::filesystem::path &file)
{
    sections_.clear();
    std::string text;
    // Fails on a missing, unreadable or oversized file; error_ keeps the code for LastError and
    // ErrorText.
    error_ = ReadRegularFile(file, kMaxSize, text);
    if (error_ != 0)
        return false;
    std::string_view rest = text;
    // A leading UTF-8 byte order mark is skipped.
    if (rest.starts_with(kUtf8Bom))
        rest.remove_prefix(kUtf8Bom.size());
    std::string section;
    size_t values = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string t = Trim(rest.substr(0, end));
        // The last line may lack a newline.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            // Section names are trimmed and lower-cased, so lookups match them without regard to
            // case.
            section = LowerCase(Trim(std::string_view(t).substr(1, t.size() - 2)));
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        // Counts only name=value lines. Past kMaxValues every section is dropped and E2BIG is
        // reported.
        if (++values > kMaxValues) {
            sections_.clear();
            error_ = E2BIG;
            return false;
        }
        auto &entries = sections_[section];
        const std::string name = LowerCase(Trim(std::string_view(t).substr(0, eq)));
        // The first of two equal names wins, as a lookup would find it first.
        entries.emplace(name, Trim(std::string_view(t).substr(eq + 1)));
    }
    return true;
}

std::string tIniFile::ErrorText(const std::filesystem::path &file, int error)
{
    // The message names only the file, not its folder.
    const std::string name = file.filename().string() + ": ";
    if (error == EFBIG)
        return name + "larger than " + std::to_string(kMaxSize >> 20) + " MB, the most such a file may hold";
    if (error == E2BIG)
        return name + "more than " + std::to_string(kMaxValues) + " values, the most such a file may hold";
    return name + SystemErrorText(error);
}

std::optional<std::string> tIniFile::Value(std::string_view section, std::string_view name) const
{
    // Both parts are lower-cased to match the keys Load stored.
    const auto s = sections_.find(LowerCase(section));
    if (s == sections_.end())
        return std::nullopt;
    const auto v = s->second.find(LowerCase(name));
    if (v == s->second.end())
        return std::nullopt;
    return v->second;
}

std::string tIniFile::Text(std::string_view section, std::string_view name, std::string_view def) const
{
    return Value(section, name).value_or(std::string(def));
}

int tIniFile::Integer(std::string_view section, std::string_view name, int def) const
{
    const auto v = Value(section, name);
    if (!v)
        return def;
    try {
        size_t used = 0;
        // stoi throws when there are no digits or the number is out of range, and both cases give
        // def. used must reach the end, so "12x" gives def as well.
        const int n = std::stoi(*v, &used);
        return used == v->size() ? n : def;
    } catch (const std::exception &) {
        return def;
    }
}

void tTranslator::Configure(const std::filesystem::path &folder, std::string language)
{
    // An unchanged folder and language keep the loaded file; any change forces a fresh load on
    // next use.
    if (folder == folder_ && language == language_)
        return;
    folder_ = folder;
    language_ = std::move(language);
    attempted_ = loaded_ = false;
    fontSizeDelta_ = 0;
}

bool tTranslator::LoadLanguage()
{
    attempted_ = true;
    // An empty language never loads; the file read is "<folder>/<language>.ini".
    loaded_ = !language_.empty() && file_.Load(folder_ / (language_ + ".ini"));
    fontSizeDelta_ = loaded_ ? file_.Integer("Info", "FontSize", 0) : 0;
    return loaded_;
}

std::string tTranslator::LoadFailure() const
{
    const int error = file_.LastError();
    // Stays silent when nothing was tried, when loading worked, or when the file simply is not
    // there.
    if (!attempted_ || loaded_ || language_.empty() || error == 0 || error == ENOENT)
        return {};
    return tIniFile::ErrorText(folder_ / (language_ + ".ini"), error);
}

int tTranslator::FontSizeDelta()
{
    if (!attempted_ && !language_.empty())
        LoadLanguage();
    return fontSizeDelta_;
}

std::string tTranslator::Translate(std::string_view text)
{
    if (Trim(text).empty() || language_.empty() || LowerCase(text.substr(0, 7)) == "http://")
        return std::string(text);
    // "=" becomes ": " before lookup, since in the INI file an "=" would end the name.
    const std::string marked = ReplaceAll(ProductNameToMark(text), "=", ": ");

    size_t first = 0;
    while (first < marked.size() && !IsAsciiAlnum(marked[first]))
        ++first;
    // A text with no ASCII letter or digit has nothing to look up; it comes back with the product
    // name restored.
    if (first == marked.size())
        return MarkToProductName(marked);
    size_t last = marked.size();
    // Stops no lower than first + 1, since marked[first] is alphanumeric.
    while (!IsAsciiAlnum(marked[last - 1]))
        --last;
    const std::string prefix = MarkToProductName(marked.substr(0, first));
    const std::string core = marked.substr(first, last - first);
    // For example "  Open file...?" splits into "  ", "Open file" and "...?"; only the core is
    // looked up.
    const std::string suffix = MarkToProductName(marked.substr(last));

    // A file that can not be read is tried once, until LoadLanguage again.
    if (!attempted_)
        LoadLanguage();
    if (!loaded_)
        return prefix + MarkToProductName(core) + suffix;

    std::string result = file_.Text("translation", core, "");
    // A missing or blank translation falls back to the core itself.
    if (Trim(result).empty())
        result = core;
    result = MarkToProductName(result);
    // The result's first letter takes the case of the core's first letter: a translation "ouvrir"
    // for the core "Open" becomes "Ouvrir".
    SetFirstLetterCase(result, core[0] >= 'A' && core[0] <= 'Z');
    return prefix + result + suffix;
}

std::filesystem::path LanguagesFolder()
{
    const std::filesystem::path bin = GetProgramFolder();
    // bin ends in "/", so its first parent_path only drops that slash. For /usr/bin/ the
    // candidates are /usr/bin/Languages, /usr/Languages and /usr/share/vocora/Languages, tried in
    // that order.
    const std::filesystem::path candidates[] = {bin / "Languages", bin.parent_path().parent_path() / "Languages",
                                                bin.parent_path().parent_path() / "share" / "vocora" / "Languages"};
    std::error_code ec;
    for (const auto &folder : candidates)
        if (std::filesystem::is_directory(folder, ec))
            return folder;
    // When none exists, the second candidate is created and returned, whether or not creating it
    // succeeded.
    std::filesystem::create_directories(candidates[1], ec);
    return candidates[1];
}

namespace {
std::string &LanguageSetting()
{
    // Starts as "default"; setting an empty language turns translation off in Translate.
    static std::string language = "default";
    return language;
}
} // namespace

const std::string &ProgramLanguage()
{
    return LanguageSetting();
}

void SetProgramLanguage(std::string language)
{
    LanguageSetting() = std::move(language);
}

tTranslator &Translator()
{
    static tTranslator translator;
    const std::string &language = ProgramLanguage();
    // Reconfigures only when the setting differs; the folder is looked up once, on the first
    // change, and then kept.
    if (language != translator.Language()) {
        static const std::filesystem::path folder = LanguagesFolder();
        translator.Configure(folder, language);
    }
    return translator;
}

std::string Translate(std::string_view text)
{
    // An empty language returns early without touching the translator.
    if (ProgramLanguage().empty())
        return std::string(text);
    return Translator().Translate(text);
}

void LoadLanguage()
{
    // Uses a freshly found folder rather than the cached one, then loads at once so LoadFailure
    // can report the outcome.
    Translator().Configure(LanguagesFolder(), ProgramLanguage());
    Translator().LoadLanguage();
}

tLanguageList ListLanguages(const std::filesystem::path &folder, std::string_view currentLanguage)
{
    tLanguageList list;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only visible regular files whose extension is .ini in any case.
        if (entry.is_regular_file(ec) && !name.starts_with(".") && LowerCase(entry.path().extension().string()) == ".ini")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        // With no files, a single default row is listed.
        list.Rows.push_back({"English (Default)", "Vocora", "default.ini"});
        return list;
    }
    int defaultRow = 0;
    int currentRow = -1;
    for (const auto &file : files) {
        tIniFile ini;
        // Load errors are ignored here: such a row falls back to the file's stem as its language
        // and "Unknown" as its author.
        ini.Load(file);
        const std::string stem = file.stem().string();
        list.Rows.push_back({ini.Text("info", "Language", stem), ini.Text("info", "Author", "Unknown"),
                             file.filename().string()});
        const int row = static_cast<int>(list.Rows.size()) - 1;
        if (LowerCase(stem) == LowerCase(currentLanguage))
            currentRow = row;
        if (LowerCase(stem) == "default")
            defaultRow = row;
    }
    // The current language is matched by stem without regard to case. Without a match, the
    // default.ini row is selected, and without that the first row.
    list.Selected = currentRow >= 0 ? currentRow : defaultRow;
    return list;
}

} // namespace vocora
