/*
 * Keeps per-user settings in an INI file whose sections, escaping and @ByteArray(...) binary form
 * are reproduced by hand. Each file path maps through StateOf to one shared tSettingsFileState,
 * and every tSettingsStore on that path holds it; its mutex guards an in-memory map from full
 * names "Key/Name" to stored values. Reads answer from that map. Writes change the map at once and
 * also queue a tChange. Flush rereads the file if its stamp moved, replays the queue over what it
 * read and writes the result atomically. A file that could not be read or exceeds the limits is
 * never replaced.
 */
#include "services/SettingsStore.h"

#include "document/TemplateManager.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

namespace vocora {

namespace fs = std::filesystem;

namespace {

// What a settings file can sensibly hold: a few hundred values, templates
// and recent files included, in well under a megabyte.
constexpr int64_t kMaxSettingsFileSize = int64_t{16} << 20;
// Cap on values per file: past it ParseFile gives up and the file is treated as unreadable
// (E2BIG).
constexpr size_t kMaxSettingsValues = 65536;

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kByteArrayOpen = "@ByteArray(";

// One value as the store holds it: text (UTF-8) or bytes.
struct tStoredValue {
    // Selects which of Text and Bytes carries the value; the other stays empty.
    bool Binary = false;
    std::string Text;
    tSettingsBytes Bytes;
};

// Full names are "Key/Name": the key is the file's section, the name its
// entry; a name holds no further separator (the store escapes it).
using tValueMap = std::map<std::string, tStoredValue>;

// A queued edit, kept after it is applied so it can be replayed over a freshly reread file. With
// WholeKey it removes Name and everything under "Name/". Otherwise a Value sets the entry and no
// Value erases it.
struct tChange {
    std::string Name;                   // full name, or the key when removing a key
    std::optional<tStoredValue> Value;  // nothing: remove
    bool WholeKey = false;
};

// Value names may hold any text (an error message names its ignore flag);
// the separators of the INI file's groups are escaped in them.
std::string EscapeName(std::string_view name)
{
    // "%" is escaped too, so unescaping is unambiguous: "a/b%" becomes "a%2Fb%25".
    std::string out;
    for (char c : name) {
        if (c == '%')
            out += "%25";
        else if (c == '/')
            out += "%2F";
        else if (c == '\\')
            out += "%5C";
        else
            out += c;
    }
    return out;
}

std::string UnescapeName(std::string_view name)
{
    std::string out;
    // Recognises only the three upper-case codes EscapeName writes; any other % sequence is copied
    // as it stands.
    for (size_t i = 0; i < name.size(); ++i) {
        const std::string_view rest = name.substr(i);
        if (rest.starts_with("%5C")) {
            out += '\\';
            i += 2;
        } else if (rest.starts_with("%2F")) {
            out += '/';
            i += 2;
        } else if (rest.starts_with("%25")) {
            out += '%';
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string FullName(std::string_view key, std::string_view value)
{
    // Only the value name is escaped, not the key: FullName("Templates", "a/b") gives
    // "Templates/a%2Fb".
    return std::string(key) + "/" + EscapeName(value);
}

bool InKey(const std::string &fullName, std::string_view key)
{
    // Requires the separator right after the key: "Ab/x" is not in key "A", while "A/x" and
    // "A/b/x" both are.
    return fullName.size() > key.size() && fullName.compare(0, key.size(), key) == 0 && fullName[key.size()] == '/';
}

// UTF-8 to code points; a byte that starts no valid sequence stands for itself.
std::u32string DecodeUtf8(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto first = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        // When the qualified decoder finds no valid sequence at i, the first byte's value itself
        // is kept, so a stray 0xE9 becomes U+00E9.
        out += vocora::DecodeUtf8(s, i, cp) ? cp : first;
    }
    return out;
}

bool IsHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char32_t c)
{
    // Valid only after IsHexDigit. Setting bit 0x20 lower-cases a letter first: 'B' (0x42) becomes
    // 'b', giving 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

void AppendLowerHex(std::string &out, uint32_t n)
{
    // Lower-case hex with no leading zeros: 0x7F gives "7f".
    std::ostringstream s;
    s << std::hex << n;
    out += s.str();
}

// Escapes code points as the file's values are written: control characters
// and quotes by backslash, and (for bytes) everything from 0x7F by \x; the
// whole is quoted when it holds ; , = or starts or ends with a space.
std::string EscapeValue(const std::u32string &text, bool asBytes)
{
    std::string out;
    bool needsQuotes = false;
    // A hex digit right after a \x or \0 escape would be read as part of that escape, so it is
    // escaped as well: bytes 0x01 then 'a' give "\x1\x61".
    bool escapeNextIfDigit = false;
    for (char32_t ch : text) {
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // The flag stays set here, so every digit in a run after an escape is escaped too.
        if (escapeNextIfDigit && IsHexDigit(ch)) {
            out += "\\x";
            AppendLowerHex(out, ch);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case 0:
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            // Other control characters always become \x. For bytes, every value from 0x7F does as
            // well, which keeps an encoded byte array ASCII; text keeps non-ASCII characters as
            // UTF-8.
            if (ch <= 0x1F || (ch >= 0x7F && asBytes)) {
                out += "\\x";
                AppendLowerHex(out, ch);
                escapeNextIfDigit = true;
            } else {
                AppendUtf8(out, ch);
            }
        }
    }
    // Quoting protects the separators and edge spaces that UnescapeValue would otherwise cut at or
    // drop.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

// The field after "=": quotes removed, escapes resolved, unquoted spaces at
// either end dropped, a ; outside quotes starting a comment.
std::u32string UnescapeValue(std::string_view field)
{
    const std::u32string in = DecodeUtf8(field);
    std::u32string out;
    // Characters inside quotes and escaped characters always count; unquoted trailing spaces and
    // tabs do not. So ` ab  ` gives "ab", while `"ab  "` gives "ab  ".
    size_t keep = 0; // out's length up to its last character that counts
    bool quoted = false;
    size_t i = 0;
    while (i < in.size() && (in[i] == ' ' || in[i] == '\t'))
        ++i;
    for (; i < in.size(); ++i) {
        const char32_t c = in[i];
        if (c == '"') {
            quoted = !quoted;
            // A quote marks a kept point, so spaces just before a closing quote survive.
            keep = out.size();
            continue;
        }
        if (!quoted && c == ';')
            break;
        // A backslash that is the last character falls through and is kept as a plain character.
        if (c == '\\' && i + 1 < in.size()) {
            const char32_t e = in[++i];
            switch (e) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                char32_t cp = 0;
                // Takes every following hex digit, with no limit of two: "\x1f" gives U+001F and
                // "\x263a" gives U+263A.
                while (i + 1 < in.size() && IsHexDigit(in[i + 1]))
                    cp = (cp << 4) | HexValue(in[++i]);
                out += cp;
                break;
            }
            default:
                // An octal digit starts a run of octal digits: "\0" gives 0 and "\101" gives 'A'.
                if (e >= '0' && e <= '7') {
                    char32_t cp = e - '0';
                    while (i + 1 < in.size() && in[i + 1] >= '0' && in[i + 1] <= '7')
                        cp = (cp << 3) | (in[++i] - '0');
                    out += cp;
                } else {
                    out += e; // \" \' \? \\ and anything else stand for themselves
                }
            }
            keep = out.size();
            continue;
        }
        out += c;
        if (quoted || (c != ' ' && c != '\t'))
            keep = out.size();
    }
    out.resize(keep);
    return out;
}

// Names in the file: letters, digits, _ - . as they are, / as \, the rest
// as %XX (or %UXXXX above 0xFF).
std::string EscapeFileName(std::string_view name)
{
    std::string out;
    // Works on code points, so each character becomes one code: "é" (U+00E9) gives "%E9", "€"
    // (U+20AC) gives "%U20AC", and "/" becomes "\".
    for (char32_t ch : DecodeUtf8(name)) {
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            // Four upper-case hex digits, most significant first.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

std::string UnescapeFileName(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Inverse of EscapeFileName. The %U form is tried before the two-digit form, and a %
        // without enough hex digits after it stays literal. Decoded values are appended as UTF-8,
        // so "%E9" gives "é".
        if (c == '\\') {
            out += '/';
        } else if (c == '%' && i + 5 < name.size() + 0 && name[i + 1] == 'U' && IsHexDigit(name[i + 2]) &&
                   IsHexDigit(name[i + 3]) && IsHexDigit(name[i + 4]) && IsHexDigit(name[i + 5])) {
            char32_t cp = 0;
            for (int k = 2; k <= 5; ++k)
                cp = (cp << 4) | HexValue(name[i + k]);
            AppendUtf8(out, cp);
            i += 5;
        } else if (c == '%' && i + 2 < name.size() && IsHexDigit(name[i + 1]) && IsHexDigit(name[i + 2])) {
            AppendUtf8(out, static_cast<char32_t>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2])));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// False when the file holds more than kMaxSettingsValues values.
bool ParseFile(const std::string &content, tValueMap &values)
{
    // Values is cleared first, so after a limit failure the caller sees an empty map.
    values.clear();
    std::string section;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // Checked before each line, so reading stops one value past the cap. The final return
        // catches a cap passed on the last line.
        if (values.size() > kMaxSettingsValues) {
            values.clear();
            return false;
        }
        const std::string t = Trim(line);
        // Lines starting with ; or # are comments.
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[') {
            const size_t close = t.find(']');
            const std::string raw = t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // "[General]" stands for the top-level (empty) section, and a real section named
            // General is written as "[%General]". Without a closing "]" the rest of the line is
            // taken as the name.
            section = raw == "General" ? std::string() : raw == "%General" ? "General" : UnescapeFileName(raw);
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = UnescapeFileName(Trim(std::string_view(t).substr(0, eq)));
        tDecodedSetting decoded = DecodeSettingsValue(std::string_view(t).substr(eq + 1));
        // Skips lines with an empty name and values that decode as invalid; a repeated name
        // overwrites the earlier one.
        if (!decoded.Valid || name.empty())
            continue;
        tStoredValue v;
        v.Binary = decoded.Binary;
        v.Text = std::move(decoded.Text);
        v.Bytes = std::move(decoded.Bytes);
        // Section and name are joined with "/" into the map's full name: "[Ui]" followed by "x=1"
        // stores "Ui/x".
        values[section.empty() ? name : section + "/" + name] = std::move(v);
    }
    return values.size() <= kMaxSettingsValues;
}

std::string FormatFile(const tValueMap &values)
{
    // Groups entries by the text before their first slash. The std::map orders sections by name,
    // so the empty, General section comes first.
    std::map<std::string, std::vector<const tValueMap::value_type *>> sections;
    for (const auto &entry : values) {
        const size_t slash = entry.first.find('/');
        sections[slash == std::string::npos ? std::string() : entry.first.substr(0, slash)].push_back(&entry);
    }
    std::string out;
    for (const auto &[section, entries] : sections) {
        // A blank line separates sections.
        if (!out.empty())
            out += '\n';
        out += '[';
        out += section.empty() ? "General" : section == "General" ? "%General" : EscapeFileName(section);
        out += "]\n";
        for (const auto *entry : entries) {
            // Strips the "Section/" prefix so only the entry's own name is written; EscapeFileName
            // turns any further slashes in it into backslashes.
            const size_t skip = section.empty() ? 0 : section.size() + 1;
            out += EscapeFileName(std::string_view(entry->first).substr(skip));
            out += '=';
            out += entry->second.Binary ? EncodeSettingsBytes(entry->second.Bytes) : EncodeSettingsText(entry->second.Text);
            out += '\n';
        }
    }
    return out;
}

struct tFileStamp {
    bool Exists = false;
    fs::file_time_type Time{};
    uintmax_t Size = 0;
    bool operator==(const tFileStamp &) const = default;
};

// Any error yields the default stamp (Exists false), so a missing file compares equal to any other
// missing file.
tFileStamp StampOf(const fs::path &file)
{
    std::error_code ec;
    tFileStamp s;
    s.Time = fs::last_write_time(file, ec);
    if (ec)
        return {};
    s.Size = fs::file_size(file, ec);
    s.Exists = !ec;
    return s;
}

void Apply(tValueMap &values, const tChange &change)
{
    if (change.WholeKey) {
        for (auto it = values.begin(); it != values.end();)
            it = it->first == change.Name || InKey(it->first, change.Name) ? values.erase(it) : std::next(it);
    } else if (change.Value) {
        values[change.Name] = *change.Value;
    } else {
        values.erase(change.Name);
    }
}

} // namespace

// One per path, shared by all stores of that path. Each method below runs with Lock held by its
// caller; File is set once, when the state is created.
struct tSettingsFileState {
    fs::path File;
    std::mutex Lock;
    tValueMap Values;
    std::vector<tChange> Pending;
    tFileStamp Stamp;
    // False until the first Refresh. This forces that first read even when the file is missing and
    // its stamp equals the default.
    bool Loaded = false;
    // Why the file could not be read (0: it was, or there is none yet). A
    // file we cannot read is not written over either.
    int ReadError = 0;

    // Reads the file again when it changed on disk, keeping this process's
    // pending changes on top of what it holds now.
    void Refresh()
    {
        // Size and modification time decide whether the file changed; an unchanged stamp skips the
        // read.
        const tFileStamp now = StampOf(File);
        if (Loaded && now == Stamp)
            return;
        std::string content;
        ReadError = ReadRegularFile(File, kMaxSettingsFileSize, content);
        // A missing file is not an error: the file is simply empty, and Flush may create it.
        if (ReadError == ENOENT)
            ReadError = 0;
        // Too many values is recorded as E2BIG, which ReadFailure reports by the value limit.
        if (ReadError == 0 && !ParseFile(content, Values))
            ReadError = E2BIG;
        if (ReadError != 0)
            Values.clear();
        // Replaying every pending change over the reread file keeps this process's unsaved edits
        // while taking in values another process saved.
        for (const tChange &change : Pending)
            Apply(Values, change);
        Stamp = now;
        Loaded = true;
    }

    void Change(tChange change)
    {
        // Applied at once so every store on this file sees it, and queued so the next Refresh can
        // replay it.
        Apply(Values, change);
        Pending.push_back(std::move(change));
    }

    bool Flush()
    {
        // Nothing pending means nothing is written, even if the file changed on disk.
        if (Pending.empty())
            return true;
        // Rereads first so the written file merges changes on disk with ours. A read failure
        // leaves Pending as it is and the file untouched.
        Refresh();
        if (ReadError != 0)
            return false;
        std::error_code ec;
        // Errors are ignored here; a folder that still is missing makes Open fail below.
        fs::create_directories(File.parent_path(), ec);
        const std::string text = FormatFile(Values);
        tAtomicFile out;
        // Any failure keeps Pending, so a later Flush or a store's destructor tries again.
        if (out.Open(File) != 0 || !out.Write(text.data(), text.size()) || out.Commit() != 0)
            return false;
        Pending.clear();
        // Records the stamp of our own write, so the next Refresh does not reread it.
        Stamp = StampOf(File);
        return true;
    }
};

namespace {

std::shared_ptr<tSettingsFileState> StateOf(const fs::path &file)
{
    // States are created on first request and kept for the life of the process, so stores of one
    // path made at different times share one state.
    static std::mutex lock;
    static std::map<fs::path, std::shared_ptr<tSettingsFileState>> states;
    std::lock_guard guard(lock);
    // Keyed by the path as given: two different spellings of the same file get separate states.
    std::shared_ptr<tSettingsFileState> &state = states[file];
    if (!state) {
        state = std::make_shared<tSettingsFileState>();
        state->File = file;
    }
    return state;
}

} // namespace

fs::path UserSettingsFile()
{
    // An empty XDG_CONFIG_HOME counts as unset; without HOME the folder is relative to the working
    // folder.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    if (config && *config)
        folder = config;
    else if (const char *home = std::getenv("HOME"))
        folder = fs::path(home) / ".config";
    else
        folder = ".config";
    return folder / "Morvane Software" / "Vocora.ini";
}

std::string EncodeSettingsText(std::string_view text)
{
    std::u32string points = DecodeUtf8(text);
    // A single leading @ reads as a typed value, so it is doubled: "@x" is written "@@x", and
    // DecodeSettingsValue strips one.
    if (!points.empty() && points.front() == '@')
        points.insert(points.begin(), U'@'); // "@..." is kept for typed values
    return EscapeValue(points, false);
}

std::string EncodeSettingsBytes(const tSettingsBytes &bytes)
{
    // Each byte becomes a code point from 0 to 255 between "@ByteArray(" and ")"; with asBytes
    // every value from 0x7F is escaped, so {0x41, 0xFF} gives "@ByteArray(A\xff)".
    std::u32string points(kByteArrayOpen.begin(), kByteArrayOpen.end());
    for (uint8_t b : bytes)
        points += static_cast<char32_t>(b);
    points += U')';
    return EscapeValue(points, true);
}

tDecodedSetting DecodeSettingsValue(std::string_view field)
{
    const std::u32string points = UnescapeValue(field);
    tDecodedSetting d;
    const std::u32string open(kByteArrayOpen.begin(), kByteArrayOpen.end());
    // Binary only when the text starts with the opener, ends with ")" and is longer than the
    // opener, so "@ByteArray()" is an empty binary value. Each point in between is cut to its low
    // eight bits.
    if (points.size() > open.size() && points.compare(0, open.size(), open) == 0 && points.back() == U')') {
        d.Binary = true;
        for (size_t i = open.size(); i + 1 < points.size(); ++i)
            d.Bytes.push_back(static_cast<uint8_t>(points[i] & 0xFF));
        return d;
    }
    size_t from = 0;
    // "@@x" becomes "@x". Any other value starting with a single @ is marked invalid, and
    // ParseFile drops it.
    if (!points.empty() && points.front() == U'@') {
        if (points.size() > 1 && points[1] == U'@')
            from = 1;
        else
            d.Valid = false; // a typed value of another program's making
    }
    for (size_t i = from; i < points.size(); ++i)
        AppendUtf8(d.Text, points[i]);
    return d;
}

tSettingsStore::tSettingsStore() : tSettingsStore(UserSettingsFile()) {}

// The state may already be loaded by another store; Refresh then rereads only if the file's stamp
// changed.
tSettingsStore::tSettingsStore(const fs::path &file) : state_(StateOf(file))
{
    std::lock_guard guard(state_->Lock);
    state_->Refresh();
}

tSettingsStore::~tSettingsStore()
{
    std::lock_guard guard(state_->Lock);
    // The result is dropped: changes that fail to write stay pending in the shared state.
    state_->Flush();
}

std::string tSettingsStore::ReadFailure() const
{
    std::lock_guard guard(state_->Lock);
    const int error = state_->ReadError;
    if (error == 0)
        return {};
    const std::string name = state_->File.string() + ": ";
    if (error == EFBIG)
        return name + "larger than " + std::to_string(kMaxSettingsFileSize >> 20) +
               " MB, the most a settings file may hold; it is left as it is";
    if (error == E2BIG)
        return name + "more than " + std::to_string(kMaxSettingsValues) +
               " values, the most a settings file may hold; it is left as it is";
    return name + SystemErrorText(error) + "; it is left as it is";
}

std::string tSettingsStore::ReadText(std::string_view key, std::string_view value, std::string_view def) const
{
    std::lock_guard guard(state_->Lock);
    const auto it = state_->Values.find(FullName(key, value));
    if (it == state_->Values.end())
        return std::string(def);
    if (it->second.Binary)
        return std::string(it->second.Bytes.begin(), it->second.Bytes.end());
    return it->second.Text;
}

int tSettingsStore::ReadInteger(std::string_view key, std::string_view value, int def) const
{
    // Surrounding spaces are trimmed, but everything between them must parse.
    const std::string text = Trim(ReadText(key, value, ""));
    if (text.empty())
        return def;
    // A leading "+" reads as earlier versions read it.
    const char *first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    int n = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() ? n : def;
}

bool tSettingsStore::ReadFlag(std::string_view key, std::string_view value, bool def) const
{
    // The default goes in as 1 or 0, so a missing or malformed value falls back to def.
    return ReadInteger(key, value, def ? 1 : 0) != 0;
}

tSettingsBytes tSettingsStore::ReadBinary(std::string_view key, std::string_view value) const
{
    std::lock_guard guard(state_->Lock);
    const auto it = state_->Values.find(FullName(key, value));
    if (it == state_->Values.end())
        return {};
    if (it->second.Binary)
        return it->second.Bytes;
    // A text value comes back as the bytes of its UTF-8 text.
    return tSettingsBytes(it->second.Text.begin(), it->second.Text.end());
}

bool tSettingsStore::HasValue(std::string_view key, std::string_view value) const
{
    std::lock_guard guard(state_->Lock);
    return state_->Values.count(FullName(key, value)) > 0;
}

void tSettingsStore::WriteText(std::string_view key, std::string_view value, std::string_view text)
{
    std::lock_guard guard(state_->Lock);
    tStoredValue v;
    v.Text = std::string(text);
    // Stored as text, including the numbers and flags from WriteInteger and WriteFlag.
    state_->Change({FullName(key, value), std::move(v)});
}

void tSettingsStore::WriteInteger(std::string_view key, std::string_view value, int number)
{
    WriteText(key, value, std::to_string(number));
}

void tSettingsStore::WriteFlag(std::string_view key, std::string_view value, bool flag)
{
    WriteText(key, value, flag ? "1" : "0");
}

void tSettingsStore::WriteBinary(std::string_view key, std::string_view value, const tSettingsBytes &bytes)
{
    std::lock_guard guard(state_->Lock);
    tStoredValue v;
    v.Binary = true;
    v.Bytes = bytes;
    state_->Change({FullName(key, value), std::move(v)});
}

void tSettingsStore::DeleteValue(std::string_view key, std::string_view value)
{
    std::lock_guard guard(state_->Lock);
    state_->Change({FullName(key, value), std::nullopt});
}

void tSettingsStore::DeleteKey(std::string_view key)
{
    std::lock_guard guard(state_->Lock);
    // Name holds the bare key here; Apply's WholeKey branch removes everything under it.
    state_->Change({std::string(key), std::nullopt, true});
}

std::vector<std::string> tSettingsStore::ValueNames(std::string_view key) const
{
    std::lock_guard guard(state_->Lock);
    std::vector<std::string> names;
    for (const auto &entry : state_->Values) {
        if (!InKey(entry.first, key))
            continue;
        // Only direct children are listed: "Key/a" gives "a" and "Key/a/b" is skipped. Names are
        // unescaped, so "Key/a%2Fb" is listed as "a/b".
        const std::string_view rest = std::string_view(entry.first).substr(key.size() + 1);
        if (rest.find('/') == std::string_view::npos)
            names.push_back(UnescapeName(rest));
    }
    return names;
}

bool tSettingsStore::Flush()
{
    std::lock_guard guard(state_->Lock);
    return state_->Flush();
}

std::string tSettingsStore::FileName() const
{
    // Read without the lock; File is fixed when the state is created.
    return state_->File.string();
}

namespace {

// Adapts the settings store to tTemplateStore. It holds its own tSettingsStore on the user's file,
// which shares state with every other store of that file.
class tSettingsTemplateStore : public tTemplateStore {
public:
    std::vector<std::string> Names() const override { return store_.ValueNames(kKey); }
    std::optional<tTemplateBytes> Read(const std::string &name) const override
    {
        // Tells a missing template apart from an empty one, since ReadBinary returns empty for
        // both.
        if (!store_.HasValue(kKey, name))
            return std::nullopt;
        return store_.ReadBinary(kKey, name);
    }
    void Write(const std::string &name, const tTemplateBytes &bytes) override
    {
        store_.WriteBinary(kKey, name, bytes);
        // Flushed at once, so each template change reaches the file without waiting for the store
        // to be destroyed.
        store_.Flush();
    }
    void Delete(const std::string &name) override
    {
        store_.DeleteValue(kKey, name);
        store_.Flush();
    }

private:
    static constexpr std::string_view kKey = "Templates";
    mutable tSettingsStore store_;
};

} // namespace

std::shared_ptr<tTemplateStore> MakeTemplateStore()
{
    return std::make_shared<tSettingsTemplateStore>();
}

} // namespace vocora
