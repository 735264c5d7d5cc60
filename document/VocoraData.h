#pragma once
// The karaoke song in memory: the song record, its parts (each a list of lyric
// lines with their timings), the slide-show pictures and slides, and the
// embedded background, balls and animations.

#include "document/Records.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vocora {

using tStream = std::vector<uint8_t>;

// Legacy palette of the oldest line records (index = low 4 bits of the colour byte).
tColour OldLinePaletteColour(uint8_t index);

// The one place that turns a pair of byte strings into text and back.
// A high string whose length differs from the low string's counts as all zero.
template <size_t N>
std::u16string WideFromPair(const tByteString<N> &low, const tByteString<N> &high)
{
    const auto lo = low.View();
    std::u16string out(lo.size(), u'\0');
    const bool useHigh = high.Length == low.Length;
    for (size_t i = 0; i < lo.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(lo[i]) | (useHigh ? high.At(i) << 8 : 0));
    return out;
}
template <size_t N>
void PairFromWide(std::u16string_view text, tByteString<N> &low, tByteString<N> &high)
{
    const size_t n = std::min(text.size(), N);
    std::string lo(n, '\0'), hi(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        lo[i] = static_cast<char>(text[i] & 0xFF);
        hi[i] = static_cast<char>(text[i] >> 8);
    }
    low.Set(lo);
    high.Set(hi);
}
// UTF-8 for showing a stored text: the wide view when `multibyte`, else the
// low string as Windows-1252.
std::string TextForDisplay(std::u16string_view wide, std::string_view ansi, bool multibyte);
// The same for a text stored as a pair of byte strings.
template <size_t N>
std::string PairForDisplay(const tByteString<N> &low, const tByteString<N> &high, bool multibyte)
{
    return TextForDisplay(WideFromPair(low, high), low.View(), multibyte);
}

// The values a new song takes from the user's settings and the screen.
struct tDocumentDefaults {
    bool TweakWinampTimings = true; // MiscSettings\VocoraDoesTimings
    bool RightToLeft = false;       // MiscSettings\R2LReading
    bool Multibyte = true;          // MiscSettings\UseMultibyte
    bool AltDrawingMode = false;    // MiscSettings\AltDrawingMode
    bool FirstLineIsTop = true;     // MiscSettings\FLTL
    uint8_t PreviewAlign = 1;       // PreviewMode\PrevAlign
    bool PreviewHalfSize = true;    // PreviewMode\HalfSize
    bool PreviewBlend = false;      // PreviewMode\BlendBG
    bool PreviewFadeIn = true;      // MiscSettings\FadeinPreview
    int32_t PlayWidth = 1024;       // the playback monitor (eMultiMon\PlayMon)
    int32_t PlayHeight = 768;
    std::string MainPartName = "Main Part"; // translated, UTF-8
};
// The application installs a provider once its settings are loaded; until then
// the settings' own defaults apply.
void SetDocumentDefaultsProvider(std::function<tDocumentDefaults()> provider);
tDocumentDefaults DocumentDefaults();

class tTimingsLineType : public tLineRecord {
public:
    tTimingsLineType(); // an all-zero record
    // The colours of a line the user adds: yellow text, red highlight, black behind.
    void SetNewLineDefaults();
    tLineRecord &Record() { return *this; }
    const tLineRecord &Record() const { return *this; }

    std::vector<tTimingMemoryData> Timings;

    int Count() const { return static_cast<int>(Timings.size()); }
    // False when the line already holds the most timings a line can store.
    bool AddTiming(const tTimingMemoryData &timing);
    bool InsertTiming(int index, const tTimingMemoryData &timing);
    // A zero timing when the index is out of range.
    tTimingMemoryData GetTiming(int index) const;
    // Low 16 bits of `packed` are the first two bytes of the record, bits 16-23 the third.
    void SetTiming(int index, uint32_t packed);
    void DeleteTiming(int index);
    void ClearTimings() { Timings.clear(); }

    std::string Text() const { return LineTextLow.Str(); } // 8-bit (Windows-1252)
    std::u16string WideText() const { return WideFromPair(LineTextLow, LineTextHigh); }
    void SetText(std::string_view ansi) { LineTextLow.Set(ansi); }
    void SetWideText(std::u16string_view text) { PairFromWide(text, LineTextLow, LineTextHigh); }
};

class tLyricsData : public tPartHeaderRecord, public tPartStyleRecord {
public:
    tLyricsData();
    tPartHeaderRecord &Header() { return *this; }
    const tPartHeaderRecord &Header() const { return *this; }
    tPartStyleRecord &Style() { return *this; }
    const tPartStyleRecord &Style() const { return *this; }

    tAnimationSlot CustomBall{};
    tAnimationSlot CustomAnimation{};
    tStream BallStream;      // custom ball when embedded
    tStream AnimationStream; // custom instrumental animation when embedded
    std::vector<std::unique_ptr<tTimingsLineType>> Lines;

    // The defaults of a newly added part (title font at 12 points, frame counts 1, ...).
    void SetNewPartDefaults(const tFontRecord &titleFont);

    int Count() const { return static_cast<int>(Lines.size()); }
    tTimingsLineType *AddLine();
    tTimingsLineType *AddLine(std::unique_ptr<tTimingsLineType> line);
    tTimingsLineType *InsertLine(int index, std::unique_ptr<tTimingsLineType> line);
    tTimingsLineType *GetLine(int index) const; // nullptr out of range
    void DeleteLine(int index);

    int32_t ToPartTime(int32_t mediaTime) const { return mediaTime + StartOffset; }
    void ApplyFont(std::string_view faceName, uint8_t charset);

    uint8_t AnimationPlacement() const { return CustomAnimation.LastByte; }
    void SetAnimationPlacement(uint8_t placement) { CustomAnimation.LastByte = placement; }

    // Style code of older files <-> BallKind, Underline and TextMode.
    void ApplyLegacyStyle();
    uint8_t ComputeLegacyStyle() const;
};

class tPictureType : public tPictureRecord {
public:
    tPictureType() : tPictureRecord{} {}
    explicit tPictureType(const tPictureRecord &record) : tPictureRecord(record) {}
    tPictureRecord &Record() { return *this; }
    const tPictureRecord &Record() const { return *this; }
    tStream Stream; // the picture file's bytes
};

class tSlideShowPictureList {
public:
    std::vector<std::unique_ptr<tPictureType>> Items;
    int Count() const { return static_cast<int>(Items.size()); }
    tPictureType *AddPicture(const tPictureRecord &record);
    void DeletePicture(int index);
    const tPictureRecord *GetPictureRecord(int index) const;
    tStream *GetPictureStream(int index) const;
    tPictureType *Get(int index) const;
    void Clear() { Items.clear(); }
};

class tSlideShowSlideList {
public:
    std::vector<tSlideType> Items;
    int Count() const { return static_cast<int>(Items.size()); }
    void AddSlide(const tSlideType &slide) { Items.push_back(slide); }
    void DeleteSlide(int index);
    void SetSlide(int index, const tSlideType &slide);
    const tSlideType *GetSlide(int index) const;
    void Clear() { Items.clear(); }
};

// Result codes of LoadFromFile: 0, kNotADocument, or a positive errno (of
// opening the song, or of copying its embedded media out: see
// MediaCopyFailedIn). SaveToFile answers 0 or the errno of what failed, a
// write included (ENOSPC, EFBIG past the format's 32-bit positions), so that
// the user is told why.
inline constexpr int kNotADocument = -1;

class tVocoraData : public tSongRecord {
public:
    tVocoraData();
    ~tVocoraData();
    tVocoraData(const tVocoraData &) = delete;
    tVocoraData &operator=(const tVocoraData &) = delete;

    tSongRecord &Record() { return *this; }
    const tSongRecord &Record() const { return *this; }

    // Non-persistent state.
    std::filesystem::path TempMediaFile; // extracted embedded media, owned
    bool IsNewerFile = false;
    int16_t FileVersion = 0;
    // The file ended before a block it names (a damaged file): what stood
    // before it was loaded.
    bool LoadWasTruncated = false;
    // The folder the embedded media could not be copied into, when that is
    // why LoadFromFile failed (its errno then tells why, a full disk say).
    std::filesystem::path MediaCopyFailedIn;

    std::vector<std::unique_ptr<tLyricsData>> Parts;
    tSlideShowPictureList Pictures;
    tSlideShowSlideList Slides;
    tStream BackgroundStream;

    void Reset();

    int Count() const { return static_cast<int>(Parts.size()); }
    tLyricsData *AddPart(std::unique_ptr<tLyricsData> part);
    tLyricsData *AddPart(); // a new part with the new-part defaults
    tLyricsData *GetPart(int index) const; // nullptr out of range
    void DeletePart(int index);

    int LoadFromFile(const std::filesystem::path &path, bool withMedia);
    // A song made from another file (an import, a conversion) can be made
    // again from it, so its save need not wait for the disk; any other save
    // does, so the user's song is never replaced by one still in the cache.
    enum class tDurability { WaitForDisk, MadeFromSource };
    int SaveToFile(const std::filesystem::path &path, tDurability durability = tDurability::WaitForDisk);

    // The four song details: ANSI (the low string) and wide (both strings).
    std::string SongName() const { return SongNameLow.Str(); }
    std::u16string SongNameWide() const { return WideFromPair(SongNameLow, SongNameHigh); }
    void SetSongName(std::string_view ansi) { SongNameLow.Set(ansi); }
    void SetSongNameWide(std::u16string_view s) { PairFromWide(s, SongNameLow, SongNameHigh); }
    std::string SongArtist() const { return SongArtistLow.Str(); }
    std::u16string SongArtistWide() const { return WideFromPair(SongArtistLow, SongArtistHigh); }
    void SetSongArtist(std::string_view ansi) { SongArtistLow.Set(ansi); }
    void SetSongArtistWide(std::u16string_view s) { PairFromWide(s, SongArtistLow, SongArtistHigh); }
    std::string AlbumName() const { return AlbumNameLow.Str(); }
    std::u16string AlbumNameWide() const { return WideFromPair(AlbumNameLow, AlbumNameHigh); }
    void SetAlbumName(std::string_view ansi) { AlbumNameLow.Set(ansi); }
    void SetAlbumNameWide(std::u16string_view s) { PairFromWide(s, AlbumNameLow, AlbumNameHigh); }
    std::string SongYear() const { return SongYearLow.Str(); }
    std::u16string SongYearWide() const { return WideFromPair(SongYearLow, SongYearHigh); }
    void SetSongYear(std::string_view ansi) { SongYearLow.Set(ansi); }
    void SetSongYearWide(std::u16string_view s) { PairFromWide(s, SongYearLow, SongYearHigh); }

    // UTF-8 through the view the document uses (wide when Multibyte).
    std::string SongNameText() const { return TextForDisplay(SongNameWide(), SongName(), Multibyte); }
    std::string SongArtistText() const { return TextForDisplay(SongArtistWide(), SongArtist(), Multibyte); }
    std::string AlbumNameText() const { return TextForDisplay(AlbumNameWide(), AlbumName(), Multibyte); }
    std::string SongYearText() const { return TextForDisplay(SongYearWide(), SongYear(), Multibyte); }
    std::string LineTextForDisplay(const tTimingsLineType &line) const
    {
        return TextForDisplay(line.WideText(), line.Text(), Multibyte);
    }

    char16_t ExtraWordSeparatorChar() const
    {
        return static_cast<char16_t>(ExtraWordSeparatorHigh << 8 | ExtraWordSeparatorLow);
    }

    // Replaces the temporary media file (deleting the one named before).
    void SetTempMediaFile(const std::filesystem::path &path);
    bool HasTempMediaFile() const;

private:
    void DeleteTempMediaFile();
};

// The song record of a document without building one (searching, playlists).
// Fills all 1699 bytes (zero where the file stores fewer) and answers whether
// the file is a document.
bool QuickReadSongRecord(const std::filesystem::path &path, tSongRecord &record);

// The same, for `name` in the open folder `folderFd` (AT_FDCWD: a path), and
// the texts of every line of every part when `lines` is given (the line
// records' text fields only; timings and colours are not read). A song that
// is not larger than the first read costs one open, one read and one close.
// Answers false when the file can not be opened or is not a document; a
// damaged document answers true with what it holds up to the damage.
struct tLineTexts {
    tByteString<160> Low;
    tByteString<160> High;
    std::u16string Wide() const { return WideFromPair(Low, High); }
};
bool QuickReadSongTexts(int folderFd, const char *name, tSongRecord &record, std::vector<tLineTexts> *lines);

// The warning shown after loading a file of a newer version; `translate`
// translates its sentences (the product name and punctuation stay as they are).
std::string NewerVersionWarningText(const std::function<std::string(std::string_view)> &translate);

} // namespace vocora
