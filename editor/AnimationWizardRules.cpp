/*
 * Pure functions behind the animation wizard, with no window state: they decide which buttons are
 * enabled and which page follows, write a finished result into the slot, the part's ball options
 * and the stream, check that a strip divides into its frames, join single pictures into one strip,
 * and save strips or copies. No state is shared; each function works only on its arguments.
 */
#include "editor/AnimationWizardRules.h"

#include "document/EmbeddedData.h"
#include "document/GraphicsImporter.h"
#include "platform/Text.h"
#include "render/BallAnimation.h"

#include <algorithm>
#include <limits>

namespace vocora {

namespace {
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    // A shorter text cannot end with the tail, and the check keeps text.end() - tail.size() inside
    // the text.
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(),
                      [](char a, char b) { return LowerCaseChar(a) == LowerCaseChar(b); });
}
} // namespace

tAnimSource InitialSource(const tAnimationSlot &slot)
{
    // A slot whose file name ends with the animation extension, in any letter case, starts as a
    // GIF; any other name starts as a strip.
    return EndsWithIgnoringCase(slot.FileName.View(), kAnimationExtension) ? tAnimSource::Gif : tAnimSource::Strip;
}

tWizardButtons WizardButtons(const tWizardInputs &in)
{
    tWizardButtons b;
    // Previous is off on the first page and the progress page, and Cancel is off only on the
    // progress page.
    b.Previous = in.Page != kFormatPage && in.Page != kProgressPage;
    b.Cancel = in.Page != kProgressPage;
    switch (in.Page) {
    case kFormatPage: b.Next = in.Source != tAnimSource::None; break;
    case kFilesPage:
        // Joined pictures need 1 to kMaxStripFrames of them, because the count becomes the frame
        // count stored in a byte: 256 pictures disable Next. With the file box off, the embedded
        // bytes are the source and Next is on; otherwise it needs a non-empty name of an existing
        // file.
        if (in.Source == tAnimSource::Images)
            b.Next = in.ImageCount >= 1 && in.ImageCount <= kMaxStripFrames;
        else
            b.Next = !in.FileBoxEnabled || (!in.FileName.empty() && in.FileExists);
        break;
    // The options page needs a target name only when the save box is on it.
    case kOptionsPage: b.Next = !in.StripTargetShown || !in.StripTarget.empty(); break;
    case kProgressPage: b.Next = false; break;
    // The ready page and any unknown page number allow Next.
    default: b.Next = true; break;
    }
    return b;
}

int WizardNextPage(int page, tAnimSource source)
{
    // Only joined pictures pass through the progress page; every other source jumps from options
    // to ready.
    if (page == kOptionsPage)
        return source == tAnimSource::Images ? kProgressPage : kReadyPage;
    // Clamped at the ready page: 3 goes to 4, and 4 stays 4.
    return std::min(page + 1, kReadyPage);
}

int WizardPreviousPage(int page)
{
    // Mirrors WizardNextPage: going back from ready skips the progress page.
    if (page == kReadyPage)
        return kOptionsPage;
    return std::max(page - 1, kFormatPage);
}

void FinishAnimationSetup(const tWizardResult &result, tAnimationSlot &slot, tLyricsData *ballOptions,
                          tStream &stream)
{
    slot.Embedded = result.Embed;
    slot.TransparentColour = result.TransparentColour;
    // The name is cut to its first 255 bytes.
    slot.FileName.Set(std::string_view(result.ChosenFile).substr(0, 255));
    // Clamping before the cast keeps the byte from wrapping: 0 becomes 1 and 300 becomes 255.
    slot.FrameCount = static_cast<uint8_t>(std::clamp(result.FrameCount, 1, 255));
    if (ballOptions) {
        // The slot's options store the negations, so Bouncing true writes BallNoBounce false.
        ballOptions->BallNoBounce = !result.Bouncing;
        ballOptions->BallNoAnimation = !result.Animating;
        ballOptions->BallSpinForward = result.SpinForward;
    }
    if (result.LoadStream) {
        // The load budget here is int32 max, whereas SaveAnimationCopy passes int64 max.
        int64_t budget = std::numeric_limits<int32_t>::max();
        LoadExternalFile(std::filesystem::path(result.ChosenFile), stream, budget);
    }
}

tStripCheck CheckStrip(const std::string &fileName, const tStream *stream, int frameCount)
{
    // Decoded as the karaoke window decodes a custom ball.
    tSingleAnimation strip;
    tStripCheck check;
    // The stream, when given, takes precedence over the file; the two loaders take their arguments
    // in different orders.
    check.Decoded = stream ? strip.LoadFromStream(*stream, fileName, false, frameCount, 0)
                           : strip.LoadFromFile(std::filesystem::path(fileName), 0, false, frameCount);
    // A strip that fails to decode reports Width 0 and Divides false.
    if (!check.Decoded)
        return check;
    check.Width = strip.Strip.Width();
    // The frameCount > 0 test keeps the modulo from dividing by zero. For example, width 480 with
    // 8 frames divides, while 7 frames does not.
    check.Divides = frameCount > 0 && check.Width % frameCount == 0;
    return check;
}

tBitmap JoinPicturesIntoStrip(const std::vector<std::string> &files, tPixelFormat format,
                              const tStripProgress &progress)
{
    const int n = static_cast<int>(files.size());
    std::vector<tBitmap> pictures(n);
    // Starting at 1 x 1 keeps a size even when no picture loads. For example, pictures of 32x32
    // and 40x24 give cells 40 wide and a strip of 80x32, the second picture at x = 40.
    int32_t w = 1, h = 1;
    for (int i = 0; i < n; ++i) {
        // A picture that fails to load stays empty and does not widen or heighten the cells.
        // Progress counts 1..n while loading and n+1..2n while drawing.
        if (LoadPictureFile(std::filesystem::path(files[i]), pictures[i], format)) {
            w = std::max(w, pictures[i].Width());
            h = std::max(h, pictures[i].Height());
        }
        if (progress)
            progress(i + 1);
    }
    tBitmap strip;
    // The width is checked in 64 bits before allocating; a refused size returns an empty bitmap.
    // An empty list gives a 1 x 1 strip.
    if (!IsAcceptableSize(int64_t{std::max(n, 1)} * w, h))
        return strip;
    strip = tBitmap(std::max(n, 1) * w, h, format);
    // Cells of pictures that failed to load keep this 0 fill.
    strip.Fill(0);
    for (int i = 0; i < n; ++i) {
        if (!pictures[i].IsEmpty())
            strip.Draw(i * w, 0, pictures[i]);
        // Each picture is released once it has been drawn.
        pictures[i] = tBitmap();
        if (progress)
            progress(n + i + 1);
    }
    return strip;
}

bool SaveStripFile(const tBitmap &strip, const std::string &fileName)
{
    // An empty strip or an empty name fails without writing anything.
    if (strip.IsEmpty() || fileName.empty())
        return false;
    const std::filesystem::path path(fileName);
    if (EndsWithIgnoringCase(fileName, ".png"))
        return SaveBitmapAsPng(strip, path);
    return SaveBitmapAsBmp(strip, path);
}

bool SaveAnimationCopy(const std::string &source, const tStream *stream, const std::string &target)
{
    if (target.empty())
        return false;
    tStream bytes;
    // Without a stream, the source must be a regular file whose full size is read before anything
    // is written.
    if (!stream) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(source, ec))
            return false;
        int64_t budget = std::numeric_limits<int64_t>::max();
        LoadExternalFile(std::filesystem::path(source), bytes, budget);
        // A short read or a size error leaves the target untouched.
        if (bytes.size() != std::filesystem::file_size(source, ec) || ec)
            return false;
        stream = &bytes;
    }
    return SaveBytesToFile(*stream, std::filesystem::path(target));
}

std::string FileExtension(const std::string &fileName)
{
    return std::filesystem::path(fileName).extension().string();
}

} // namespace vocora
