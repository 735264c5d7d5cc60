/*
 * Works out which encoding a foreign file's bytes are in, decodes them to UTF-16, and stores texts
 * into a song in its 8-bit or wide form, alongside small text helpers the importers share.
 * tEncodingDetector only ever clears its flags as bytes arrive, so Result reflects every chunk it
 * was given. Storing has an order: PrepareTextStorage must see every text before any Store call,
 * because StoreDetail picks the form from song.Multibyte at the moment it is called.
 */
#include "importers/ImportText.h"

#include "platform/CodePage.h"

#include <iconv.h>

#include <memory>

namespace vocora {
namespace {

bool IsShiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsShiftJisTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Hiragana, katakana and Japanese punctuation have these lead bytes; in
// Windows-1252 they are an undefined byte, a low quote and the florin sign,
// which Western lyrics hardly ever hold.
bool IsKanaLead(uint8_t b) { return b >= 0x81 && b <= 0x83; }

struct tIconvCloser {
    void operator()(void *cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

std::u16string ShiftJisToUtf16(std::string_view bytes)
{
    // One CP932 descriptor per thread, opened on first use and kept. If opening fails nothing is
    // stored, so the next call tries again and this one falls back to Windows-1252.
    thread_local std::unique_ptr<void, tIconvCloser> cd;
    if (!cd) {
        iconv_t opened = ::iconv_open("UTF-16LE", "CP932");
        if (opened == reinterpret_cast<iconv_t>(-1))
            return Cp1252ToUtf16(bytes);
        cd.reset(opened);
    }
    ::iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    // Each input byte, alone or as half of a double-byte character, yields at most one UTF-16
    // unit, so two output bytes per input byte suffice; the extra two are slack.
    std::string out(bytes.size() * 2 + 2, '\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    // Any conversion error drops the whole text to the Windows-1252 decoding rather than keeping a
    // partial result.
    if (::iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return Cp1252ToUtf16(bytes);
    const size_t units = (out.size() - outLeft) / 2;
    std::u16string text(units, u'\0');
    for (size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(out[2 * i]) | static_cast<uint8_t>(out[2 * i + 1]) << 8);
    return text;
}

template <size_t N>
void StoreDetail(const tVocoraData &song, std::u16string_view text, tByteString<N> &low, tByteString<N> &high)
{
    if (song.Multibyte) {
        PairFromWide(text, low, high);
    } else {
        low.Set(Utf16ToCp1252(text));
        high.Clear();
    }
}

} // namespace

void tEncodingDetector::Add(std::string_view bytes)
{
    // The flags only go from true to false, so several chunks give the same answer as one, except
    // that a multibyte character split across two chunks counts as invalid.
    if (utf8_ && !IsValidUtf8(bytes))
        utf8_ = false;
    if (!shiftJis_)
        return;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80)
            continue;
        // Half-width katakana (single bytes 0xA1-0xDF) are left out: they are
        // the accented letters of Windows-1252.
        if (!IsShiftJisLead(b) || i + 1 >= bytes.size() || !IsShiftJisTrail(static_cast<uint8_t>(bytes[i + 1]))) {
            shiftJis_ = false;
            return;
        }
        sawKana_ = sawKana_ || IsKanaLead(b);
        ++i;
    }
}

tTextEncoding tEncodingDetector::Result() const
{
    // Plain ASCII is valid UTF-8 and so comes out as Utf8. Shift-JIS also needs a kana lead, so
    // that valid-looking pairs of Western accented letters stay Windows-1252.
    if (utf8_)
        return tTextEncoding::Utf8;
    if (shiftJis_ && sawKana_)
        return tTextEncoding::ShiftJis;
    return tTextEncoding::Windows1252;
}

std::u16string DecodeText(std::string_view bytes, tTextEncoding encoding)
{
    switch (encoding) {
    case tTextEncoding::Utf8:
        return Utf8ToUtf16(bytes);
    case tTextEncoding::ShiftJis:
        return ShiftJisToUtf16(bytes);
    case tTextEncoding::Windows1252:
        break;
    }
    return Cp1252ToUtf16(bytes);
}

std::u16string DecodeTextFile(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    tEncodingDetector detector;
    detector.Add(bytes);
    return DecodeText(bytes, detector.Result());
}

bool FitsCp1252(std::u16string_view text)
{
    bool lossy = false;
    Utf16ToCp1252(text, &lossy);
    return !lossy;
}

void PrepareTextStorage(tVocoraData &song, std::u16string_view text)
{
    // Only ever switches a song to multibyte, never back, so one text that does not fit puts every
    // text of the song in the wide form.
    if (!song.Multibyte && !FitsCp1252(text))
        song.Multibyte = true;
}

void StoreLineText(const tVocoraData &song, tTimingsLineType &line, std::u16string_view text)
{
    StoreDetail(song, text, line.LineTextLow, line.LineTextHigh);
}

void StoreSongName(tVocoraData &song, std::u16string_view text)
{
    StoreDetail(song, text, song.SongNameLow, song.SongNameHigh);
}

void StoreSongArtist(tVocoraData &song, std::u16string_view text)
{
    StoreDetail(song, text, song.SongArtistLow, song.SongArtistHigh);
}

void StorePartName(tLyricsData &part, std::u16string_view text)
{
    // Cut to the field's capacity in UTF-16 units before converting, and always stored 8-bit,
    // whatever song.Multibyte says.
    part.PartName.Set(Utf16ToCp1252(text.substr(0, decltype(part.PartName)::Capacity)));
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

std::u16string FoldCase(std::u16string_view text)
{
    std::u16string out(text);
    for (auto &c : out)
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
    return out;
}

void AddImportTiming(std::vector<tTimingMemoryData> &timings, tTimingMemoryData timing)
{
    if (!timings.empty()) {
        auto &last = timings.back();
        // A later timing at the same offset wins. Once kMaxTimingsPerLine is reached, further
        // timings are dropped silently.
        if (last.Offset == timing.Offset) {
            last = timing;
            return;
        }
        if (last.RevealCount == timing.RevealCount)
            return;
    }
    if (timings.size() < kMaxTimingsPerLine)
        timings.push_back(timing);
}

} // namespace vocora

namespace vocora {

std::vector<std::u16string_view> SplitTextLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one line end, so "a\r\nb\n" gives {"a", "b"} and "a\n\nb" gives {"a",
        // "", "b"}. The views point into text, which must outlive them.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::optional<int64_t> ParseInteger(std::u16string_view text, bool allowSign)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (allowSign && !text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Nine digits keep every product the importers form within 64 bits.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

void SetImportedLineColours(tTimingsLineType &line)
{
    line.NormalColour = 0x00FFFF;        // yellow
    line.HighlightColour = 0x0000FF;     // red
    line.HighlightBackColour = 0x800000; // navy
}

} // namespace vocora
