#pragma once
// A short song for the windows that need timed lines and a media to open: a
// silent 14-second wave and four highlighted lines in the main part, 2.5 s
// apart from 1.5 s, each timed in two syllables.

#include <filesystem>

namespace vocora {
class tVocoraData;
} // namespace vocora

namespace vocora::test {

// Writes `folder`/song.wav and fills the song's main part.
void FillTimedSong(tVocoraData &song, const std::filesystem::path &folder);

} // namespace vocora::test
