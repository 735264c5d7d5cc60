#pragma once
// A song file that ended inside its records loads what stood before the
// damage. Every place that opens a song for the user says so and lets them
// choose between going on with that and stopping.

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vocora {

class tVocoraData;

// What the message says: which file, that it is damaged, and what of it
// could be read.
std::string DamagedSongText(const tVocoraData &song, const std::filesystem::path &file,
                            const std::function<std::string(std::string_view)> &translate);

// Asks (Yes / No) whether to go on with what could be read of a damaged song.
// True at once for a song that is whole.
bool GoOnWithDamagedSong(const tVocoraData &song, const std::filesystem::path &file, QWidget *parent = nullptr);

} // namespace vocora
