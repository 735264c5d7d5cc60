#pragma once
// The decisions of the animation wizard, without a window: which page comes
// next, which buttons work on a page, what finishing writes into the song,
// and the strip joined from single pictures.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <functional>
#include <string>
#include <vector>

namespace vocora {

inline constexpr int kWizardPageCount = 5;
// A slot stores its frame count in a byte.
inline constexpr int kMaxStripFrames = 255;
inline constexpr int kFormatPage = 0, kFilesPage = 1, kOptionsPage = 2, kProgressPage = 3, kReadyPage = 4;

// Where the animation comes from: a strip of frames side by side, single
// pictures joined into a strip, or an animated GIF.
enum class tAnimSource { None, Strip, Images, Gif };

// The source the wizard starts with for a slot.
tAnimSource InitialSource(const tAnimationSlot &slot);

// What the buttons look at.
struct tWizardInputs {
    int Page = kFormatPage;
    tAnimSource Source = tAnimSource::None;
    bool FileBoxEnabled = true;     // off: the slot's embedded bytes are the source
    std::string FileName;           // the file box
    bool FileExists = false;        // the file box names an existing file
    int ImageCount = 0;             // pictures in the image list
    bool StripTargetShown = false;  // the "save generated strip to" box is on the page
    std::string StripTarget;        // and its text
};

struct tWizardButtons {
    bool Previous = false;
    bool Next = false;
    bool Cancel = true;
};
tWizardButtons WizardButtons(const tWizardInputs &in);

// "Next": the options page goes to the progress page only when pictures are
// joined; every other page to the next one.
int WizardNextPage(int page, tAnimSource source);
// "Previous": the ready page returns to the options page.
int WizardPreviousPage(int page);

// What finishing writes.
struct tWizardResult {
    bool Embed = false;
    tColour TransparentColour = 0;
    std::string ChosenFile;
    int FrameCount = 1;
    bool Bouncing = true;
    bool Animating = true;
    bool SpinForward = true;
    bool LoadStream = true; // the file box was in use: the stream is reloaded from the chosen file
};
// Writes the slot, the part's ball options (when given) and the stream. A
// chosen file that cannot be read leaves the stream empty.
void FinishAnimationSetup(const tWizardResult &result, tAnimationSlot &slot, tLyricsData *ballOptions,
                          tStream &stream);

// Why a strip cannot be used with a frame count; empty when it can. The
// texts are English and pass through the translation.
struct tStripCheck {
    bool Decoded = false;
    int32_t Width = 0;
    bool Divides = false;
};
// Decodes the strip (from the file, or from `stream` when `fromStream`) and
// checks that its width divides into `frameCount` equal frames.
tStripCheck CheckStrip(const std::string &fileName, const tStream *stream, int frameCount);

// Joins pictures side by side into a strip as wide as the widest picture
// times their count and as high as the highest (at least 1 x 1); each
// picture starts at the left of its cell and a picture that cannot be
// loaded leaves its cell black. `progress` is told 1..2n+... as work goes on.
using tStripProgress = std::function<void(int done)>;
tBitmap JoinPicturesIntoStrip(const std::vector<std::string> &files, tPixelFormat format,
                              const tStripProgress &progress = {});

// Writes a strip as a picture file: PNG when the name ends in ".png", else
// a Windows bitmap. The file is replaced only when complete.
bool SaveStripFile(const tBitmap &strip, const std::string &fileName);

// "Save As..." of the file page: copies the named file, or writes `stream`
// when it is given, to `target` (replaced only when complete).
bool SaveAnimationCopy(const std::string &source, const tStream *stream, const std::string &target);

// The extension of a file name with its dot (".bmp"), empty when it has none.
std::string FileExtension(const std::string &fileName);

} // namespace vocora
