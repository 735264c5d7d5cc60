/*
 * Turns a song's pictures and slides into rows for the Slide Show page's two lists, and holds the
 * page's rules for modes, picture deletion, transition times, preview starts and picture texts.
 * PictureRows and SlideRows each copy what a list shows into value rows that keep the index into
 * the song's list, so a row still finds its item after sorting. SortPictureRows and SortSlideRows
 * order those rows with the compare functions, using a tListSort that ColumnClicked updates.
 * DeletePictureAndItsSlides is the only function that changes a song's picture and slide lists.
 * Every text goes through an optional translate callback, and without one it is used unchanged.
 */
#include "editor/SlideShowRules.h"

#include "editor/TimeSpinText.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "render/Transitions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace vocora {

namespace {

constexpr int kTransitionCount = 25;

// With an empty std::function the text is returned as given, so every function here also works
// without translation.
std::string Tr(const tSlideTranslate &translate, std::string_view text)
{
    return translate ? translate(text) : std::string(text);
}

// An empty name is answered false without asking the file system. The error_code overload makes a
// bad path or a denied lookup count as missing instead of throwing. Only a regular file counts, so
// a folder of that name is not Ok.
bool FileExists(std::string_view bytes)
{
    if (bytes.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::string(bytes)), error);
}

// Needs only operator<, so it works for any ordered type. For example, Sign(5, 3) is 1, Sign(3, 5)
// is -1 and Sign(3, 3) is 0.
template <typename T>
int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Full screen is checked first, so a song with both flags set reads as mode 2.
int SlideShowModeOf(const tSongRecord &song)
{
    if (song.FullScreenSlideShow)
        return kFullScreenSlideShow;
    return song.SlideShowEnabled ? kSlideShowEnabled : kNoSlideShow;
}

// A mode outside 0..2 also clears both flags, just as kNoSlideShow does.
void SetSlideShowMode(tSongRecord &song, int mode)
{
    song.FullScreenSlideShow = mode == kFullScreenSlideShow;
    song.SlideShowEnabled = mode == kSlideShowEnabled;
}

bool SlideShowBlockedByVideo(const tSongRecord &song) { return song.MediaIsFile && song.MediaHasVideo; }

std::vector<tPictureRow> PictureRows(const tVocoraData &song, bool embedPics, const tSlideTranslate &translate)
{
    // Both status texts are translated once, before the loop, rather than once for each row.
    const std::string ok = Tr(translate, "Ok"), notFound = Tr(translate, "File Not Found");
    std::vector<tPictureRow> rows;
    rows.reserve(song.Pictures.Items.size());
    for (int i = 0; i < song.Pictures.Count(); ++i) {
        const tPictureType &picture = *song.Pictures.Items[i];
        tPictureRow row;
        row.Index = i;
        const std::string file = PictureFileText(picture);
        // Only the last path component is shown. For example, "pics/a.jpg" shows as "a.jpg".
        row.FileName = std::filesystem::path(file).filename().string();
        row.PictureName = PictureNameText(picture);
        // An embedded copy counts only while embedding is on. Otherwise the stored name is checked
        // on disk using its raw file-system bytes, not the UTF-8 text shown in the row.
        row.Ok = (embedPics && picture.EmbeddedSize > 0) || FileExists(picture.PictureFile.View());
        row.Status = row.Ok ? ok : notFound;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<tSlideRow> SlideRows(const tVocoraData &song, const tSlideTranslate &translate)
{
    std::vector<std::string> transitions;
    // TransitionNames is always given a callable: when no translation is set, a pass-through
    // lambda goes in its place.
    TransitionNames(transitions, translate ? translate : [](std::string_view text) { return std::string(text); });
    const std::string leaveOn = Tr(translate, "and leave on");
    std::vector<tSlideRow> rows;
    rows.reserve(song.Slides.Items.size());
    for (int j = 0; j < song.Slides.Count(); ++j) {
        const tSlideType &slide = song.Slides.Items[j];
        tSlideRow row;
        row.Index = j;
        // Get gives null for an index with no picture, and the caption then shows the index number
        // itself.
        const tPictureType *picture = song.Pictures.Get(slide.PictureIndex);
        row.Caption = picture ? PictureNameText(*picture) : std::to_string(slide.PictureIndex);
        // The times are kept as numbers as well as text, so sorting by time compares numbers and
        // not formatted strings.
        row.StartTime = slide.StartTime;
        row.EndTime = slide.EndTime;
        row.LeaveOn = slide.LeaveUntilRemoved;
        row.Start = TimeToText(slide.StartTime);
        row.End = row.LeaveOn ? leaveOn : TimeToText(slide.EndTime);
        row.Transition = transitions[NormaliseTransition(slide.Transition)];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Example: with column 0 ascending, a click on 0 gives descending, a second click on 0 gives
// ascending, and a click on 2 gives column 2 ascending.
void tListSort::ColumnClicked(int column)
{
    if (column == Column) {
        Descending = !Descending;
    } else {
        Column = column;
        Descending = false;
    }
}

int CompareTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Both texts are converted to UTF-16 and upper-cased before they are compared, so "apple" and
    // "APPLE" are equal. The order is that of the upper-cased UTF-16 code units.
    const std::u16string x = UpperCaseWide(Utf8ToUtf16(a)), y = UpperCaseWide(Utf8ToUtf16(b));
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

int ComparePictureRows(const tPictureRow &a, const tPictureRow &b, int column)
{
    // Any column other than 1 or 2, negative numbers included, sorts by file name.
    switch (column) {
    case 1:
        return CompareTextIgnoringCase(a.PictureName, b.PictureName);
    case 2:
        return CompareTextIgnoringCase(a.Status, b.Status);
    default:
        return CompareTextIgnoringCase(a.FileName, b.FileName);
    }
}

int CompareSlideRows(const tSlideRow &a, const tSlideRow &b, int column)
{
    switch (column) {
    case 1:
        return Sign(a.StartTime, b.StartTime);
    case 2:
        // Slides left on sort before timed ones: a left-on slide against one ending at 5000 gives
        // -1. Two left-on slides are equal whatever end times they store.
        if (a.LeaveOn || b.LeaveOn)
            return a.LeaveOn == b.LeaveOn ? 0 : (a.LeaveOn ? -1 : 1);
        return Sign(a.EndTime, b.EndTime);
    case 3:
        return CompareTextIgnoringCase(a.Transition, b.Transition);
    default:
        return CompareTextIgnoringCase(a.Caption, b.Caption);
    }
}

void SortPictureRows(std::vector<tPictureRow> &rows, const tListSort &sort)
{
    // Descending flips the test rather than swapping the operands. Rows that compare equal
    // therefore keep their current order in both directions, and ties are never reversed.
    std::stable_sort(rows.begin(), rows.end(), [&](const tPictureRow &a, const tPictureRow &b) {
        const int order = ComparePictureRows(a, b, sort.Column);
        return sort.Descending ? order > 0 : order < 0;
    });
}

void SortSlideRows(std::vector<tSlideRow> &rows, const tListSort &sort)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const tSlideRow &a, const tSlideRow &b) {
        const int order = CompareSlideRows(a, b, sort.Column);
        return sort.Descending ? order > 0 : order < 0;
    });
}

int SlidesShowingPicture(const tVocoraData &song, int picture)
{
    return static_cast<int>(std::count_if(song.Slides.Items.begin(), song.Slides.Items.end(),
                                          [&](const tSlideType &slide) { return slide.PictureIndex == picture; }));
}

void DeletePictureAndItsSlides(tVocoraData &song, int picture)
{
    // An index outside the pictures changes nothing, and no slides are touched.
    if (picture < 0 || picture >= song.Pictures.Count())
        return;
    song.Pictures.DeletePicture(picture);
    auto &slides = song.Slides.Items;
    // Example: deleting picture 2 removes the slides on 2, moves slides on 3 to 2 and slides on 4
    // to 3, and leaves slides on 0 and 1 as they were.
    std::erase_if(slides, [&](const tSlideType &slide) { return slide.PictureIndex == picture; });
    for (tSlideType &slide : slides)
        if (slide.PictureIndex > picture)
            --slide.PictureIndex;
}

std::string DeletePictureQuestion(const tVocoraData &song, int picture, const tSlideTranslate &translate)
{
    // For an index with no picture, the quotes hold an empty name.
    const tPictureType *item = song.Pictures.Get(picture);
    std::string text = Tr(translate, "Are you sure you want to delete the picture called") + " \"" +
                       (item ? PictureNameText(*item) : std::string()) + "\"?";
    // The warning is added only when at least one slide uses the picture. The count must be taken
    // before DeletePictureAndItsSlides changes the lists.
    if (const int n = SlidesShowingPicture(song, picture); n > 0)
        text += "\n" + Tr(translate, "Warning: This picture is used by") + " " + std::to_string(n) + " " +
                Tr(translate, "slide(s). If you delete this picture then these slides will also be deleted. Are "
                              "you sure?");
    return text;
}

uint8_t TransitionTenths(std::string_view text)
{
    std::string digits(text);
    // Commas are read as decimal points and spaces as zeros. So "1,5" gives 15 tenths and " .5"
    // becomes "0.5", which gives 5.
    std::replace(digits.begin(), digits.end(), ',', '.');
    std::replace(digits.begin(), digits.end(), ' ', '0');
    char *end = nullptr;
    const double seconds = std::strtod(digits.c_str(), &end);
    // Text with no number at the start, NaN, infinity, zero and negative values all give 0.
    if (end == digits.c_str() || !std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Rounded to the nearest tenth and capped at 255. For example, 1.26 s becomes 12.6, which
    // rounds to 13, and 30 s gives 255.
    return static_cast<uint8_t>(std::min(std::nearbyint(seconds * 10), 255.0));
}

std::string TransitionSecondsText(uint8_t tenths)
{
    // The box holds one digit before the point.
    const int shown = std::min<int>(tenths, 99);
    // Values above 99 show as "9.9". For example, 15 shows "1.5" and 7 shows "0.7".
    return std::to_string(shown / 10) + "." + std::to_string(shown % 10);
}

bool SlideShowingAt(int32_t slideTime, int32_t start, int32_t end, bool leaveUntilRemoved)
{
    // The start is inclusive and the end exclusive. With start 1000 and end 3000, the slide shows
    // at 1000 and at 2999 but not at 3000.
    return slideTime >= start && (leaveUntilRemoved || slideTime < end);
}

int32_t SlidePreviewStart(int32_t start, int32_t songTimeOffset)
{
    constexpr int64_t kLeadInMs = 2000;
    // Computed in 64 bits so the subtraction cannot overflow int32. Start 5000 with offset 1000
    // gives 2000, and start 1500 with offset 0 clamps to 0.
    return static_cast<int32_t>(std::max<int64_t>(0, int64_t{start} - songTimeOffset - kLeadInMs));
}

std::string SlideTimesProblem(int32_t start, int32_t end, bool leaveUntilRemoved, const tSlideTranslate &translate)
{
    // An end equal to the start is also a problem: a timed slide's end must be strictly later than
    // its start.
    if (leaveUntilRemoved || end > start)
        return {};
    return Tr(translate, "The hide time must be after the show time");
}

std::string PictureNameBytes(std::string_view text)
{
    // The text is converted to code page 1252 before it is cut, so the limit counts stored bytes.
    // A 20-letter name with accented letters therefore fits, although its UTF-8 form is longer.
    return Utf8ToCp1252(text).substr(0, kMaxPictureName);
}

std::string PictureFileBytes(std::string_view bytes)
{
    // File names are cut as raw bytes, with no conversion.
    return std::string(bytes.substr(0, kMaxPictureFile));
}

std::string PictureNameText(const tPictureRecord &picture) { return Cp1252ToUtf8(picture.PictureName.View()); }

std::string PictureFileText(const tPictureRecord &picture) { return FileNameBytesToUtf8(picture.PictureFile.View()); }

std::string WritePictureFile(const std::filesystem::path &target, const tStream &bytes)
{
    const int error = WriteFileAtomically(target, {reinterpret_cast<const char *>(bytes.data()), bytes.size()});
    return error == 0 ? std::string() : SystemErrorText(error);
}

std::string SavePictureFilter(std::string_view fileName, const tSlideTranslate &translate)
{
    // The extension keeps its dot: "photo.jpg" gives ".jpg files|*.jpg|All files|*.*". A name with
    // no extension gives " files|*|All files|*.*".
    const std::string e = std::filesystem::path(std::string(fileName)).extension().string();
    return e + " " + Tr(translate, "files") + "|*" + e + "|" + Tr(translate, "All files") + "|*.*";
}

} // namespace vocora
