#pragma once
// The system's simple sound call (sound effects): plays a sound file
// asynchronously through the sound part of a back-end module, loaded on the
// first sound. A new sound replaces the one still playing; a file that is
// missing or cannot be decoded, or a system without the module, plays nothing.

#include <string>

namespace vocora {

// True when the sound started.
bool PlaySoundAsync(const std::string &path);
void StopSound();
bool SoundPlaying();

} // namespace vocora
