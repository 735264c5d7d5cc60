#pragma once
// The media engine under the DirectShow back end: a GStreamer playbin that
// stands in for a DirectShow filter graph. It renders one file at a time,
// keeps the tempo with scaletempo when the rate changes, hands decoded video
// frames (BGRX) to the back end from an appsink, and reports the video's size
// as the graph's "video size changed" event.

#include "platform/mci/MciTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct _GstElement;

namespace vocora::gst {

// A graph command that failed; the text is the engine's own message.
class tGraphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class tGraphState { Uninitialised, Stopped, Paused, Playing };

// Event code of a change of the video's natural size: the first parameter
// holds the width in its low 16 bits and the height in the high 16 bits.
inline constexpr long kEventVideoSizeChanged = 10;
inline constexpr int kMaxVolume = 10000;

// Where the sound goes. System: the desktop's audio output (it falls back to
// a fake sink that keeps real time where there is no sound card). Counted: a
// fake sink that keeps real time and hands every buffer it renders, as 16-bit
// interleaved samples, to OnAudio once the clock reached it.
enum class tAudioOutput { System, Counted };

struct tRenderedAudio {
    const int16_t *Samples = nullptr;
    size_t Frames = 0;
    int Channels = 0;
    int Rate = 0;
};

struct tGraphOptions {
    tAudioOutput Audio = tAudioOutput::System;
    // Called on the engine's streaming thread (Counted output only).
    std::function<void(const tRenderedAudio &)> OnAudio;
    // Each decoded video frame, at its display time (and the first one when
    // the graph pauses), on the engine's streaming thread.
    std::function<void(const mci::tVideoFrame &)> OnFrame;
};

// The engine and every element a graph is built from are installed.
bool EngineAvailable();

class tFilterGraph {
public:
    explicit tFilterGraph(tGraphOptions options = {});
    ~tFilterGraph();
    tFilterGraph(const tFilterGraph &) = delete;
    tFilterGraph &operator=(const tFilterGraph &) = delete;

    // Activating creates the graph manager; deactivating releases it with
    // whatever was rendered.
    void SetActive(bool active);
    bool Active() const { return Active_; }
    // Removes every filter: the rendered file is released.
    void ClearGraph();
    // Builds the graph for the file and waits until it is paused on its first
    // frame. Throws tGraphError with the engine's message when it cannot.
    void RenderFile(const std::string &fileName);
    bool Rendered() const { return Pipeline_ != nullptr; }

    // Each reports whether the request was taken.
    bool Play();
    bool Pause(); // waits until the first frame is shown
    bool Stop();
    tGraphState State();

    void SetVolume(int volume); // clamped to 0..kMaxVolume
    int Volume() const { return Volume_; }

    // The seeking interface, in 100-ns units; false when there is nothing to ask.
    bool GetDuration(int64_t &duration);
    bool GetCurrentPosition(int64_t &position);
    // Absolute position; the stop position is left as it is.
    bool SetCurrentPosition(int64_t position);
    bool SetRate(double rate);
    // The rate last given; 1.0 for each new file.
    double Rate() const { return Rate_; }

    // The sound's pitch as a factor (2 is an octave up) at the same tempo;
    // false where the engine has no pitch shifter. 1.0 for each new file.
    bool SetPitch(double factor);
    bool CanChangePitch() const;
    double Pitch() const { return Pitch_; }

    // The size decoded frames are scaled to; 0 × 0 keeps the natural size.
    void SetFrameSize(int width, int height);
    // The file has a video stream whose frames reached the graph.
    bool HasVideo() const;

    // Events reported since the last call, delivered on the caller's thread.
    std::function<void(long code, int64_t param1, int64_t param2)> OnEvent;
    void DispatchEvents();

    // Engine internals the streaming threads call back into.
    struct tStreaming;

private:
    void WaitForPreroll(int timeoutMs);
    void SeekTo(int64_t positionNs, double rate);

    tGraphOptions Options_;
    std::unique_ptr<tStreaming> Streaming_;
    _GstElement *Pipeline_ = nullptr;
    _GstElement *ScaleCaps_ = nullptr;
    _GstElement *PitchShifter_ = nullptr; // owned by the pipeline
    bool Active_ = false;
    int Volume_ = kMaxVolume;
    double Rate_ = 1.0;
    double Pitch_ = 1.0;
    int FrameWidth_ = 0, FrameHeight_ = 0;
};

} // namespace vocora::gst
