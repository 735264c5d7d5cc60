#pragma once
// Letter case and "|"-separated lists, the one way the program does them.
// Case is that of the ASCII letters only; every other byte (UTF-8 sequences,
// Windows-1252 letters) stays as it is, whatever the process's locale.

#include <string>
#include <string_view>
#include <vector>

namespace vocora {

inline constexpr char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline constexpr char LowerCaseChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Upper case of wide (UTF-16) text, for comparing texts regardless of case:
// the letters of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; every
// other code unit stays as it is.
char16_t UpperCaseWideChar(char16_t c);
std::u16string UpperCaseWide(std::u16string_view text);

// The text without the ASCII white space (space, tab, CR, LF, VT, FF) at
// either end.
std::string Trim(std::string_view text);

bool SameTextIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// "a|b" → {"a", "b"}. The text is cut at least once, so an empty text gives
// one empty entry and "||" an empty entry between its neighbours; a trailing
// "|" adds nothing. An empty entry of an extension list stands for files
// without an extension; where the entries become masks, empty ones are left out.
std::vector<std::string> SplitPipeList(std::string_view text);
std::string JoinPipeList(const std::vector<std::string> &list);

} // namespace vocora
