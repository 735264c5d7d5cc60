#pragma once
// The decisions of the Slide Show page and its two editors that need no
// window: the slide-show mode, the rows of the picture and slide lists and
// their sort orders, deleting a picture together with its slides, and the
// checks and conversions of the picture and slide editors.

#include "document/VocoraData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

using tSlideTranslate = std::function<std::string(std::string_view)>;

inline constexpr size_t kMaxPictureName = 20;
inline constexpr size_t kMaxPictureFile = 255;

// The mode combo: 0 no slide show, 1 beside the lyrics, 2 full screen.
enum : int { kNoSlideShow = 0, kSlideShowEnabled = 1, kFullScreenSlideShow = 2 };
int SlideShowModeOf(const tSongRecord &song);
// Sets exactly the flag of the mode (neither for 0).
void SetSlideShowMode(tSongRecord &song, int mode);
// The page is covered while the song plays a video file.
bool SlideShowBlockedByVideo(const tSongRecord &song);

// One row of the picture list (UTF-8 texts).
struct tPictureRow {
    int Index = 0; // into the song's pictures
    std::string FileName; // the file's name without its folder
    std::string PictureName;
    bool Ok = false;
    std::string Status; // "Ok" or "File Not Found", translated
};
// With `embedPics` a picture whose bytes the song holds is fine; otherwise
// its file must exist.
std::vector<tPictureRow> PictureRows(const tVocoraData &song, bool embedPics, const tSlideTranslate &translate);

// One row of the slide list.
struct tSlideRow {
    int Index = 0; // into the song's slides
    std::string Caption; // the picture's name, or its index when there is no such picture
    std::string Start;
    std::string End; // "and leave on" for a slide left until removed
    std::string Transition;
    int32_t StartTime = 0;
    int32_t EndTime = 0;
    bool LeaveOn = false;
};
std::vector<tSlideRow> SlideRows(const tVocoraData &song, const tSlideTranslate &translate);

// A list's sort column and direction: a click on a new column sorts by it
// ascending, a click on the current column turns the direction round.
struct tListSort {
    int Column = 0;
    bool Descending = false;
    void ColumnClicked(int column);
};

// Negative, 0 or positive as `a` comes before, with or after `b` in
// ascending order of `column`.
// Pictures: 0 file name, 1 picture name, 2 status, all as text without
// regard to letter case.
int ComparePictureRows(const tPictureRow &a, const tPictureRow &b, int column);
// Slides: 0 picture name as text, 1 start time, 2 end time with the slides
// left on first, 3 transition name as text.
int CompareSlideRows(const tSlideRow &a, const tSlideRow &b, int column);
// Stable: rows that compare equal keep their order.
void SortPictureRows(std::vector<tPictureRow> &rows, const tListSort &sort);
void SortSlideRows(std::vector<tSlideRow> &rows, const tListSort &sort);
// Text order without regard to letter case (of the letters UpperCaseWide knows).
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// How many slides show picture `picture`.
int SlidesShowingPicture(const tVocoraData &song, int picture);
// Deletes the picture and every slide that shows it; slides of later
// pictures are renumbered so that they keep showing the same picture.
void DeletePictureAndItsSlides(tVocoraData &song, int picture);
// The question asked before a picture is deleted.
std::string DeletePictureQuestion(const tVocoraData &song, int picture, const tSlideTranslate &translate);

// The transition time box ("d.d" seconds) as tenths of a second, rounded to
// the nearest; anything unreadable is 0.
uint8_t TransitionTenths(std::string_view text);
// Tenths of a second as the box shows them.
std::string TransitionSecondsText(uint8_t tenths);

// Whether a slide shows at `slideTime` (media time + the song's offset):
// from its start on, and before its end unless it is left on.
bool SlideShowingAt(int32_t slideTime, int32_t start, int32_t end, bool leaveUntilRemoved);
// Where the slide editor's preview starts the media: two seconds before the
// slide shows, never before the start of the media.
int32_t SlidePreviewStart(int32_t start, int32_t songTimeOffset);

// A slide removed at a time must be hidden after it is shown; the text to
// show when not, else "".
std::string SlideTimesProblem(int32_t start, int32_t end, bool leaveUntilRemoved, const tSlideTranslate &translate);

// A picture's name from the editor's box (UTF-8) as the song stores it, and
// a file name (file-system bytes), each cut to its length.
std::string PictureNameBytes(std::string_view text);
std::string PictureFileBytes(std::string_view bytes);
std::string PictureNameText(const tPictureRecord &picture);
std::string PictureFileText(const tPictureRecord &picture);

// Writes picture bytes to `target`, replacing it only once they are all
// written; answers "" or the reason it failed.
std::string WritePictureFile(const std::filesystem::path &target, const tStream &bytes);

// The picture editor's "Save As" filter for a file name: "E files|*e|All files|*.*".
std::string SavePictureFilter(std::string_view fileName, const tSlideTranslate &translate);

} // namespace vocora
