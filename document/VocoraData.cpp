/*
 * Holds a karaoke song in memory as owned trees: song record, parts, each part's lyric lines, each
 * line's timings, plus picture and slide lists. Index-taking accessors check or clamp the index
 * and answer null, a zero value or nothing when it is out of range. Reset rebuilds a song from
 * tDocumentDefaults, supplied by a process-wide provider, and always leaves one part, which
 * DeletePart never removes. The song owns one temporary media file, deleted when replaced, reset
 * or destroyed. A 13-entry table maps legacy style codes to and from a part's text mode, ball kind
 * and underline.
 */
#include "document/VocoraData.h"

#include "platform/CodePage.h"
#include "platform/TempFiles.h"

#include <array>
#include <mutex>
#include <system_error>

namespace vocora {
namespace {

// Sixteen entries, read only through OldLinePaletteColour, whose mask keeps any byte in range.
constexpr std::array<tColour, 16> kOldLinePalette = {
    0xFFFFFF, 0xFF00FF, 0xFFFF00, 0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xC0C0C0,
    0x808080, 0x008080, 0x008000, 0x000080, 0x800000, 0x800080, 0x808000, 0x000000};

constexpr tColour kWhite = 0xFFFFFF;
constexpr tColour kYellow = 0x00FFFF;
constexpr tColour kRed = 0x0000FF;
constexpr tColour kBlack = 0x000000;

constexpr int32_t kDefaultSplitSize = 40;
constexpr uint8_t kDefaultAnimationPlacement = 5; // middle, top
constexpr uint8_t kLyricsFontSize = 12;
constexpr uint8_t kTitleFontSize = 16;

// Function-local static that stays empty until SetDocumentDefaultsProvider installs a provider.
std::function<tDocumentDefaults()> &DefaultsProvider()
{
    static std::function<tDocumentDefaults()> provider;
    return provider;
}

// Text modes of the lyrics.
enum : uint8_t { kStatic = 0, kHighlightLine = 1, kRevealLine = 2, kHighlightWords = 4, kHighlightTimings = 6 };

struct tLegacyStyle {
    uint8_t TextMode;
    uint8_t BallKind;
    bool Underline;
};
// Index = legacy style code.
constexpr std::array<tLegacyStyle, 13> kLegacyStyles = {{
    {kHighlightLine, 0, false},    // 0
    {kStatic, 0, true},            // 1
    {kRevealLine, 0, false},       // 2
    {kStatic, 1, false},           // 3
    {kStatic, 2, false},           // 4
    {kHighlightLine, 1, false},    // 5
    {kHighlightLine, 2, false},    // 6
    {kHighlightWords, 0, false},   // 7
    {kHighlightTimings, 0, false}, // 8
    {kHighlightWords, 1, false},   // 9
    {kHighlightWords, 2, false},   // 10
    {kHighlightTimings, 1, false}, // 11
    {kHighlightTimings, 2, false}, // 12
}};

} // namespace

// Only the low 4 bits select the entry: 0x1A and 0x0A both give entry 10.
tColour OldLinePaletteColour(uint8_t index)
{
    return kOldLinePalette[index & 0x0F];
}

std::string TextForDisplay(std::u16string_view wide, std::string_view ansi, bool multibyte)
{
    return multibyte ? Utf16ToUtf8(wide) : Cp1252ToUtf8(ansi);
}

void SetDocumentDefaultsProvider(std::function<tDocumentDefaults()> provider)
{
    DefaultsProvider() = std::move(provider);
}

tDocumentDefaults DocumentDefaults()
{
    auto &provider = DefaultsProvider();
    // Without a provider, the member initialisers of tDocumentDefaults apply, for example a 1024
    // by 768 play size.
    return provider ? provider() : tDocumentDefaults{};
}

// ---- tTimingsLineType ------------------------------------------------------

tTimingsLineType::tTimingsLineType() : tLineRecord{} {}

void tTimingsLineType::SetNewLineDefaults()
{
    NormalColour = kYellow;
    HighlightColour = kRed;
    HighlightBackColour = kBlack;
}

bool tTimingsLineType::AddTiming(const tTimingMemoryData &timing)
{
    // A line at kMaxTimingsPerLine drops the timing, so callers must check the result.
    if (Count() >= kMaxTimingsPerLine)
        return false;
    Timings.push_back(timing);
    return true;
}

bool tTimingsLineType::InsertTiming(int index, const tTimingMemoryData &timing)
{
    // An index equal to Count() appends. A full line or an index outside 0..Count() changes
    // nothing and answers false.
    if (Count() >= kMaxTimingsPerLine || index < 0 || index > Count())
        return false;
    Timings.insert(Timings.begin() + index, timing);
    return true;
}

tTimingMemoryData tTimingsLineType::GetTiming(int index) const
{
    if (index < 0 || index >= Count())
        return tTimingMemoryData{};
    return Timings[static_cast<size_t>(index)];
}

void tTimingsLineType::SetTiming(int index, uint32_t packed)
{
    if (index < 0 || index >= Count())
        return;
    // The record's bytes in order: RevealCount, Offset low, Offset high.
    auto *bytes = BytesOf(Timings[static_cast<size_t>(index)]);
    // For example, packed 0x00123456 gives bytes 0x56, 0x34, 0x12; bits 24-31 are dropped.
    bytes[0] = static_cast<uint8_t>(packed);
    bytes[1] = static_cast<uint8_t>(packed >> 8);
    bytes[2] = static_cast<uint8_t>(packed >> 16);
}

void tTimingsLineType::DeleteTiming(int index)
{
    if (index >= 0 && index < Count())
        Timings.erase(Timings.begin() + index);
}

// ---- tLyricsData -----------------------------------------------------------

tLyricsData::tLyricsData() : tPartHeaderRecord{}, tPartStyleRecord{} {}

void tLyricsData::SetNewPartDefaults(const tFontRecord &titleFont)
{
    // The lyrics font copies the title font and changes only its size, so it keeps the title's
    // face, colour and style.
    CustomBall.FrameCount = 1;
    CustomAnimation.FrameCount = 1;
    SetAnimationPlacement(kDefaultAnimationPlacement);
    TextSpacing = 1;
    LyricsFont = titleFont;
    LyricsFont.Size = kLyricsFontSize;
}

tTimingsLineType *tLyricsData::AddLine()
{
    return AddLine(std::make_unique<tTimingsLineType>());
}

tTimingsLineType *tLyricsData::AddLine(std::unique_ptr<tTimingsLineType> line)
{
    Lines.push_back(std::move(line));
    return Lines.back().get();
}

tTimingsLineType *tLyricsData::InsertLine(int index, std::unique_ptr<tTimingsLineType> line)
{
    // Indexes are clamped, not refused: -3 inserts at the front and any index past the end
    // appends.
    index = std::clamp(index, 0, Count());
    return Lines.insert(Lines.begin() + index, std::move(line))->get();
}

tTimingsLineType *tLyricsData::GetLine(int index) const
{
    return index >= 0 && index < Count() ? Lines[static_cast<size_t>(index)].get() : nullptr;
}

void tLyricsData::DeleteLine(int index)
{
    if (index >= 0 && index < Count())
        Lines.erase(Lines.begin() + index);
}

void tLyricsData::ApplyFont(std::string_view faceName, uint8_t charset)
{
    // Only the face name and charset change; the font's size, colour and style stay.
    LyricsFont.Name.Set(faceName);
    LyricsCharset = charset;
}

void tLyricsData::ApplyLegacyStyle()
{
    // Unknown codes (13 and up) give static text without ball or underline.
    const tLegacyStyle style = LegacyStyle < kLegacyStyles.size() ? kLegacyStyles[LegacyStyle]
                                                                  : tLegacyStyle{kStatic, 0, false};
    TextMode = style.TextMode;
    BallKind = style.BallKind;
    Underline = style.Underline;
}

uint8_t tLyricsData::ComputeLegacyStyle() const
{
    // BallKind values other than 1 and 2 count as no ball, which keeps each lookup index within
    // 0..2.
    const int ball = BallKind == 1 || BallKind == 2 ? BallKind : 0;
    switch (TextMode) {
    case kHighlightLine:
        // Worked case: BallKind 2 picks 6, whose kLegacyStyles row is {kHighlightLine, 2, false}.
        return std::array<uint8_t, 3>{0, 5, 6}[ball];
    case kRevealLine:
        return 2;
    case kHighlightWords:
        return std::array<uint8_t, 3>{7, 9, 10}[ball];
    case kHighlightTimings:
        return std::array<uint8_t, 3>{8, 11, 12}[ball];
    // Static text and unknown modes: Underline wins with code 1; otherwise BallKind 1 gives 3 and
    // any other value gives 4.
    default:
        if (Underline)
            return 1;
        return BallKind == 1 ? 3 : 4;
    }
}

// ---- pictures and slides ---------------------------------------------------

tPictureType *tSlideShowPictureList::AddPicture(const tPictureRecord &record)
{
    // Items are unique_ptr, so the returned pointer survives later additions until that picture is
    // deleted or the list cleared.
    Items.push_back(std::make_unique<tPictureType>(record));
    return Items.back().get();
}

void tSlideShowPictureList::DeletePicture(int index)
{
    if (index >= 0 && index < Count())
        Items.erase(Items.begin() + index);
}

tPictureType *tSlideShowPictureList::Get(int index) const
{
    return index >= 0 && index < Count() ? Items[static_cast<size_t>(index)].get() : nullptr;
}

const tPictureRecord *tSlideShowPictureList::GetPictureRecord(int index) const
{
    auto *picture = Get(index);
    return picture ? &picture->Record() : nullptr;
}

tStream *tSlideShowPictureList::GetPictureStream(int index) const
{
    auto *picture = Get(index);
    return picture ? &picture->Stream : nullptr;
}

void tSlideShowSlideList::DeleteSlide(int index)
{
    if (index >= 0 && index < Count())
        Items.erase(Items.begin() + index);
}

void tSlideShowSlideList::SetSlide(int index, const tSlideType &slide)
{
    if (index >= 0 && index < Count())
        Items[static_cast<size_t>(index)] = slide;
}

const tSlideType *tSlideShowSlideList::GetSlide(int index) const
{
    // Slides are held by value, so AddSlide (by reallocating), DeleteSlide or Clear can invalidate
    // this pointer.
    return index >= 0 && index < Count() ? &Items[static_cast<size_t>(index)] : nullptr;
}

// ---- tVocoraData -----------------------------------------------------------

tVocoraData::tVocoraData() : tSongRecord{}
{
    // Reset gives every new song its defaults and one part, so GetPart(0) is non-null from
    // construction.
    Reset();
}

tVocoraData::~tVocoraData()
{
    // The song owns its extracted media file, so destroying the song removes the file from disk.
    DeleteTempMediaFile();
}

void tVocoraData::DeleteTempMediaFile()
{
    // Errors from remove are swallowed through ec. The path is cleared regardless, so a second
    // call does nothing.
    if (!TempMediaFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(TempMediaFile, ec);
        ForgetOnSignal(TempMediaFile);
        TempMediaFile.clear();
    }
}

void tVocoraData::SetTempMediaFile(const std::filesystem::path &path)
{
    // The old file is deleted before the new path is stored, so at most one temporary file is
    // owned.
    DeleteTempMediaFile();
    TempMediaFile = path;
}

bool tVocoraData::HasTempMediaFile() const
{
    std::error_code ec;
    // Also false when the file was removed by something else; filesystem errors count as absent.
    return !TempMediaFile.empty() && std::filesystem::exists(TempMediaFile, ec);
}

void tVocoraData::Reset()
{
    // The temporary file is removed and every owned list and stream emptied before the record is
    // zeroed and defaults applied.
    DeleteTempMediaFile();
    Parts.clear();
    Pictures.Clear();
    Slides.Clear();
    BackgroundStream.clear();
    Record() = tSongRecord{};
    LoadWasTruncated = false;
    MediaCopyFailedIn.clear();
    FileVersion = 0;

    // Defaults are read once per Reset, so a provider change affects only songs reset afterwards.
    const tDocumentDefaults defaults = DocumentDefaults();
    SplitSize = kDefaultSplitSize;
    FullScreenVideo = false;
    // TitleFont must be set before AddPart, because the new part's lyrics font is copied from it.
    TitleFont = tFontRecord{};
    TitleFont.Name.Set("Arial");
    TitleFont.Colour = kWhite;
    TitleFont.Size = kTitleFontSize;
    TitleFont.Style = kFontBold;

    auto *part = AddPart();
    // The default name is UTF-8 while the stored part name is an 8-bit string, hence the
    // conversion.
    part->PartName.Set(Utf8ToCp1252(defaults.MainPartName));

    TweakWinampTimings = defaults.TweakWinampTimings;
    Multibyte = defaults.Multibyte;
    RightToLeft = defaults.RightToLeft;
    AltDrawingMode = defaults.AltDrawingMode;
    FirstLineIsTop = defaults.FirstLineIsTop;
    PreviewAlign = defaults.PreviewAlign;
    PreviewHalfSize = defaults.PreviewHalfSize;
    PreviewBlend = defaults.PreviewBlend;
    PreviewFadeIn = defaults.PreviewFadeIn;
    CDTrackNumber = 1;
    PlayWidth = defaults.PlayWidth;
    PlayHeight = defaults.PlayHeight;
    PreferredPlayer = 0;
    TitleEffectSpeed = 1;
    BackgroundTransparent = true;
    TitleFadeIn = false;
    TitleFadeOut = true;
    CutoutText = true;
    BackgroundColour = kBlack;
    MultiLineMode = 0;
    PartRecordsPosition = -1;
    IsNewerFile = false;
    // The new part's LegacyStyle is still zero, so this selects code 0: line highlighting, no
    // ball, no underline.
    part->ApplyLegacyStyle();
}

tLyricsData *tVocoraData::AddPart(std::unique_ptr<tLyricsData> part)
{
    Parts.push_back(std::move(part));
    return Parts.back().get();
}

tLyricsData *tVocoraData::AddPart()
{
    auto part = std::make_unique<tLyricsData>();
    // Uses the song's current TitleFont, so a part added after the title font changes gets the new
    // face.
    part->SetNewPartDefaults(TitleFont);
    return AddPart(std::move(part));
}

tLyricsData *tVocoraData::GetPart(int index) const
{
    return index >= 0 && index < Count() ? Parts[static_cast<size_t>(index)].get() : nullptr;
}

void tVocoraData::DeletePart(int index)
{
    // Part 0 exists at all times.
    if (index > 0 && index < Count())
        Parts.erase(Parts.begin() + index);
}

std::string NewerVersionWarningText(const std::function<std::string(std::string_view)> &translate)
{
    return translate("This file was created with a newer version of") + " Vocora, " +
           translate("Whilst you can still use the file, some of the options/features") + " " +
           translate("used in this file will be ignored by this version of") + " Vocora " +
           translate("and will not be saved if you edit this file, and they will not be played if you play this file") +
           "... " + translate("It is recommended that you upgrade to the latest version of") + " " + "Vocora " +
           translate("which can be downloaded from the") + " Vocora " + translate("website") + "...";
}

} // namespace vocora
