#pragma once
// The texts of foreign karaoke files are bytes in an unknown encoding. A file
// is read as UTF-8 when all of its texts are valid UTF-8, as Shift-JIS when
// they clearly are that, else as Windows-1252. Texts go into the song as wide
// text (and the song becomes multibyte) when they do not fit the 8-bit code
// page; a song that is multibyte already gets every text in the wide form so
// that both of its views agree.

#include "document/VocoraData.h"

#include <string>
#include <string_view>
#include <optional>
#include <vector>

namespace vocora {

enum class tTextEncoding { Utf8, ShiftJis, Windows1252 };

class tEncodingDetector {
public:
    void Add(std::string_view bytes);
    tTextEncoding Result() const;

private:
    bool utf8_ = true;
    bool shiftJis_ = true;
    bool sawKana_ = false; // a double-byte kana or punctuation character
};

std::u16string DecodeText(std::string_view bytes, tTextEncoding encoding);

// A whole text file (a lyrics file, an LRC, a KOK): a leading UTF-8
// byte-order mark is not text, the rest is decoded in the encoding detected
// for all of it.
std::u16string DecodeTextFile(std::string_view bytes);

bool FitsCp1252(std::u16string_view text);

// Makes the song multibyte when `text` needs it; call for every text before
// storing any of them.
void PrepareTextStorage(tVocoraData &song, std::u16string_view text);
void StoreLineText(const tVocoraData &song, tTimingsLineType &line, std::u16string_view text);
void StoreSongName(tVocoraData &song, std::u16string_view text);
void StoreSongArtist(tVocoraData &song, std::u16string_view text);
// Part names have no wide form.
void StorePartName(tLyricsData &part, std::u16string_view text);

// Blanks and control characters at both ends removed.
std::u16string_view TrimBlanks(std::u16string_view text);
// Case folded for comparing texts (ASCII and Latin-1 letters).
std::u16string FoldCase(std::u16string_view text);

// Adds a timing as imported lines collect them: one at the offset of the last
// timing replaces it, one revealing as many characters as the last adds nothing.
void AddImportTiming(std::vector<tTimingMemoryData> &timings, tTimingMemoryData timing);

} // namespace vocora

namespace vocora {

// The lines of a text file; CR LF, LF and CR all end a line.
std::vector<std::u16string_view> SplitTextLines(std::u16string_view text);

// Decimal digits, optionally signed, blanks around allowed; nothing else.
std::optional<int64_t> ParseInteger(std::u16string_view text, bool allowSign);

// Timing offsets are 16-bit: the low bits of a longer span.
inline uint16_t WrapOffset(int64_t value)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
}

// Imported lines are yellow, sung in red on navy.
void SetImportedLineColours(tTimingsLineType &line);

} // namespace vocora
