#pragma once
// The system's simple sound call: plays a sound file asynchronously through
// the audio output. A new sound replaces the one still playing; a file that
// is missing or cannot be decoded plays nothing (there is no default sound).

#include <string>

namespace vocora::mci {

// True when the sound started.
bool PlaySoundAsync(const std::string &path);
void StopSound();
// A sound is still being played.
bool SoundPlaying();

} // namespace vocora::mci
