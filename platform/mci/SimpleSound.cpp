/*
 * Keeps at most one sound playing through a function-local static that pairs a file source with
 * the audio output reading it. Starting a sound first tears down the previous one, then builds the
 * source and then the output, so the output never exists without its source. Teardown runs in the
 * opposite order, output first.
 */
#include "platform/mci/SimpleSound.h"

#include "platform/mci/AudioOutput.h"
#include "platform/mci/FileSource.h"

#include <filesystem>
#include <memory>

namespace vocora::mci {
namespace {

// The sound now playing; the output goes before the source it reads.
struct tCurrentSound {
    std::unique_ptr<tFileSource> Source;
    std::unique_ptr<tAudioOutput> Output;
    void Reset()
    {
        // The output is destroyed first because it reads from the source.
        Output.reset();
        Source.reset();
    }
    ~tCurrentSound() { Reset(); }
};

tCurrentSound &Current()
{
    static tCurrentSound sound;
    return sound;
}

} // namespace

bool PlaySoundAsync(const std::string &path)
{
    tCurrentSound &sound = Current();
    // The old sound stops even when the new path turns out to be unusable.
    sound.Reset();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    try {
        sound.Source = std::make_unique<tFileSource>(path);
        sound.Output = std::make_unique<tAudioOutput>(*sound.Source);
        sound.Output->Start();
        return true;
    } catch (const std::exception &) {
        // Clears a source that was built before the output failed, leaving nothing half-made.
        sound.Reset();
        return false;
    }
}

void StopSound()
{
    Current().Reset();
}

bool SoundPlaying()
{
    const tCurrentSound &sound = Current();
    return sound.Output && sound.Output->Running() && !sound.Output->Finished();
}

} // namespace vocora::mci
