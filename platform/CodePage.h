#pragma once
// Text conversions between the three encodings the program meets: the 8-bit
// Windows-1252 code page of stored "ANSI" texts, UTF-16 code units of wide
// texts, and UTF-8 at the edges (Qt, the command line, JSON, file names).

#include <string>
#include <string_view>

namespace vocora {

// Every byte maps to one code unit (bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D,
// which the code page leaves undefined, map to the C1 control of that value,
// as Windows does).
std::u16string Cp1252ToUtf16(std::string_view bytes);

// Code units without a Windows-1252 byte become '?'. When `lossy` is given it
// tells whether that happened.
std::string Utf16ToCp1252(std::u16string_view text, bool *lossy = nullptr);

// Invalid sequences become U+FFFD; lone surrogates too.
// One code point as UTF-8, appended.
void AppendUtf8(std::string &out, char32_t cp);
// Decodes one UTF-8 sequence at `i`; answers false (and advances by one byte)
// for an invalid one: overlong forms, surrogates and values past U+10FFFF.
bool DecodeUtf8(std::string_view s, size_t &i, char32_t &cp);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

bool IsValidUtf8(std::string_view bytes);

// Text from outside made safe to print on a terminal: printable UTF-8 stays;
// a backslash becomes "\\", tab, line feed and carriage return "\t", "\n",
// "\r"; every other control character (ESC included, so no terminal sequence
// gets through), C1 control, direction override and byte that is not UTF-8
// becomes "\xNN" (one a byte).
std::string EscapeForTerminal(std::string_view bytes);

std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view text, bool *lossy = nullptr);

// File names are stored as the file system's bytes; shown as UTF-8 when they
// are valid UTF-8 and read as Windows-1252 otherwise (names written on Windows).
std::string FileNameBytesToUtf8(std::string_view bytes);

} // namespace vocora
