/*
 * Translates between the positions of the editor's list items and the codes stored in the song,
 * packs and unpacks the animation placement byte, and decides which controls are enabled. It also
 * lists the player back ends offered, and loads, saves and describes files for the appearance
 * pages. Every mapping falls back to item or code 0, or to the middle, for values outside its
 * table.
 */
#include "editor/AppearanceRules.h"

#include "platform/AtomicFile.h"
#include "players/BackEndTable.h"
#include "render/BallAnimation.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace vocora {

namespace {

// List order of the text modes -> stored codes.
constexpr std::array<uint8_t, kTextModeItemCount> kTextModeCodes = {0, 2, 3, 5, 4, 1, 6};
// List order of the positions -> stored codes (1 top, 0 middle, 2 bottom).
constexpr std::array<uint8_t, 3> kPositionCodes = {1, 0, 2};
// The order the player list offers the back ends in.
constexpr std::array<uint8_t, 5> kPlayerListOrder = {kPlayerWinamp, kPlayerMCI, kPlayerWMP, kPlayerDirectShow,
                                                     kPlayerQuickTime};
// Stored BallKind codes for the spinning and squash balls; 0 means no ball.
constexpr uint8_t kBallKindSpinning = 1, kBallKindSquash = 2;

} // namespace

uint8_t TextModeOfItem(int item)
{
    // For example, item 1 stores code 2, and an item out of range stores 0.
    return item >= 0 && item < kTextModeItemCount ? kTextModeCodes[static_cast<size_t>(item)] : 0;
}

int ItemOfTextMode(uint8_t code)
{
    // A code missing from the table shows as item 0.
    for (int i = 0; i < kTextModeItemCount; ++i)
        if (kTextModeCodes[static_cast<size_t>(i)] == code)
            return i;
    return 0;
}

uint8_t LyricsPositionOfItem(int item)
{
    // Items are top, middle, bottom (codes 1, 0, 2); an item out of range stores 0, the middle.
    return item >= 0 && item < 3 ? kPositionCodes[static_cast<size_t>(item)] : 0;
}

int ItemOfLyricsPosition(uint8_t code)
{
    // Any code other than 1 or 2 shows as the middle item.
    return code == 1 ? 0 : code == 2 ? 2 : 1;
}

const char *SpacingLabelOfFormat(int item)
{
    return item == kTextFormatBubbleItem ? "Size" : "Spacing";
}

int BallTypeItemOf(const tLyricsData &part)
{
    // An enabled custom ball takes precedence over any BallKind.
    if (part.CustomBall.Enabled)
        return kBallCustom;
    return part.BallKind != 0 ? kBallBuiltIn : kBallNone;
}

void ApplyBallTypeItem(tLyricsData &part, int item)
{
    // A built-in choice keeps an existing spinning or squash kind; otherwise the kind follows
    // BallIndex. A custom choice leaves BallKind as it was.
    if (item == kBallNone)
        part.BallKind = 0;
    else if (item == kBallBuiltIn && part.BallKind != kBallKindSpinning && part.BallKind != kBallKindSquash)
        part.BallKind = part.BallIndex >= kFirstSpinningBall ? kBallKindSpinning : kBallKindSquash;
    part.CustomBall.Enabled = item == kBallCustom;
}

int AnimationItemOf(const tLyricsData &part)
{
    if (part.CustomAnimation.Enabled)
        return kCustomAnimationItem;
    // A stored value at or above the custom item shows as item 0.
    return part.InstrumentalAnimation < kCustomAnimationItem ? part.InstrumentalAnimation : 0;
}

void ApplyAnimationItem(tLyricsData &part, int item)
{
    part.CustomAnimation.Enabled = item == kCustomAnimationItem;
    // Choosing custom keeps InstrumentalAnimation, so switching back restores the built-in choice.
    if (item >= 0 && item < kCustomAnimationItem)
        part.InstrumentalAnimation = static_cast<uint8_t>(item);
}

int HorizontalPlacement(uint8_t placement)
{
    return placement & 3;
}

int VerticalPlacement(uint8_t placement)
{
    // For example, placement 6 (binary 0110) gives horizontal 2 and vertical 1.
    return (placement >> 2) & 3;
}

bool ScrollsOnAndOff(uint8_t placement)
{
    return (placement & kPlacementScrollBit) != 0;
}

uint8_t MakePlacement(int horizontal, int vertical, bool scroll)
{
    // Each value is masked to two bits, so an out-of-range value cannot spill into the other field
    // or the scroll bit.
    return static_cast<uint8_t>((horizontal & 3) | (vertical & 3) << 2 | (scroll ? kPlacementScrollBit : 0));
}

bool ScrollChoiceEnabled(int animationItem, int horizontal, int vertical)
{
    // Scrolling is offered only with an animation chosen, and not when it sits centred both ways.
    return animationItem > 0 && !(horizontal == kPlacementMiddle && vertical == kPlacementMiddle);
}

std::vector<uint8_t> PreferredPlayerCodes()
{
    // "None" is always first, followed only by the back ends found with a module, in list order.
    std::vector<uint8_t> codes{kPlayerNone};
    for (uint8_t id : kPlayerListOrder) {
        const tBackEndDescriptor *backEnd = FindBackEnd(id);
        if (backEnd && backEnd->Module)
            codes.push_back(id);
    }
    return codes;
}

int ItemOfPreferredPlayer(const std::vector<uint8_t> &codes, uint8_t code)
{
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return 0;
}

std::string PreferredPlayerLabel(uint8_t code)
{
    const tBackEndDescriptor *backEnd = code == kPlayerNone ? nullptr : FindBackEnd(code);
    // None, or a code with no back end, shows as "Use Any Player".
    return backEnd ? backEnd->Label : "Use Any Player";
}

int32_t *StartOffsetOfTab(tVocoraData &song, int tab)
{
    // Tab 0 edits the song's offset, and tab k the offset of part k - 1; null when that part is
    // missing.
    if (tab == 0)
        return &song.SongTimeOffset;
    tLyricsData *part = song.GetPart(tab - 1);
    return part ? &part->StartOffset : nullptr;
}

bool ScreenSplitEnabled(const tVocoraData &song)
{
    return (song.MediaHasVideo && !song.FullScreenVideo) || (song.SlideShowEnabled && !song.FullScreenSlideShow);
}

bool CutoutEnabled(const tVocoraData &song)
{
    return song.FullScreenVideo;
}

tBackgroundControls BackgroundControlsFor(bool enabled, bool holdsEmbeddedPicture)
{
    // For example, enabled with an embedded picture gives {true, false, true}.
    return {enabled, enabled && !holdsEmbeddedPicture, enabled && holdsEmbeddedPicture};
}

bool LoadFileIntoStream(const std::filesystem::path &file, tStream &stream, std::string &error)
{
    // The stream is cleared first, so any failure leaves it empty.
    stream.clear();
    std::ifstream in(file, std::ios::binary);
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    if (!in || sizeError) {
        error = sizeError ? sizeError.message() : std::strerror(errno);
        return false;
    }
    stream.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char *>(stream.data()), static_cast<std::streamsize>(stream.size()))) {
        // EIO is reported when the failed read left errno at 0.
        error = std::strerror(errno != 0 ? errno : EIO);
        stream.clear();
        return false;
    }
    return true;
}

int SaveStreamToFile(const tStream &stream, const std::filesystem::path &file)
{
    return WriteFileAtomically(file, {reinterpret_cast<const char *>(stream.data()), stream.size()});
}

std::string PictureSaveFilter(const std::string &ext, const std::function<std::string(std::string_view)> &translate)
{
    // For example, ".bmp" gives "bmp Files (*.bmp)|*.bmp|All Files (*.*)|*.*", with the two
    // phrases passed through translate.
    const std::string bare = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
    return bare + " " + translate("Files") + " (*" + ext + ")|*" + ext + "|" + translate("All Files") +
           " (*.*)|*.*";
}

} // namespace vocora
