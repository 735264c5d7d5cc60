#pragma once
// The Winamp back end (identifier 1): it plays nothing itself but remote-
// controls a separate player over MPRIS 2 on the user's session bus, the one
// WinampEXE names (mpv with its MPRIS script by default). It starts a player
// of its own and talks to that one only: the user's own players of the same
// kind on the bus are never touched (closing a song empties the player's
// playlist and playing sets its volume). No video, no rates, no CD tracks.

#include "players/Player.h"
#include "players/SmoothClock.h"
#include "players/backends/mpris/MprisClient.h"

#include <string>
#include <vector>

namespace vocora {

// The engine position Winamp is sent to for song time `songMs`: on Winamp's
// own clock when the song asks for the tweak, else unchanged.
int32_t WinampSeekTarget(int32_t songMs, bool tweak);
// Whole seconds of the track as milliseconds, less Winamp's 150 ms.
int32_t WinampLength(int64_t lengthUs);
// How to start `program` for us: mpv idles without a window (and without
// sound where the program plays silent) and loads its MPRIS script.
std::vector<std::string> WinampArguments(const std::string &program, bool silent);

class tWinampPlayer : public tPlayer {
public:
    explicit tWinampPlayer(const tPlayerEnvironment &env);
    // The player started for this back end ends with it: nobody else may use it.
    ~tWinampPlayer() override;

    bool IsAvailable() override;
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetPosition() override;
    int32_t GetLength() override;
    void SetPosition(int32_t position) override;
    bool IsPlaying() override;
    bool IsPaused() override;

    // The player this back end started, 0 before it started one.
    int StartedProcess() const { return Started_; }
    // The unique bus name of that player's connection.
    const std::string &BusName() const { return Mpris_.Name(); }

private:
    bool FindWinamp();
    bool StartWinamp();
    std::string Program() const;
    // The player's position (ms of its own) between the steps it reports in.
    double EngineMs();
    // Start the position afresh where the player is now, running or held.
    void Reanchor(bool running);

    tPlayerEnvironment Env_;
    tMprisClient Mpris_;
    std::string TrackId_;
    int32_t SeekOffset_ = 0;
    // Winamp's stop button leaves the track loaded at its start; an MPRIS
    // player's Stop would unload it, so stopping is a pause at 0 remembered here.
    // (Players report their PlaybackStatus late, so the state is kept here.)
    bool Stopped_ = true;
    bool Paused_ = false;
    int Started_ = 0;
    // mpv moves its position on at each refill of its sound output: between
    // those steps the position runs on with the monotonic clock.
    tSmoothClock Clock_;
};

} // namespace vocora
