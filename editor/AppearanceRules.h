#pragma once
// The decisions of the song editor's appearance pages that need no window:
// which list item shows which stored code (text mode, lyrics position,
// preferred player, ball type, instrumental animation and its placement),
// which controls are usable, and which offset a start-offset tab edits.

#include "document/VocoraData.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// ---- Lyrics Effects ---------------------------------------------------------

inline constexpr int kTextModeItemCount = 7;
// "Static (no changes)", "Reveal Line", "Highlight Characters", "highlight
// Blocks ...", "Highlight Words ...", "Highlight Line", "Highlight Timings ...".
uint8_t TextModeOfItem(int item);
int ItemOfTextMode(uint8_t code);

// "Top of Block", "Middle of Block", "Bottom of Block".
uint8_t LyricsPositionOfItem(int item);
int ItemOfLyricsPosition(uint8_t code);

inline constexpr int kTextFormatBubbleItem = 5;
// The label beside the spacing box: "Size" for bubble writing, else "Spacing"
// (untranslated, without the colon).
const char *SpacingLabelOfFormat(int item);

enum tBallTypeItem : int { kBallNone = 0, kBallBuiltIn = 1, kBallCustom = 2 };
int BallTypeItemOf(const tLyricsData &part);
// Stores a choice of the ball type list into the part.
void ApplyBallTypeItem(tLyricsData &part, int item);

// ---- Instrumental Animation -------------------------------------------------

inline constexpr int kCustomAnimationItem = 5;
int AnimationItemOf(const tLyricsData &part);
void ApplyAnimationItem(tLyricsData &part, int item);

// Placement bits: 0-1 horizontal (left, middle, right), 2-3 vertical (top,
// middle, bottom), 4 scroll on and off.
inline constexpr uint8_t kPlacementScrollBit = 0x10;
inline constexpr int kPlacementMiddle = 1;
int HorizontalPlacement(uint8_t placement);
int VerticalPlacement(uint8_t placement);
bool ScrollsOnAndOff(uint8_t placement);
uint8_t MakePlacement(int horizontal, int vertical, bool scroll);
// Scrolling makes sense only when an animation is chosen and it does not sit
// in the middle of both directions.
bool ScrollChoiceEnabled(int animationItem, int horizontal, int vertical);

// ---- Advanced Settings ------------------------------------------------------

// The media back ends offered as "Preferred Player", as stored codes: "Use
// Any Player" (0) first, then the back ends this build has.
std::vector<uint8_t> PreferredPlayerCodes();
// The item of a stored code in that list; an unknown code shows item 0.
int ItemOfPreferredPlayer(const std::vector<uint8_t> &codes, uint8_t code);
// The item's text, untranslated ("Use Any Player", "Try Winamp", ...).
std::string PreferredPlayerLabel(uint8_t code);

// Tab 0 edits the slide show's offset, tab k the start offset of part k - 1;
// null for a tab beyond the parts.
int32_t *StartOffsetOfTab(tVocoraData &song, int tab);

// The lyrics position and split size matter only where video or slides share
// the screen with the lyrics; cutting text out only over full-screen video.
bool ScreenSplitEnabled(const tVocoraData &song);
bool CutoutEnabled(const tVocoraData &song);

inline constexpr int kMaxBackgroundFileName = 255;
inline constexpr int kMinSplitSize = 10, kMaxSplitSize = 90;
inline constexpr int kMaxVerticalShift = 4096;

// ---- Playback Effects -------------------------------------------------------

// What the background picture controls allow for a song's state.
struct tBackgroundControls {
    bool Options = false;  // fit mode, aspect, during title, embed, Preview...
    bool FileName = false; // the name box and Browse...
    bool SaveAs = false;
};
// `holdsEmbeddedPicture`: the song was loaded with its picture embedded (the
// name is then fixed and the picture can be saved); ticking "Enable
// background picture" by hand passes false.
tBackgroundControls BackgroundControlsFor(bool enabled, bool holdsEmbeddedPicture);

// Replaces `stream` by the bytes of a file; false with the reason in `error`
// when it cannot be read (the stream is then empty).
bool LoadFileIntoStream(const std::filesystem::path &file, tStream &stream, std::string &error);

// Writes the bytes to a file (whole or not at all); 0 or the errno.
int SaveStreamToFile(const tStream &stream, const std::filesystem::path &file);

// The save dialog's filter for a picture with extension `ext` (".png"):
// "png Files (*.png)|*.png|All Files (*.*)|*.*", words translated.
std::string PictureSaveFilter(const std::string &ext, const std::function<std::string(std::string_view)> &translate);

} // namespace vocora
