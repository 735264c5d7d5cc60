#pragma once
// The fixed-layout records of a song as the .vrd file stores them, byte for
// byte: little-endian integers, no padding. Flags are kept as the byte read
// (any non-zero byte is true) so that whatever a file holds is carried through
// load and save unchanged.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vocora {

static_assert(std::endian::native == std::endian::little,
              "the song records are stored in the machine's byte order");

using tColour = uint32_t; // 0x00BBGGRR, red in the low byte
using tFlag = uint8_t;    // 0 false, anything else true

// A length byte followed by N character bytes, all stored.
template <size_t N>
struct tByteString {
    uint8_t Length;
    char Chars[N];

    static constexpr size_t Capacity = N;

    std::string_view View() const { return {Chars, std::min<size_t>(Length, N)}; }
    std::string Str() const { return std::string(View()); }
    // Longer texts are cut to the capacity; the bytes after the text become zero.
    void Set(std::string_view s)
    {
        const size_t n = std::min(s.size(), N);
        std::memset(Chars, 0, N);
        std::memcpy(Chars, s.data(), n);
        Length = static_cast<uint8_t>(n);
    }
    void Clear() { Set({}); }
    // The byte at index i of the capacity (also past Length).
    uint8_t At(size_t i) const { return static_cast<uint8_t>(Chars[i]); }
};

#pragma pack(push, 1)

struct tFontRecord {
    tByteString<31> Name;
    tColour Colour;
    uint8_t Size;  // points
    uint8_t Style; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
};

enum : uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

struct tFileHeader {
    char Signature[4];
    int16_t Version;
    int32_t Part0LinesPosition;
    int32_t SongRecordPosition;
    uint16_t LineRecordSize;
    uint16_t SongRecordSize;
};

struct tAnimationSlot {
    tFlag Enabled;
    tFlag Embedded;
    tByteString<255> FileName;
    uint8_t FrameCount;
    int32_t EmbeddedPosition;
    int32_t EmbeddedSize;
    tColour TransparentColour;
    // In a CustomAnimation slot the part's AnimationPlacement; in a CustomBall
    // slot a byte without a known role, carried through load and save.
    uint8_t LastByte;
};

struct tSongRecord {
    tByteString<80> SongNameLow;
    tByteString<80> SongArtistLow;
    tByteString<80> AlbumNameLow;
    tByteString<255> MediaFileName;
    tFlag MediaIsFile;
    int16_t CDTrackNumber;
    int16_t Part0LineCount;
    tColour BackgroundColour;
    tFontRecord TitleFont;
    uint8_t TitleEffect;
    uint8_t TitleEffectSpeed;
    tFontRecord LegacyLyricsFont;
    tColour LegacyHighlightBackColour;
    uint8_t LegacyPartStyle;
    uint8_t LegacyTimingsRecorded;
    int32_t LegacyStartOffset;
    tFlag MediaHasVideo;
    tFlag EmbedMedia;
    int32_t EmbeddedMediaSize;
    int32_t EmbeddedMediaPosition;
    uint8_t Kept606[2];
    tFlag SlideShowEnabled;
    int32_t PictureCount;
    int32_t SlideCount;
    tFlag EmbedPics;
    int32_t PicturesPosition;
    int32_t SlidesPosition;
    uint8_t Kept626[2];
    tByteString<44> Reserved;
    uint8_t LegacyBallIndex;
    uint8_t LegacyBallIndexHigh;
    uint8_t LegacyBallSpinForward;
    int32_t PlayWidth;
    int32_t PlayHeight;
    int32_t SplitSize;
    tByteString<255> BackgroundFileName;
    tFlag EmbedBackground;
    int32_t EmbeddedBackgroundSize;
    int32_t EmbeddedBackgroundPosition;
    uint8_t BackgroundTile;
    tFlag BackgroundEnabled;
    tFlag BackgroundTransparent;
    uint8_t LegacyBallNoBounce;
    uint8_t LegacyBallNoAnimation;
    tFlag FullScreenSlideShow;
    tFlag TweakWinampTimings;
    tFlag AdjustWMPTimings;
    int32_t PartRecordsPosition;
    int16_t PartCount;
    uint8_t LegacyLyricsPosition;
    int32_t SongTimeOffset;
    tFlag MaintainBackgroundAspect;
    tFlag LyricsAtBottom;
    tFlag FullScreenVideo;
    uint8_t LegacyTextFormat;
    tColour LegacyFormattingColour;
    uint8_t LegacyTextSpacing;
    tAnimationSlot Part0CustomBall;
    int32_t PartBallRecordsPosition;
    tFlag RightToLeft;
    int32_t PartAnimationRecordsPosition;
    int16_t VerticalShift;
    uint8_t Kept1264[4];
    tFlag CutoutText;
    uint8_t ExtraWordSeparatorLow;
    tByteString<80> SongYearLow;
    uint8_t TitleFontCharset;
    int32_t PartStyleRecordsPosition;
    int32_t PartStyleRecordSize;
    tFlag Multibyte;
    tFlag BackgroundDuringTitle;
    tFlag TitleFadeIn;
    tFlag TitleFadeOut;
    uint8_t PreferredPlayer;
    uint8_t MultiLineMode;
    tFlag FirstLineIsTop;
    tFlag PreviewBelow;
    uint8_t PreviewAlign;
    tFlag PreviewHalfSize;
    tFlag PreviewBlend;
    tFlag PreviewFadeIn;
    tFlag TransparentFormatting;
    tByteString<80> SongNameHigh;
    tByteString<80> SongArtistHigh;
    tByteString<80> AlbumNameHigh;
    tByteString<80> SongYearHigh;
    uint8_t ExtraWordSeparatorHigh;
    tFlag AltDrawingMode;
};

struct tPartHeaderRecord {
    int32_t StartOffset;
    int16_t LineCount;
    uint8_t TimingsRecorded;
    tByteString<40> PartName;
    uint8_t LegacyStyle;
    tFontRecord LyricsFont;
    uint8_t BallIndex;
    uint8_t BallIndexHigh;
    tFlag BallSpinForward;
    tFlag BallNoBounce;
    tFlag BallNoAnimation;
};

struct tPartStyleRecord {
    uint8_t LyricsCharset;
    uint8_t LyricsPosition; // 1 top, 0 middle, 2 bottom
    uint8_t BallKind;       // 0 none, 1 built-in above 44, 2 built-in 0..44
    tFlag Underline;
    uint8_t TextMode;
    uint8_t TextFormat;
    tColour FormattingColour;
    uint8_t TextSpacing;
    uint8_t InstrumentalAnimation;
};

struct tLineRecord {
    tByteString<160> LineTextLow;
    uint8_t TimingCount;
    int32_t StartTime;
    tColour NormalColour;
    tColour HighlightColour;
    tColour HighlightBackColour;
    tByteString<160> LineTextHigh;
    tColour FormattingColour;
    tColour HighlightFormattingColour;
};

struct tTimingMemoryData {
    uint8_t RevealCount; // characters of the line sung from this timing on
    uint16_t Offset;     // milliseconds after the line's StartTime
};

struct tPictureRecord {
    tByteString<20> PictureName;
    tByteString<255> PictureFile;
    int32_t EmbeddedSize;
    uint8_t FitMode; // 0 stretch, 1 tile
};

struct tSlideType {
    uint16_t PictureIndex;
    uint8_t Transition;
    uint8_t TransitionTime; // tenths of a second
    tFlag LeaveUntilRemoved;
    int32_t StartTime;
    int32_t EndTime;
};

#pragma pack(pop)

inline constexpr int16_t kFormatVersion = 320;
inline constexpr size_t kHeaderSize = 18;
inline constexpr size_t kSongRecordSize = 1699;
inline constexpr size_t kPartHeaderSize = 92;
inline constexpr size_t kPartStyleRecordSize = 12;
inline constexpr size_t kAnimationSlotSize = 272;
inline constexpr size_t kLineRecordSize = 347;
inline constexpr size_t kTimingSize = 3;
inline constexpr size_t kPictureRecordSize = 282;
inline constexpr size_t kOldPictureRecordSize = 281; // files before version 116
inline constexpr size_t kSlideRecordSize = 13;
// Counts the file stores in fixed widths: timings of a line in 8 bits, lines
// of a part and parts of a song in 16 bits, signed.
inline constexpr int kMaxTimingsPerLine = 255;
inline constexpr int kMaxLinesPerPart = INT16_MAX;
inline constexpr int kMaxParts = INT16_MAX;

static_assert(sizeof(tFontRecord) == 38);
static_assert(sizeof(tFileHeader) == kHeaderSize);
static_assert(sizeof(tAnimationSlot) == kAnimationSlotSize);
static_assert(sizeof(tSongRecord) == kSongRecordSize);
static_assert(sizeof(tPartHeaderRecord) == kPartHeaderSize);
static_assert(sizeof(tPartStyleRecord) == kPartStyleRecordSize);
static_assert(sizeof(tLineRecord) == kLineRecordSize);
static_assert(sizeof(tTimingMemoryData) == kTimingSize);
static_assert(sizeof(tPictureRecord) == kPictureRecordSize);
static_assert(sizeof(tSlideType) == kSlideRecordSize);

// Positions of the fields the file format names, checked against the layout.
static_assert(offsetof(tFontRecord, Colour) == 32 && offsetof(tFontRecord, Size) == 36);
static_assert(offsetof(tSongRecord, MediaFileName) == 243);
static_assert(offsetof(tSongRecord, TitleFont) == 508);
static_assert(offsetof(tSongRecord, LegacyLyricsFont) == 548);
static_assert(offsetof(tSongRecord, EmbeddedMediaPosition) == 602);
static_assert(offsetof(tSongRecord, Kept606) == 606);
static_assert(offsetof(tSongRecord, Kept626) == 626);
static_assert(offsetof(tSongRecord, Reserved) == 628);
static_assert(offsetof(tSongRecord, PlayWidth) == 676);
static_assert(offsetof(tSongRecord, BackgroundFileName) == 688);
static_assert(offsetof(tSongRecord, EmbedBackground) == 944);
static_assert(offsetof(tSongRecord, PartRecordsPosition) == 961);
static_assert(offsetof(tSongRecord, SongTimeOffset) == 968);
static_assert(offsetof(tSongRecord, Part0CustomBall) == 981);
static_assert(offsetof(tSongRecord, PartBallRecordsPosition) == 1253);
static_assert(offsetof(tSongRecord, Kept1264) == 1264);
static_assert(offsetof(tSongRecord, SongYearLow) == 1270);
static_assert(offsetof(tSongRecord, PartStyleRecordsPosition) == 1352);
static_assert(offsetof(tSongRecord, Multibyte) == 1360);
static_assert(offsetof(tSongRecord, TransparentFormatting) == 1372);
static_assert(offsetof(tSongRecord, SongNameHigh) == 1373);
static_assert(offsetof(tSongRecord, ExtraWordSeparatorHigh) == 1697);
static_assert(offsetof(tPartHeaderRecord, PartName) == 7);
static_assert(offsetof(tPartHeaderRecord, LyricsFont) == 49);
static_assert(offsetof(tPartStyleRecord, FormattingColour) == 6);
static_assert(offsetof(tAnimationSlot, FrameCount) == 258);
static_assert(offsetof(tAnimationSlot, TransparentColour) == 267);
static_assert(offsetof(tLineRecord, StartTime) == 162);
static_assert(offsetof(tLineRecord, NormalColour) == 166);
static_assert(offsetof(tLineRecord, LineTextHigh) == 178);
static_assert(offsetof(tLineRecord, FormattingColour) == 339);
static_assert(offsetof(tPictureRecord, EmbeddedSize) == 277);
static_assert(offsetof(tSlideType, StartTime) == 5);

// Field-by-field access to the bytes of a record.
template <typename T>
const uint8_t *BytesOf(const T &record)
{
    return reinterpret_cast<const uint8_t *>(&record);
}
template <typename T>
uint8_t *BytesOf(T &record)
{
    return reinterpret_cast<uint8_t *>(&record);
}

} // namespace vocora
