// media: open a file (or a song's media) through the player chooser and play it.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "players/MyMediaPlayer.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace vocora::tool {
namespace {

// Gap between "position" lines while playing.
constexpr auto kReportEvery = std::chrono::milliseconds(100);

int Usage()
{
    // Only back ends whose Module is set are listed, as "ID name" pairs joined by commas.
    std::string built;
    for (const tBackEndDescriptor &d : BackEndTable())
        if (d.Module)
            built += (built.empty() ? "" : ", ") + std::to_string(d.Id) + " " + PlayerName(d.Id);
    std::cerr << "Usage: vocora-tool media FILE [--player ID] [--seconds N]\n"
                 "       vocora-tool media --song SONG.vrd [--seconds N]\n"
                 "  --player ID  try that back end first ("
              << built << ")\n";
    return kExitUsage;
}

} // namespace

int RunMedia(const tArgs &args)
{
    std::string file, song;
    double seconds = 0;
    int preferred = 0;
    for (tArgumentReader r(args); r.Next();) {
        if (r.Is("--seconds") && r.HasValue()) {
            char *end = nullptr;
            // The *end check refuses trailing text such as "3s". An empty value leaves end at its
            // '\0' and reads as 0.
            seconds = std::strtod(r.TakeValue().c_str(), &end);
            if (*end != '\0' || seconds < 0)
                return Usage();
        } else if (r.Is("--player") && r.HasValue()) {
            const std::string &id = r.TakeValue();
            // Only a single digit from 1 to 5 is accepted.
            if (id.size() != 1 || id[0] < '1' || id[0] > '5')
                return Usage();
            preferred = id[0] - '0';
        } else if (r.Is("--song") && r.HasValue()) {
            song = r.TakeValue();
        } else if (file.empty() && (r.OptionsEnded() || r.Current().rfind("--", 0) != 0)) {
            file = r.Current();
        } else {
            return Usage();
        }
    }
    // Exactly one of FILE or --song must be given, and --player is refused together with --song.
    if (file.empty() == song.empty() || (preferred != 0 && !song.empty()))
        return Usage();

    tMyMediaPlayer player(tPlayerEnvironment{});
    tVocoraData document;
    bool opened;
    if (!song.empty()) {
        if (const int rc = LoadSongOrExplain(document, song, true))
            return rc;
        opened = player.OpenSong(&document, nullptr);
    } else {
        // 0, when --player was not given, leaves no back end preferred.
        player.PreferredPlayerID = uint8_t(preferred);
        opened = player.OpenFile(file, nullptr, 0);
    }
    if (!opened) {
        std::cerr << player.TakeLastError() << "\n";
        return kExitSystemError;
    }
    std::cout << "backend " << PlayerName(player.PlayerID()) << "\n"
              << "length " << player.GetLength() << "\n"
              << "video " << player.VideoWidth() << "x" << player.VideoHeight() << std::endl;
    // Without --seconds, or with 0, only the backend, length and size lines are printed; nothing
    // plays.
    if (seconds <= 0)
        return kExitOk;

    using clock = std::chrono::steady_clock;
    player.Play();
    const auto start = clock::now();
    const auto end = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    // Deadlines are absolute, so sleep overruns do not add up. For example, --seconds 0.35 reports
    // at 100, 200 and 300 ms and then closes.
    for (auto next = start + kReportEvery; next <= end; next += kReportEvery) {
        std::this_thread::sleep_until(next);
        std::cout << "position " << player.GetPosition() << std::endl;
    }
    player.CloseCurrent();
    return kExitOk;
}

} // namespace vocora::tool
