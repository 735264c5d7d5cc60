#pragma once
// The QuickTime back end (identifier 2) on libVLC. The movie keeps its time
// in units of a time scale and its rate as a 16.16 fixed-point number, as
// QuickTime's movies do; libVLC decodes, time-stretches and draws each frame
// into memory, and the frames go onto a letter-boxed panel of our own.

#include "players/Player.h"
#include "players/SmoothClock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace vocora {

// Movie time units per second: libVLC counts milliseconds.
inline constexpr int32_t kMovieTimeScale = 1000;
inline constexpr int32_t kFixedOne = 65536;

int32_t MovieTimeToMs(int64_t movieTime, int32_t timeScale);
int64_t MsToMovieTime(int32_t ms, int32_t timeScale);
int32_t RateToFixed(double rate);

// Plays no CDs: no CD part.
class tQuicktimePlayer : public tPlayer, public tPlayerVideo, public tPlayerRate {
public:
    explicit tQuicktimePlayer(const tPlayerEnvironment &env);
    ~tQuicktimePlayer() override;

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
    tPlayerVideo *Video() override { return this; }
    tPlayerRate *Rate() override { return this; }

    void ActivateVideo() override;
    void SetVideoRect(const tMyRect &rect) override;
    void RefreshVideo() override;
    void HideCursor() override;
    int VideoWidth() override;
    int VideoHeight() override;

    bool CanChangeRate() override { return true; }
    void SetRate(double rate) override;
    double GetRate() override;

    tVideoPanel &Panel() { return *Panel_; }
    // A stretch of sound as libVLC hands it to its output: how many frames at
    // which sample rate, and when (steady clock, nanoseconds) libVLC means it
    // to be heard.
    struct tAudioBlock {
        int64_t DueNs = 0;
        unsigned Frames = 0;
        unsigned SampleRate = 0;
        const int16_t *Samples = nullptr; // interleaved stereo, valid during the call
    };
    // Set before OpenFile, the sound goes here (on libVLC's audio thread) in
    // place of the sound output; for measurements of what was played when.
    std::function<void(const tAudioBlock &)> OnAudio;
    // The movie's rate as QuickTime keeps it.
    int32_t FixedRate() const { return FixedRate_; }

private:
    // The movie control's own operations.
    bool OpenMovie(const std::string &fileName, std::string &error);
    void CloseMovie();
    void StartMovie();
    void StopMovie();
    int64_t CurrentMovieTime();
    void SetMovieTime(int64_t movieTime);
    void CheckDone();
    void Reanchor();
    // The engine's time, less what its time-stretcher holds back at rates
    // other than 1 (ms).
    int64_t EngineReading();
    void Refit();
    double NowMs() const;

    // libVLC's frame callbacks (its video thread).
    static unsigned FormatFrames(void **self, char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
                                 unsigned *lines);
    static void *LockFrame(void *self, void **planes);
    static void ShowFrame(void *self, void *picture);
    // libVLC's sound callbacks, while OnAudio is set.
    static int FormatAudio(void **self, char *format, unsigned *rate, unsigned *channels);
    static void PlayAudio(void *self, const void *samples, unsigned count, int64_t pts);

    tPlayerEnvironment Env_;
    std::unique_ptr<tVideoPanel> Panel_;
    libvlc_instance_t *Vlc_ = nullptr;
    libvlc_media_player_t *Movie_ = nullptr;
    int64_t Duration_ = 0;
    int32_t FixedRate_ = kFixedOne;
    int NaturalWidth_ = 0, NaturalHeight_ = 0;
    bool Playing_ = false;
    bool Paused_ = false;
    std::atomic<bool> Done_{false};
    tSmoothClock Clock_;

    std::mutex FrameLock_;
    std::vector<uint8_t> FrameBuffer_;
    int FrameWidth_ = 0, FrameHeight_ = 0;
    tMyRect Destination_;
    std::atomic<unsigned> AudioRate_{0};
};

} // namespace vocora
