/*
 * Converts text between Windows-1252 bytes, UTF-16 code units and UTF-8, and checks or escapes
 * UTF-8 that comes from outside. DecodeUtf8 and AppendUtf8 are the shared steps: every UTF-8
 * reader decodes through DecodeUtf8, which rejects a malformed sequence one byte at a time, and
 * every UTF-8 writer encodes through AppendUtf8. The Windows-1252 paths share kHighControls, which
 * decoding reads by index and encoding searches, and the mixed conversions pass through UTF-16.
 */
#include "platform/CodePage.h"

#include <array>

namespace vocora {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Stands in for every undecodable UTF-8 byte and every unpaired surrogate.
constexpr char16_t kReplacement = 0xFFFD;

// Units below 0x80 and from 0xA0 to 0xFF are their own byte. Any other unit is looked up in
// kHighControls, and its index gives the byte, so a match at index 3 yields 0x83. Units the table
// lacks answer false.
bool ToCp1252Byte(char16_t unit, unsigned char &out)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        out = static_cast<unsigned char>(unit);
        return true;
    }
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) {
            out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

// Picks one to four bytes by the size of cp and spreads its bits over them, so U+00E9 gives 0xC3
// then 0xA9. It does not check cp for surrogates or for a value past U+10FFFF.
void AppendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; answers false (and advances by one byte)
// for an invalid one: overlong forms, surrogates and values past U+10FFFF.
bool DecodeUtf8(std::string_view s, size_t &i, char32_t &cp)
{
    // The caller must keep i below s.size(), because s[i] is read unchecked.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; cp = b0 & 0x07; min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The lead byte and all its continuation bytes must lie inside s. A three-byte lead two bytes
    // from the end leaves size minus i equal to 2, so it fails.
    if (s.size() - i <= static_cast<size_t>(extra)) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The min check rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80, so it is
    // refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    // Only a valid sequence moves i past all of its bytes.
    i += extra + 1;
    return true;
}

std::u16string Cp1252ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Each byte gives exactly one unit, so the output is as long as the input.
        out += (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text, bool *lossy)
{
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    for (char16_t unit : text) {
        unsigned char b;
        if (ToCp1252Byte(unit, b)) {
            out += static_cast<char>(b);
        } else {
            out += '?';
            lost = true;
        }
    }
    // Written whenever it is given, false included, so the caller need not reset it beforehand.
    if (lossy)
        *lossy = lost;
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one becomes one code point. For example, 0xD83D then
        // 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Runs of plain ASCII, the bulk of most lyrics, go straight across.
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        if (ascii > i) {
            out.append(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(ascii));
            i = ascii;
            continue;
        }
        char32_t cp;
        // A failed decode has moved i on by one byte, so each bad byte yields its own U+FFFD and
        // decoding resumes at the next byte.
        if (!DecodeUtf8(text, i, cp))
            cp = kReplacement;
        // Code points past the basic plane are split back into a surrogate pair, the reverse of
        // the step in Utf16ToUtf8.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    char32_t cp;
    while (i < bytes.size()) {
        // ASCII bytes are skipped without decoding, and the walk stops at the first invalid
        // sequence.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!DecodeUtf8(bytes, i, cp))
            return false;
    }
    return true;
}

std::string EscapeForTerminal(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    const auto escapeBytes = [&](std::string &out, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const auto b = static_cast<unsigned char>(bytes[k]);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    };
    // Characters that reorder what follows them on the screen.
    const auto isDirectionControl = [](char32_t cp) {
        return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
               (cp >= 0x2066 && cp <= 0x2069);
    };
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        // These four bytes are spelled by name before any decoding, so a backslash in the input
        // cannot be mistaken for the start of an escape in the output.
        const char *named = bytes[i] == '\\' ? "\\\\"
                            : bytes[i] == '\t' ? "\\t"
                            : bytes[i] == '\n' ? "\\n"
                            : bytes[i] == '\r' ? "\\r"
                                                : nullptr;
        if (named) {
            out += named;
            ++i;
            continue;
        }
        const size_t start = i;
        char32_t cp = 0;
        // DecodeUtf8 leaves i past the bytes it consumed, so start..i covers either a whole valid
        // sequence or the single rejected byte. A C1 control arrives as two bytes and so becomes
        // two \xNN groups.
        if (!DecodeUtf8(bytes, i, cp) || cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || isDirectionControl(cp))
            escapeBytes(out, start, i);
        else
            out.append(bytes.substr(start, i - start));
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    return Utf16ToUtf8(Cp1252ToUtf16(bytes));
}

std::string Utf8ToCp1252(std::string_view text, bool *lossy)
{
    return Utf16ToCp1252(Utf8ToUtf16(text), lossy);
}

std::string FileNameBytesToUtf8(std::string_view bytes)
{
    // A byte string that decodes cleanly is taken as UTF-8 unchanged. Anything else is read as
    // Windows-1252, which never fails, so the result is always valid UTF-8.
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

} // namespace vocora
