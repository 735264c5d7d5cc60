#include "playback/BatchMode.h"

#include "document/VocoraData.h"

#include <filesystem>
#include <random>

namespace vocora {

tUniformDraw DefaultUniformDraw()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int high) { return std::uniform_int_distribution<int>(0, high)(*engine); };
}

std::vector<std::string> BatchRunOrder(const tBatchKaraokeFile &playlist, const tUniformDraw &draw)
{
    if (!playlist.Shuffle)
        return playlist.Entries;
    std::vector<std::string> order;
    order.reserve(playlist.Entries.size());
    for (const std::string &entry : playlist.Entries) {
        const int place = order.empty() ? 0 : draw(static_cast<int>(order.size()));
        order.insert(order.begin() + place, entry);
    }
    return order;
}

std::string BatchLoadFailureText(const std::string &path,
                                 const std::function<std::string(std::string_view)> &translate)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return translate("The file") + " \"" + name + "\" " +
           translate("could not be loaded during Batch Karaoke Playback") + ".\r\n" +
           translate("Do you want to skip to the next song?");
}

int PlayBatch(const tBatchKaraokeFile &playlist, tBatchPlayHost &host, const tUniformDraw &draw)
{
    for (const std::string &entry : BatchRunOrder(playlist, draw)) {
        const std::string path = tBatchKaraokeFile::EntryPath(entry);
        tVocoraData song;
        if (song.LoadFromFile(path, true) != 0) {
            if (!host.SkipAfterLoadFailure(path))
                return 0;
            continue;
        }
        // A skip (Space) simply goes on with the next song.
        if (host.PlayKaraoke(song, 0, tBatchKaraokeFile::AsksForMedia(entry), true) == kPlayStopped)
            return 0;
    }
    return kPlayStopped;
}

} // namespace vocora
