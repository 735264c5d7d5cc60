#include "players/SystemSound.h"

#include "players/BackEndLoader.h"

namespace vocora {
namespace {
// Stopping or asking needs no engine loaded while no sound was ever played.
bool gSoundPlayed = false;
} // namespace

bool PlaySoundAsync(const std::string &path)
{
    gSoundPlayed = true;
    const tSoundPart *sound = SoundPart();
    return sound && sound->Play(path);
}

void StopSound()
{
    if (const tSoundPart *sound = gSoundPlayed ? SoundPart() : nullptr)
        sound->Stop();
}

bool SoundPlaying()
{
    const tSoundPart *sound = gSoundPlayed ? SoundPart() : nullptr;
    return sound && sound->Playing();
}

} // namespace vocora
