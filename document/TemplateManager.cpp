/*
 * Turns a song's look into a packed fixed-size template record and back. It also lists, saves,
 * applies and deletes such records by name through one process-wide store that the application
 * installs. BuildTemplateRecord copies song-wide fields plus part 0's style, ball, animation and
 * first-line colours. ApplyTemplateRecord writes them back into the song and into every part and
 * line. The name-level calls do nothing or answer false while no store is installed, and they
 * refuse the reserved default name for saving and applying.
 */
#include "document/TemplateManager.h"

#include "document/GraphicsImporter.h"

#include "document/EmbeddedData.h"

#include <algorithm>
#include <limits>

namespace vocora {
namespace {

#pragma pack(push, 1)
// Byte layout of a stored template. pack(1) removes padding, so each field sits at a fixed offset
// and the whole record is kTemplateRecordSize bytes.
struct tTemplateRecord {
    tColour BackgroundColour;
    tFontRecord TitleFont;
    uint8_t TitleEffect;
    uint8_t TitleEffectSpeed;
    int32_t PlayWidth;
    int32_t PlayHeight;
    int32_t SplitSize;
    tByteString<255> BackgroundFileName;
    uint8_t BackgroundTile;
    tFlag BackgroundEnabled;
    tFlag BackgroundTransparent;
    tFlag MaintainBackgroundAspect;
    tFlag LyricsAtBottom;
    uint8_t TextFormat;
    tColour FormattingColour;
    uint8_t TextSpacing;
    uint8_t LegacyStyle;
    tFontRecord LyricsFont;
    uint8_t BallIndex;
    uint8_t BallIndexHigh;
    tFlag BallSpinForward;
    tFlag BallNoBounce;
    tFlag BallNoAnimation;
    tColour NormalColour;
    tColour HighlightColour;
    tColour HighlightBackColour;
    tFlag BallEnabled;
    tByteString<255> BallFileName;
    uint8_t BallFrameCount;
    tColour BallTransparentColour;
    tFlag AnimationEnabled;
    tByteString<255> AnimationFileName;
    uint8_t AnimationFrameCount;
    tColour AnimationTransparentColour;
    uint8_t AnimationPlacement;
    tFlag EmbedBackground;
    tFlag BallEmbedded;
    tFlag AnimationEmbedded;
    uint8_t LyricsPosition;
    uint8_t Zero[6];
};
#pragma pack(pop)

// Any added, removed, reordered or resized field, or a size change in tColour, tFontRecord, tFlag
// or tByteString, breaks these asserts. It then stops the build instead of shifting every stored
// template.
static_assert(sizeof(tTemplateRecord) == kTemplateRecordSize);
static_assert(offsetof(tTemplateRecord, BackgroundFileName) == 56);
static_assert(offsetof(tTemplateRecord, TextFormat) == 317);
static_assert(offsetof(tTemplateRecord, LyricsFont) == 324);
static_assert(offsetof(tTemplateRecord, NormalColour) == 367);
static_assert(offsetof(tTemplateRecord, BallFileName) == 380);
static_assert(offsetof(tTemplateRecord, AnimationEnabled) == 641);
static_assert(offsetof(tTemplateRecord, AnimationTransparentColour) == 899);
static_assert(offsetof(tTemplateRecord, LyricsPosition) == 907);

// The shared_ptr keeps the installed store alive. TemplateStore's raw pointer is valid only until
// SetTemplateStore replaces or clears it.
std::shared_ptr<tTemplateStore> &StoreSlot()
{
    static std::shared_ptr<tTemplateStore> store;
    return store;
}

// True only for a non-empty name of an existing regular file. Directories and filesystem errors
// (captured in ec, not thrown) count as missing.
bool FileExists(std::string_view name)
{
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(std::string(name)), ec);
}

// The record's ball or animation file, when it still exists, with its bytes.
void ApplyAnimationFile(const tByteString<255> &fileName, tAnimationSlot &slot, tStream &stream)
{
    // A missing file leaves the slot's FileName and the stream as they were, so the part keeps its
    // current file and bytes.
    if (!FileExists(fileName.View()))
        return;
    int64_t budget = kMaxPictureFileSize;
    LoadExternalFile(std::filesystem::path(fileName.Str()), stream, budget);
    slot.FileName = fileName;
}

} // namespace

void SetTemplateStore(std::shared_ptr<tTemplateStore> store)
{
    StoreSlot() = std::move(store);
}

tTemplateStore *TemplateStore()
{
    return StoreSlot().get();
}

tTemplateBytes BuildTemplateRecord(tVocoraData &song)
{
    // Value-initialised, so Zero and every part-dependent field stay zero when part 0 or its first
    // line is absent.
    tTemplateRecord r{};
    r.BackgroundColour = song.BackgroundColour;
    r.TitleFont = song.TitleFont;
    r.TitleEffect = song.TitleEffect;
    r.TitleEffectSpeed = song.TitleEffectSpeed;
    r.PlayWidth = song.PlayWidth;
    r.PlayHeight = song.PlayHeight;
    r.SplitSize = song.SplitSize;
    r.BackgroundFileName = song.BackgroundFileName;
    r.BackgroundTile = song.BackgroundTile;
    r.BackgroundEnabled = song.BackgroundEnabled;
    r.BackgroundTransparent = song.BackgroundTransparent;
    r.MaintainBackgroundAspect = song.MaintainBackgroundAspect;
    r.LyricsAtBottom = song.LyricsAtBottom;
    r.EmbedBackground = song.EmbedBackground;
    if (tLyricsData *part = song.GetPart(0)) {
        // The recomputed code is stored in the part as well as the record, which is why the song
        // is not const.
        part->LegacyStyle = part->ComputeLegacyStyle();
        r.TextFormat = part->TextFormat;
        r.FormattingColour = part->FormattingColour;
        r.TextSpacing = part->TextSpacing;
        r.LegacyStyle = part->LegacyStyle;
        r.LyricsFont = part->LyricsFont;
        r.BallIndex = part->BallIndex;
        r.BallIndexHigh = part->BallIndexHigh;
        r.BallSpinForward = part->BallSpinForward;
        r.BallNoBounce = part->BallNoBounce;
        r.BallNoAnimation = part->BallNoAnimation;
        if (const tTimingsLineType *line = part->GetLine(0)) {
            r.NormalColour = line->NormalColour;
            r.HighlightColour = line->HighlightColour;
            r.HighlightBackColour = line->HighlightBackColour;
        }
        r.BallEnabled = part->CustomBall.Enabled;
        r.BallFileName = part->CustomBall.FileName;
        r.BallFrameCount = part->CustomBall.FrameCount;
        r.BallTransparentColour = part->CustomBall.TransparentColour;
        r.BallEmbedded = part->CustomBall.Embedded;
        r.AnimationEnabled = part->CustomAnimation.Enabled;
        r.AnimationFileName = part->CustomAnimation.FileName;
        r.AnimationFrameCount = part->CustomAnimation.FrameCount;
        r.AnimationTransparentColour = part->CustomAnimation.TransparentColour;
        r.AnimationEmbedded = part->CustomAnimation.Embedded;
        r.AnimationPlacement = part->AnimationPlacement();
        r.LyricsPosition = part->LyricsPosition;
    }
    const uint8_t *bytes = BytesOf(r);
    return tTemplateBytes(bytes, bytes + sizeof r);
}

void ApplyTemplateRecord(const tTemplateBytes &record, tVocoraData &song)
{
    tTemplateRecord r{};
    // Copies at most sizeof r bytes. Extra bytes are ignored, and a short record leaves the rest
    // zero: a 400-byte record sets everything before offset 400 and leaves AnimationEnabled (641)
    // and LyricsPosition (907) at zero.
    std::memcpy(BytesOf(r), record.data(), std::min(record.size(), sizeof r));

    song.BackgroundColour = r.BackgroundColour;
    song.TitleFont = r.TitleFont;
    song.TitleEffect = r.TitleEffect;
    song.TitleEffectSpeed = r.TitleEffectSpeed;
    song.PlayWidth = r.PlayWidth;
    song.PlayHeight = r.PlayHeight;
    song.SplitSize = r.SplitSize;
    song.BackgroundTile = r.BackgroundTile;
    // The background name is taken only if that file exists now. The background flags below are
    // applied either way.
    if (FileExists(r.BackgroundFileName.View()))
        song.BackgroundFileName = r.BackgroundFileName;
    song.BackgroundEnabled = r.BackgroundEnabled;
    song.BackgroundTransparent = r.BackgroundTransparent;
    song.MaintainBackgroundAspect = r.MaintainBackgroundAspect;
    song.LyricsAtBottom = r.LyricsAtBottom;
    // These three go into the song's Legacy fields first; the loop then copies them from there to
    // every part and line.
    song.LegacyTextFormat = r.TextFormat;
    song.LegacyFormattingColour = r.FormattingColour;
    song.LegacyTextSpacing = r.TextSpacing;
    song.EmbedBackground = r.EmbedBackground;

    // One part's style is applied to every part, so all parts end up with the same font, ball
    // settings and colours.
    for (const auto &part : song.Parts) {
        part->LyricsPosition = r.LyricsPosition;
        part->TextFormat = song.LegacyTextFormat;
        part->FormattingColour = song.LegacyFormattingColour;
        part->TextSpacing = song.LegacyTextSpacing;
        part->LegacyStyle = r.LegacyStyle;
        part->LyricsFont = r.LyricsFont;
        part->BallIndex = r.BallIndex;
        part->BallIndexHigh = r.BallIndexHigh;
        part->BallSpinForward = r.BallSpinForward;
        part->BallNoBounce = r.BallNoBounce;
        part->BallNoAnimation = r.BallNoAnimation;

        part->CustomBall.Enabled = r.BallEnabled;
        // The file name and stream change only when the named file exists. Enabled, FrameCount,
        // TransparentColour and Embedded always come from the record.
        ApplyAnimationFile(r.BallFileName, part->CustomBall, part->BallStream);
        part->CustomBall.FrameCount = r.BallFrameCount;
        part->CustomBall.TransparentColour = r.BallTransparentColour;
        part->CustomBall.Embedded = r.BallEmbedded;

        part->CustomAnimation.Enabled = r.AnimationEnabled;
        ApplyAnimationFile(r.AnimationFileName, part->CustomAnimation, part->AnimationStream);
        part->CustomAnimation.FrameCount = r.AnimationFrameCount;
        part->CustomAnimation.TransparentColour = r.AnimationTransparentColour;
        part->CustomAnimation.Embedded = r.AnimationEmbedded;
        part->SetAnimationPlacement(r.AnimationPlacement);

        for (const auto &line : part->Lines) {
            line->NormalColour = r.NormalColour;
            line->HighlightColour = r.HighlightColour;
            line->HighlightBackColour = r.HighlightBackColour;
            line->FormattingColour = song.LegacyFormattingColour;
            line->HighlightFormattingColour = song.LegacyFormattingColour;
        }
        // Runs after LegacyStyle is set and derives TextMode, BallKind and Underline from that
        // code.
        part->ApplyLegacyStyle();
    }
}

std::vector<std::string> ListTemplates(bool withDefault)
{
    std::vector<std::string> names;
    if (const tTemplateStore *store = TemplateStore())
        names = store->Names();
    // Removes the reserved name if the store holds it, so it appears at most once, and only at the
    // front when withDefault asks.
    std::erase(names, std::string(kDefaultTemplateName));
    // Plain std::string ordering is byte-wise, so "Zed" sorts before "alpha".
    std::sort(names.begin(), names.end());
    if (withDefault)
        names.insert(names.begin(), kDefaultTemplateName);
    return names;
}

bool SaveTemplate(const std::string &name, tVocoraData &song)
{
    tTemplateStore *store = TemplateStore();
    if (name == kDefaultTemplateName || !store)
        return false;
    store->Write(name, BuildTemplateRecord(song));
    return true;
}

bool ApplyTemplate(const std::string &name, tVocoraData &song)
{
    const tTemplateStore *store = TemplateStore();
    if (name == kDefaultTemplateName || !store)
        return false;
    const std::optional<tTemplateBytes> record = store->Read(name);
    // An absent record, or one of 0 or 1 byte, answers false and leaves the song unchanged. Two
    // bytes or more are applied, zero-padded if short.
    if (!record || record->size() <= 1)
        return false;
    ApplyTemplateRecord(*record, song);
    return true;
}

void DeleteTemplate(const std::string &name)
{
    // Does nothing while no store is installed.
    if (tTemplateStore *store = TemplateStore())
        store->Delete(name);
}

} // namespace vocora
