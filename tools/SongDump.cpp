// dump: the whole song as JSON, every stored field under its own name.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "platform/CodePage.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace vocora::tool {
namespace {

using tJson = nlohmann::ordered_json;

// Writes two lowercase digits per byte, high half first: the bytes 0x0A and 0xF3 give "0af3". When
// n is 0 the result is the empty string.
std::string Hex(const uint8_t *bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// Reads a stored byte string as code page 1252 and converts it to UTF-8, for names and text kept
// in that code page.
template <size_t N>
std::string Ansi(const tByteString<N> &s)
{
    return Cp1252ToUtf8(s.View());
}

// File names use their own byte conversion rather than the code page 1252 one used for other text.
template <size_t N>
std::string FileName(const tByteString<N> &s)
{
    return FileNameBytesToUtf8(s.View());
}

// The font's name is converted from code page 1252; its colour, size and style are copied as
// stored numbers.
tJson Font(const tFontRecord &f)
{
    return {{"Name", Ansi(f.Name)}, {"Colour", f.Colour}, {"Size", f.Size}, {"Style", f.Style}};
}

// Enabled and Embedded are stored as numbers. Any non-zero value is printed as true.
tJson Slot(const tAnimationSlot &s)
{
    return {{"Enabled", s.Enabled != 0},        {"Embedded", s.Embedded != 0},
            {"FileName", FileName(s.FileName)}, {"FrameCount", s.FrameCount},
            {"EmbeddedPosition", s.EmbeddedPosition}, {"EmbeddedSize", s.EmbeddedSize},
            {"TransparentColour", s.TransparentColour}, {"LastByte", s.LastByte}};
}

// FIELD writes the member's own spelling as the key, using the stringizing operator. Both macros
// read from a variable named r and write into one named j, so both names must be in scope where
// they are used. Each expansion ends in its own semicolon, which is why several can follow one
// another on a line.
#define FIELD(f) j[#f] = r.f;
#define FLAG(f) j[#f] = r.f != 0;

// ordered_json keeps keys in the order they are inserted, so this function's sequence of fields is
// the key order of the output. Text fields go through the song's accessors or the byte conversions
// above instead of being copied raw.
tJson SongRecord(const tVocoraData &r)
{
    tJson j;
    j["SongName"] = r.SongNameText();
    j["SongArtist"] = r.SongArtistText();
    j["AlbumName"] = r.AlbumNameText();
    j["MediaFileName"] = FileName(r.MediaFileName);
    FLAG(MediaIsFile) FIELD(CDTrackNumber) FIELD(Part0LineCount) FIELD(BackgroundColour)
    j["TitleFont"] = Font(r.TitleFont);
    FIELD(TitleEffect) FIELD(TitleEffectSpeed)
    j["LegacyLyricsFont"] = Font(r.LegacyLyricsFont);
    FIELD(LegacyHighlightBackColour) FIELD(LegacyPartStyle) FIELD(LegacyTimingsRecorded) FIELD(LegacyStartOffset)
    FLAG(MediaHasVideo) FLAG(EmbedMedia) FIELD(EmbeddedMediaSize) FIELD(EmbeddedMediaPosition)
    j["Kept606"] = Hex(r.Kept606, sizeof r.Kept606);
    FLAG(SlideShowEnabled) FIELD(PictureCount) FIELD(SlideCount) FLAG(EmbedPics) FIELD(PicturesPosition)
    FIELD(SlidesPosition)
    j["Kept626"] = Hex(r.Kept626, sizeof r.Kept626);
    j["Reserved"] = Ansi(r.Reserved);
    FIELD(LegacyBallIndex) FIELD(LegacyBallIndexHigh) FIELD(LegacyBallSpinForward) FIELD(PlayWidth)
    FIELD(PlayHeight) FIELD(SplitSize)
    j["BackgroundFileName"] = FileName(r.BackgroundFileName);
    FLAG(EmbedBackground) FIELD(EmbeddedBackgroundSize) FIELD(EmbeddedBackgroundPosition) FIELD(BackgroundTile)
    FLAG(BackgroundEnabled) FLAG(BackgroundTransparent) FIELD(LegacyBallNoBounce) FIELD(LegacyBallNoAnimation)
    FLAG(FullScreenSlideShow) FLAG(TweakWinampTimings) FLAG(AdjustWMPTimings) FIELD(PartRecordsPosition)
    FIELD(PartCount) FIELD(LegacyLyricsPosition) FIELD(SongTimeOffset) FLAG(MaintainBackgroundAspect)
    FLAG(LyricsAtBottom) FLAG(FullScreenVideo) FIELD(LegacyTextFormat) FIELD(LegacyFormattingColour)
    FIELD(LegacyTextSpacing)
    j["Part0CustomBall"] = Slot(r.Part0CustomBall);
    FIELD(PartBallRecordsPosition) FLAG(RightToLeft) FIELD(PartAnimationRecordsPosition) FIELD(VerticalShift)
    j["Kept1264"] = Hex(r.Kept1264, sizeof r.Kept1264);
    FLAG(CutoutText)
    j["ExtraWordSeparator"] = static_cast<int>(r.ExtraWordSeparatorChar());
    j["SongYear"] = r.SongYearText();
    FIELD(TitleFontCharset) FIELD(PartStyleRecordsPosition) FIELD(PartStyleRecordSize) FLAG(Multibyte)
    FLAG(BackgroundDuringTitle) FLAG(TitleFadeIn) FLAG(TitleFadeOut) FIELD(PreferredPlayer) FIELD(MultiLineMode)
    FLAG(FirstLineIsTop) FLAG(PreviewBelow) FIELD(PreviewAlign) FLAG(PreviewHalfSize) FLAG(PreviewBlend)
    FLAG(PreviewFadeIn) FLAG(TransparentFormatting) FLAG(AltDrawingMode)
    return j;
}

// Needs the whole song as well as the part, because line text is produced by the song's
// LineTextForDisplay. The ball, animation and background streams are reported by size only.
tJson Part(const tVocoraData &song, const tLyricsData &r)
{
    tJson j;
    FIELD(StartOffset) FIELD(LineCount) FIELD(TimingsRecorded)
    j["PartName"] = Ansi(r.PartName);
    FIELD(LegacyStyle)
    j["LyricsFont"] = Font(r.LyricsFont);
    FIELD(BallIndex) FIELD(BallIndexHigh) FLAG(BallSpinForward) FLAG(BallNoBounce) FLAG(BallNoAnimation)
    FIELD(LyricsCharset) FIELD(LyricsPosition) FIELD(BallKind) FLAG(Underline) FIELD(TextMode) FIELD(TextFormat)
    FIELD(FormattingColour) FIELD(TextSpacing) FIELD(InstrumentalAnimation)
    j["AnimationPlacement"] = r.AnimationPlacement();
    j["CustomBall"] = Slot(r.CustomBall);
    j["CustomAnimation"] = Slot(r.CustomAnimation);
    j["BallStreamSize"] = r.BallStream.size();
    j["AnimationStreamSize"] = r.AnimationStream.size();
    tJson lines = tJson::array();
    for (const auto &line : r.Lines) {
        tJson timings = tJson::array();
        for (const auto &t : line->Timings)
            timings.push_back({t.RevealCount, t.Offset});
        lines.push_back({{"LineText", song.LineTextForDisplay(*line)},
                         {"StartTime", line->StartTime},
                         {"NormalColour", line->NormalColour},
                         {"HighlightColour", line->HighlightColour},
                         {"HighlightBackColour", line->HighlightBackColour},
                         {"FormattingColour", line->FormattingColour},
                         {"HighlightFormattingColour", line->HighlightFormattingColour},
                         {"Timings", timings}});
    }
    j["Lines"] = lines;
    return j;
}

#undef FIELD
#undef FLAG

// Starts from the record fields and then appends the version facts, the parts, the pictures and
// the slides, so these come after the record fields in the output.
tJson Song(const tVocoraData &song)
{
    tJson j = SongRecord(song);
    j["FileVersion"] = song.FileVersion;
    j["IsNewerFile"] = song.IsNewerFile;
    j["BackgroundStreamSize"] = song.BackgroundStream.size();
    tJson parts = tJson::array();
    for (const auto &part : song.Parts)
        parts.push_back(Part(song, *part));
    j["Parts"] = parts;
    tJson pictures = tJson::array();
    for (const auto &p : song.Pictures.Items)
        pictures.push_back({{"PictureName", Ansi(p->PictureName)},
                            {"PictureFile", FileName(p->PictureFile)},
                            {"EmbeddedSize", p->EmbeddedSize},
                            {"FitMode", p->FitMode},
                            {"StreamSize", p->Stream.size()}});
    j["Pictures"] = pictures;
    tJson slides = tJson::array();
    for (const auto &s : song.Slides.Items)
        slides.push_back({{"PictureIndex", s.PictureIndex},
                          {"Transition", s.Transition},
                          {"TransitionTime", s.TransitionTime},
                          {"LeaveUntilRemoved", s.LeaveUntilRemoved != 0},
                          {"StartTime", s.StartTime},
                          {"EndTime", s.EndTime}});
    j["Slides"] = slides;
    return j;
}

} // namespace

// Media is loaded unless --no-media is given. Exactly one file must remain among the arguments.
int RunDump(const tArgs &args)
{
    bool withMedia = true;
    std::vector<std::string> files;
    for (tArgumentReader r(args); r.Next();) {
        if (r.Is("--no-media"))
            withMedia = false;
        else
            files.push_back(r.Current());
    }
    if (files.size() != 1) {
        std::cerr << "Usage: vocora-tool dump [--no-media] SONG.vrd\n";
        return kExitUsage;
    }
    tVocoraData song;
    if (const int rc = LoadSongOrExplain(song, files[0], withMedia))
        return rc;
    // The dump indents by two spaces and leaves non-ASCII text unescaped. The replace handler
    // prints invalid UTF-8 as U+FFFD instead of throwing, so stored bytes that do not convert
    // cannot stop the dump.
    std::cout << Song(song).dump(2, ' ', false, tJson::error_handler_t::replace) << "\n";
    return kExitOk;
}

} // namespace vocora::tool
