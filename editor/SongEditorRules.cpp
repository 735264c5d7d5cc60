/*
 * Implements the editor's windowless rules as free functions over a song (tVocoraData), its parts
 * (tLyricsData) and their lines (tTimingsLineType), plus the small tChangeTracker flag. The editor
 * side works in UTF-8, while part names are stored as 8-bit text and line text as 8-bit or UTF-16
 * depending on song.Multibyte, so every setter converts first and then cuts to the format's length
 * limit. Every user-visible string passes through an optional translate callback. Apart from
 * tChangeTracker, nothing here keeps state between calls; each function reads or edits only the
 * objects it is given.
 */
#include "editor/SongEditorRules.h"

#include "importers/ImportText.h"
#include "platform/CodePage.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/WriteTarget.h"

#include <algorithm>

namespace vocora {

namespace {

constexpr tColour kYellow = 0x00FFFF;
constexpr tColour kRed = 0x0000FF;
constexpr tColour kBlack = 0;

// An empty translator returns the English text unchanged, so callers may pass a
// default-constructed tEditorTranslate.
std::string Tr(const tEditorTranslate &translate, std::string_view text)
{
    return translate ? translate(text) : std::string(text);
}

// UTF-8 cut to `max` characters of the 8-bit text (Windows-1252).
std::string AnsiFromUtf8(std::string_view utf8, size_t max)
{
    // Converting before cutting makes `max` count 8-bit characters rather than UTF-8 bytes: "café"
    // is five UTF-8 bytes but four characters here, so it survives a cut to 4.
    std::string ansi = Utf8ToCp1252(utf8);
    if (ansi.size() > max)
        ansi.resize(max);
    return ansi;
}

} // namespace

// Only the last path component is shown. For example, "C:/songs/a.vrd" with changes gives "Vocora
// Song Editor [a.vrd] (changes made)".
std::string SongEditorTitle(const std::filesystem::path &fileName, bool changed, const tEditorTranslate &translate)
{
    std::string title = "Vocora " + Tr(translate, "Song Editor");
    if (!fileName.empty())
        title += " [" + fileName.filename().string() + "]";
    else
        title += " (" + Tr(translate, "new file") + ")";
    if (changed)
        title += " (" + Tr(translate, "changes made") + ")";
    return title;
}

bool tChangeTracker::Mark()
{
    // Returns false while a fill scope is open and also when the flag is already up, so the caller
    // retitles the window only on the first edit after a Clear.
    if (Filling() || changed_)
        return false;
    changed_ = true;
    return true;
}

std::vector<std::string> PartLinesForDisplay(const tVocoraData &song, const tLyricsData &part)
{
    std::vector<std::string> lines;
    lines.reserve(part.Lines.size());
    for (const auto &line : part.Lines)
        lines.push_back(song.LineTextForDisplay(*line));
    return lines;
}

void SetLineText(const tVocoraData &song, tTimingsLineType &line, std::string_view utf8)
{
    // In multibyte songs the 160 limit counts UTF-16 code units; otherwise it counts 8-bit
    // characters after conversion.
    if (song.Multibyte) {
        std::u16string wide = Utf8ToUtf16(utf8);
        if (wide.size() > kMaxLineText)
            wide.resize(kMaxLineText);
        line.SetWideText(wide);
    } else {
        line.SetText(AnsiFromUtf8(utf8, kMaxLineText));
    }
}

void StoreMemoLines(const tVocoraData &song, tLyricsData &part, const std::vector<std::string> &memoLines)
{
    const int wanted = static_cast<int>(memoLines.size());
    while (part.Count() < wanted)
        part.AddLine()->SetNewLineDefaults();
    while (part.Count() > wanted)
        part.DeleteLine(part.Count() - 1);
    for (int i = 0; i < wanted; ++i)
        SetLineText(song, *part.GetLine(i), memoLines[static_cast<size_t>(i)]);
}

int InsertTimedLine(tLyricsData &part, int index)
{
    // An index equal to Count is a plain append; negative or larger indexes are turned into one.
    if (index < 0 || index > part.Count())
        index = part.Count();
    auto line = std::make_unique<tTimingsLineType>();
    // The colours of a typed line: a black line on black would not show.
    line->SetNewLineDefaults();
    if (index > 0) {
        const tTimingsLineType &previous = *part.GetLine(index - 1);
        // The new line starts 1 ms after the end of the previous line's last timing. For example,
        // a start of 10000 with a last offset of 2500 gives 12501; with no timings it gives 10001.
        // At index 0 the start is left as SetNewLineDefaults set it.
        line->StartTime = previous.StartTime + 1;
        if (previous.Count() > 0)
            line->StartTime += previous.GetTiming(previous.Count() - 1).Offset;
    }
    part.InsertLine(index, std::move(line));
    return index;
}

int DeleteTimedLine(tLyricsData &part, int index)
{
    if (index < 0 || index >= part.Count())
        return -1;
    part.DeleteLine(index);
    // Deleting index 3 of 4 lines selects 2, the new last row. Deleting the only line leaves Count
    // 0 and answers -1.
    return std::min(index, part.Count() - 1);
}

std::string PartNameForDisplay(const tLyricsData &part)
{
    return Cp1252ToUtf8(part.PartName.View());
}

void SetPartName(tLyricsData &part, std::string_view utf8)
{
    part.PartName.Set(AnsiFromUtf8(utf8, kMaxPartName));
}

std::string NewPartName(const tVocoraData &song, const tEditorTranslate &translate)
{
    return Tr(translate, "Unnamed Part") + " " + std::to_string(song.Count() + 1);
}

std::string CopyPartName(const tLyricsData &part, const tEditorTranslate &translate)
{
    return Tr(translate, "Copy of") + " " + PartNameForDisplay(part);
}

tLyricsData &AddNamedPart(tVocoraData &song, std::string_view name)
{
    tLyricsData &part = *song.AddPart();
    SetPartName(part, name);
    return part;
}

tLyricsData &CopyPart(tVocoraData &song, int source, std::string_view name)
{
    // `source` must name an existing part, because the pointer from GetPart is dereferenced
    // without a check.
    const tLyricsData &from = *song.GetPart(source);
    auto copy = std::make_unique<tLyricsData>();
    copy->Header() = from.Header();
    copy->Style() = from.Style();
    copy->CustomBall = from.CustomBall;
    copy->CustomAnimation = from.CustomAnimation;
    copy->BallStream = from.BallStream;
    copy->AnimationStream = from.AnimationStream;
    // Each line is duplicated through tTimingsLineType's copy constructor, so the new part owns
    // separate lines and editing the copy leaves the source untouched.
    for (const auto &line : from.Lines)
        copy->AddLine(std::make_unique<tTimingsLineType>(*line));
    tLyricsData &part = *song.AddPart(std::move(copy));
    // The name is set after the part joins the song, so the copy ends up under `name`.
    SetPartName(part, name);
    return part;
}

bool CanDeletePart(const tVocoraData &song)
{
    return song.Count() > 1;
}

bool PartHasTimings(const tLyricsData &part)
{
    // Either the recorded flag or any line with at least one timing counts; a part whose lines
    // carry only start times answers false.
    return part.TimingsRecorded != 0 ||
           std::any_of(part.Lines.begin(), part.Lines.end(), [](const auto &line) { return line->Count() > 0; });
}

void LoadPartFromText(tVocoraData &song, tLyricsData &part, std::string_view bytes,
                      const std::filesystem::path &fileName, const tEditorTranslate &translate)
{
    // Old lines are deleted from the end before the file is read, so a file with no lines leaves
    // an empty part.
    while (part.Count() > 0)
        part.DeleteLine(part.Count() - 1);
    part.StartOffset = 0;
    part.TimingsRecorded = 0;
    SetPartName(part, Tr(translate, "Imported from") + " " + fileName.filename().string());
    // Lyrics files come from anywhere: read them the way the importers read
    // their text files, whatever encoding they were written in.
    const std::u16string text = DecodeTextFile(bytes);
    tTextLines lines(text);
    for (std::u16string_view lineText; lines.Next(lineText);) {
        tTimingsLineType &line = *part.AddLine();
        SetLineText(song, line, Utf16ToUtf8(lineText));
        // Imported lines take these fixed colours instead of the typed-line defaults; the two
        // formatting colours are not touched.
        line.NormalColour = kRed;
        line.HighlightColour = kYellow;
        line.HighlightBackColour = kBlack;
    }
}

std::string PartAsText(const tVocoraData &song, const tLyricsData &part)
{
    std::string text;
    for (const auto &line : part.Lines) {
        // Every line, the last included, ends in '\n', so n lines give n newlines and an empty
        // part gives an empty string.
        text += song.LineTextForDisplay(*line);
        text += '\n';
    }
    return text;
}

const std::array<tColour, kPresetColourCount> kPresetColours = {
    0xFFFFFF, 0xFF00FF, 0xFFFF00, 0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xC0C0C0,
    0x808080, 0x008080, 0x008000, 0x000080, 0x800000, 0x800080, 0x808000, 0x000000,
};

int PresetIndexOf(tColour colour)
{
    // The first equal preset wins, and the comparison is exact: a colour one unit away from a
    // preset answers -1.
    const auto it = std::find(kPresetColours.begin(), kPresetColours.end(), colour);
    return it == kPresetColours.end() ? -1 : static_cast<int>(it - kPresetColours.begin());
}

namespace {
// Returning a reference lets one switch serve both LineColour and SetLineColour.
// HighlightedFormatting, and any value outside the enum, ends at HighlightFormattingColour.
tColour &ColourField(tTimingsLineType &line, tColourKind kind)
{
    switch (kind) {
    case tColourKind::NormalText:
        return line.NormalColour;
    case tColourKind::HighlightedText:
        return line.HighlightColour;
    case tColourKind::HighlightedBackground:
        return line.HighlightBackColour;
    case tColourKind::TextFormatting:
        return line.FormattingColour;
    case tColourKind::HighlightedFormatting:
        break;
    }
    return line.HighlightFormattingColour;
}
} // namespace

tColour LineColour(const tTimingsLineType &line, tColourKind kind)
{
    // The const_cast only reuses the shared lookup; the field is only read here.
    return ColourField(const_cast<tTimingsLineType &>(line), kind);
}

void SetLineColour(tTimingsLineType &line, tColourKind kind, tColour colour)
{
    ColourField(line, kind) = colour;
}

void ApplyColourToLines(tLyricsData &part, const std::vector<int> &rows, tColourKind kind, tColour colour)
{
    // Rows for which GetLine answers null are skipped.
    for (int row : rows)
        if (tTimingsLineType *line = part.GetLine(row))
            SetLineColour(*line, kind, colour);
}

int MediaTypeOf(const tSongRecord &song)
{
    // MediaHasVideo is ignored when the media is not a file.
    if (!song.MediaIsFile)
        return 0;
    return song.MediaHasVideo ? 2 : 1;
}

void SetMediaType(tSongRecord &song, int item)
{
    // Any item other than 0 and 2 (for example 1 or 5) makes a file without video, which
    // MediaTypeOf then reports as 1.
    song.MediaIsFile = item != 0;
    song.MediaHasVideo = item == 2;
}

bool MediaTypeNeedsSlideShowQuestion(const tSongRecord &song, int item)
{
    // Either slide show setting being on is enough to require the question.
    return item == 2 && (song.SlideShowEnabled || song.FullScreenSlideShow);
}

bool IsSongFileName(const std::filesystem::path &file)
{
    // The extension is compared ignoring case, so "SONG.VRD" counts.
    return SameTextIgnoringCase(file.extension().string(), ".vrd");
}

std::string OpenFailureText(int result, bool pending, const tEditorTranslate &translate)
{
    // Negative results mean the file is not a song; positive ones are system error codes shown
    // with their system text.
    if (result < 0)
        return Tr(translate, "This is not a valid Vocora file") + (pending ? "" : "...");
    return Tr(translate, "Error loading the specified file") + ":\r\n" +
           SystemErrorText(result);
}

std::string SaveFailureText(int result, const tEditorTranslate &translate, const tVocoraData *song)
{
    // The limits text needs the song; without one, kOverFormatLimits falls to whichever later
    // branch its sign selects.
    if (result == kOverFormatLimits && song)
        return Tr(translate, "Error saving the file") + ":\r\n" + FormatLimitText(*song, translate);
    if (result < 0)
        return Tr(translate, "An unknown error occured saving the file");
    return Tr(translate, "Error saving the file") + ":\r\n" + SystemErrorText(result);
}

bool SaveNeedsName(const std::filesystem::path &fileName)
{
    // A read-only file or a folder is saved under a new name, by the same
    // rule every writer refuses them with; a file that went away is simply
    // written again.
    return fileName.empty() || CheckWriteTarget(fileName) != 0;
}

std::string ExportMenuCaption(const tLyricsData &part, const tEditorTranslate &translate)
{
    return Tr(translate, "Export part") + " \"" + PartNameForDisplay(part) + "\" -> .LRC file";
}

} // namespace vocora
