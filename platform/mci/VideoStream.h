#pragma once
// The picture of a media file: decoded on a thread of its own with libavcodec,
// converted to BGRX with libswscale and shown on the display surface when the
// audio clock reaches each frame's time.

#include "platform/mci/FFmpegInput.h"
#include "platform/mci/MciTypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

extern "C" {
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace vocora::mci {

class tVideoStream {
public:
    // `clockMs` answers the position of the sound now playing. Throws
    // tMciError when the file has no picture that can be decoded.
    tVideoStream(const std::string &path, std::function<int64_t()> clockMs);
    ~tVideoStream();
    tVideoStream(const tVideoStream &) = delete;
    tVideoStream &operator=(const tVideoStream &) = delete;

    int Width() const { return Width_; }
    int Height() const { return Height_; }

    void SetSurface(tDisplaySurface *surface);
    void SetDestination(const tMyRect &destination);
    tMyRect Destination() const;
    // Shows the frame at `ms` (the device is stopped there).
    void Seek(int64_t ms);
    void SetPlaying(bool playing);
    // Frames shown since open (for the benchmark).
    int64_t FramesShown() const;

private:
    void Loop();
    bool DecodeNext();                   // into Frame_, false at the end
    int64_t FrameMs(const AVFrame *f) const;
    void Show(std::unique_lock<std::mutex> &lock);

    std::function<int64_t()> Clock_;
    tFormatPtr Format_;
    tCodecPtr Codec_;
    int Stream_ = -1;
    int Width_ = 0, Height_ = 0;
    AVFrame *Frame_ = nullptr;
    AVPacket *Packet_ = nullptr;
    SwsContext *Sws_ = nullptr;
    tVideoFrame Picture_;

    mutable std::mutex Lock_;
    std::condition_variable Wake_;
    tDisplaySurface *Surface_ = nullptr;
    tMyRect Destination_;
    bool Playing_ = false;
    bool Quit_ = false;
    bool SeekPending_ = false;
    int64_t SeekMs_ = 0;
    bool HaveFrame_ = false; // Frame_ holds a decoded frame not yet shown
    bool AtEnd_ = false;
    int64_t Shown_ = 0;
    std::thread Thread_;
};

} // namespace vocora::mci
