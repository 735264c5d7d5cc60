#pragma once
// A small MPRIS 2 client on the user's own session bus (libdbus): finds a
// media player by its bus name, calls its methods and reads and writes its
// properties, each with a time limit. Nothing here talks to any other bus.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DBusConnection;

namespace vocora {

inline constexpr const char *kMprisNamePrefix = "org.mpris.MediaPlayer2.";

// The bus names of the player `program` ("mpv", from /usr/bin/mpv):
// org.mpris.MediaPlayer2.mpv and its numbered instances
// (org.mpris.MediaPlayer2.mpv.instance1234).
bool IsMprisNameOf(const std::string &busName, const std::string &program);

// What the player says of its track (Metadata).
struct tMprisTrack {
    std::string TrackId;   // mpris:trackid, an object path
    int64_t LengthUs = 0;  // mpris:length
};

class tMprisClient {
public:
    tMprisClient();
    ~tMprisClient();
    tMprisClient(const tMprisClient &) = delete;
    tMprisClient &operator=(const tMprisClient &) = delete;

    // There is a session bus.
    bool Connected() const { return Bus_ != nullptr; }
    // The connection of the player `program` that process `pid` runs: the
    // unique name (":1.42") behind whichever of the player's names that
    // process owns; empty when it owns none. Calls made to a unique name
    // reach that connection only, even when another player takes over the
    // well-known name later; players of other processes are never chosen.
    std::string FindPlayer(const std::string &program, int pid);
    // Talks to this name from now on.
    void Use(const std::string &busName) { Name_ = busName; }
    const std::string &Name() const { return Name_; }

    // org.mpris.MediaPlayer2.Player methods; false when the call failed.
    bool Call(const char *method);
    // Asks the player to end (org.mpris.MediaPlayer2.Quit).
    bool Quit();
    bool OpenUri(const std::string &uri);
    bool SetPosition(const std::string &trackId, int64_t positionUs);

    std::optional<int64_t> Position();
    std::string PlaybackStatus(); // "Playing", "Paused", "Stopped"; empty on error
    std::optional<tMprisTrack> Metadata();
    bool SetVolume(double volume);

    // The process that owns a bus name; 0 when none does.
    int OwnerPid(const std::string &busName);
    // The unique name of the connection that owns `busName`; empty when none does.
    std::string NameOwner(const std::string &busName);

private:
    std::vector<std::string> ListNames();

    DBusConnection *Bus_ = nullptr;
    std::string Name_;
};

// file:///path with every byte outside the unreserved set and "/" escaped.
std::string FileUri(const std::string &absolutePath);

} // namespace vocora
