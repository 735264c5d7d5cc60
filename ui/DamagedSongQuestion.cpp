/*
 * Builds and asks the question shown when a song file could be read only up to some damage.
 * DamagedSongText composes the message from the file name, the song's title and its part and line
 * counts, passing each fixed phrase through the translator it is given. GoOnWithDamagedSong shows
 * that text in a Yes/No box only when the load was truncated, and answers whether Yes was chosen.
 */
#include "ui/DamagedSongQuestion.h"

#include "document/VocoraData.h"
#include "platform/CodePage.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

namespace vocora {

std::string DamagedSongText(const tVocoraData &song, const std::filesystem::path &file,
                            const std::function<std::string(std::string_view)> &translate)
{
    // Lines are summed over every part, while the part count comes from song.Count().
    int lines = 0;
    for (const auto &part : song.Parts)
        lines += part->Count();
    const std::string title = PairForDisplay(song.SongNameLow, song.SongNameHigh, song.Multibyte);
    std::string read = std::to_string(song.Count()) + " " + translate("part(s)") + ", " + std::to_string(lines) + " " +
                       translate("line(s)");
    // The title is quoted and put first only when there is one, for example "\"Song\", 2 part(s),
    // 30 line(s)".
    if (!title.empty())
        read = "\"" + title + "\", " + read;
    return translate("The song file") + " \"" + FileNameBytesToUtf8(file.filename().string()) + "\" " +
           translate("is damaged; only what stands before the damage was read") + ".\n" + translate("Read") + ": " +
           read + ".\n\n" + translate("Do you want to go on with what could be read?");
}

bool GoOnWithDamagedSong(const tVocoraData &song, const std::filesystem::path &file, QWidget *parent)
{
    if (!song.LoadWasTruncated)
        return true;
    // Wraps the program's Translate to fit the translator parameter DamagedSongText takes.
    const auto translate = [](std::string_view text) { return Translate(text); };
    return ShowMessageBox(QString::fromStdString(DamagedSongText(song, file, translate)),
                          QString::fromStdString(Translate("Damaged Song")), MB_YESNO | MB_ICONEXCLAMATION,
                          parent) == IDYES;
}

} // namespace vocora
