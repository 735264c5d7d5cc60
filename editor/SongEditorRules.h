#pragma once
// The decisions of the song editor that need no window: the title, what the
// lyrics memo does to a part's lines, the part commands, the colours of the
// Lyrics Colours page, the media type and the messages of the file commands.
// The editor's window calls these; tests call them directly.

#include "document/VocoraData.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

using tEditorTranslate = std::function<std::string(std::string_view)>;

inline constexpr size_t kMaxLineText = 160;
inline constexpr size_t kMaxPartName = 40;
inline constexpr size_t kMaxSongDetail = 80;
inline constexpr size_t kMaxMediaFileName = 255;

// "Vocora Song Editor [SONG.vrd] (changes made)" and its variants.
std::string SongEditorTitle(const std::filesystem::path &fileName, bool changed, const tEditorTranslate &translate);

// The changed flag with the editor's rules: nothing is marked while the
// controls are being filled, and a page change puts the flag back as it was.
class tChangeTracker {
public:
    // Answers whether the flag rose (the title must change).
    bool Mark();
    void Clear() { changed_ = false; }
    bool Changed() const { return changed_; }
    bool Filling() const { return filling_ > 0; }

    // For as long as it lives, Mark does nothing.
    class tFillScope {
    public:
        explicit tFillScope(tChangeTracker &t) : t_(t) { ++t_.filling_; }
        ~tFillScope() { --t_.filling_; }
        tFillScope(const tFillScope &) = delete;
        tFillScope &operator=(const tFillScope &) = delete;

    private:
        tChangeTracker &t_;
    };

private:
    bool changed_ = false;
    int filling_ = 0;
};

// ---- Lyrics typed into the memo -------------------------------------------

// The memo's text of a part: one line per lyric line (UTF-8).
std::vector<std::string> PartLinesForDisplay(const tVocoraData &song, const tLyricsData &part);
// Makes the part hold exactly one lyric line per memo line (appending lines
// with the typed-line colours or deleting from the end), then copies each
// memo line (UTF-8) into its line, cut to 160 characters. Colours and timings
// stay with the position, not with the text.
void StoreMemoLines(const tVocoraData &song, tLyricsData &part, const std::vector<std::string> &memoLines);
// A line's text from UTF-8, in the song's text mode, cut to 160.
void SetLineText(const tVocoraData &song, tTimingsLineType &line, std::string_view utf8);

// ---- The timed-lines list ------------------------------------------------

// Inserts an empty line at `index` (the end when out of range) starting just
// after the previous line's last timing, in the colours of a typed line.
// Answers the index it took.
int InsertTimedLine(tLyricsData &part, int index);
// Deletes line `index`; answers the row to select afterwards (-1 when none is left).
int DeleteTimedLine(tLyricsData &part, int index);

// ---- Song parts ----------------------------------------------------------

std::string PartNameForDisplay(const tLyricsData &part);
void SetPartName(tLyricsData &part, std::string_view utf8); // cut to 40
// "Unnamed Part 4" for a song with three parts.
std::string NewPartName(const tVocoraData &song, const tEditorTranslate &translate);
std::string CopyPartName(const tLyricsData &part, const tEditorTranslate &translate);
// A new part after the others with the new-part defaults and the name.
tLyricsData &AddNamedPart(tVocoraData &song, std::string_view name);
// A new part after the others holding a copy of part `source` (settings,
// ball and animation streams, every line with its timings) under `name`.
tLyricsData &CopyPart(tVocoraData &song, int source, std::string_view name);
// False (nothing deleted) when it is the song's only part.
bool CanDeletePart(const tVocoraData &song);

// Whether the part holds timings that loading a text file over it would lose.
bool PartHasTimings(const tLyricsData &part);
// A text file's lines into the part: the part is emptied, its offset and
// recorded flag cleared, its name "Imported from FILE" (cut to 40); every
// line becomes a lyric line with red text, yellow highlight, black behind.
// The file may be UTF-8 (with or without a byte-order mark), Shift-JIS or
// Windows-1252; lines are stored as typed lines are (cut to 160).
void LoadPartFromText(tVocoraData &song, tLyricsData &part, std::string_view bytes,
                      const std::filesystem::path &fileName, const tEditorTranslate &translate);
// The part's lines as UTF-8 text, one per line.
std::string PartAsText(const tVocoraData &song, const tLyricsData &part);

// ---- Lyrics colours ------------------------------------------------------

inline constexpr int kPresetColourCount = 16;
extern const std::array<tColour, kPresetColourCount> kPresetColours;
// -1 when no preset has exactly this colour.
int PresetIndexOf(tColour colour);

enum class tColourKind { NormalText = 0, HighlightedText, HighlightedBackground, TextFormatting, HighlightedFormatting };
inline constexpr int kColourKindCount = 5;
tColour LineColour(const tTimingsLineType &line, tColourKind kind);
void SetLineColour(tTimingsLineType &line, tColourKind kind, tColour colour);
// Sets the colour of `kind` on every listed line of the part.
void ApplyColourToLines(tLyricsData &part, const std::vector<int> &rows, tColourKind kind, tColour colour);

// ---- Song media ----------------------------------------------------------

// 0 CD audio, 1 audio only, 2 audio and video.
int MediaTypeOf(const tSongRecord &song);
void SetMediaType(tSongRecord &song, int item);
// Choosing video switches the slide show off: ask first.
bool MediaTypeNeedsSlideShowQuestion(const tSongRecord &song, int item);

// ---- File commands -------------------------------------------------------

// The loader's result of opening any supported file: 0, <0 not a song (or a
// failed import), >0 an error code. `imported` tells whether the file was
// imported (its name is not kept).
struct tOpenResult {
    int Result = 0;
    bool Imported = false;
};
bool IsSongFileName(const std::filesystem::path &file);
// The text for a failed open; `pending` (a file given at start or dropped)
// leaves the "..." off the not-a-song text.
std::string OpenFailureText(int result, bool pending, const tEditorTranslate &translate);
// The text for a failed save.
std::string SaveFailureText(int result, const tEditorTranslate &translate);
// Save asks for a name first: no name yet, or the file is not one we may
// write in place (a folder, not writable).
bool SaveNeedsName(const std::filesystem::path &fileName);
// "Export part "Main Part" -> .LRC file"
std::string ExportMenuCaption(const tLyricsData &part, const tEditorTranslate &translate);

} // namespace vocora
