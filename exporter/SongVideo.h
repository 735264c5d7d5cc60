#pragma once
// The picture of a song's video file for the export: decoded in order with
// libavcodec and scaled with libswscale to the size it takes on the screen,
// one picture for each moment the export asks for.

#include "platform/mci/FFmpegInput.h"
#include "platform/mci/MciTypes.h"

#include <string>

extern "C" {
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace vocora {

class tSongVideo {
public:
    // Throws tExportError when the file's picture cannot be decoded.
    explicit tSongVideo(const std::string &path);
    ~tSongVideo();
    tSongVideo(const tSongVideo &) = delete;
    tSongVideo &operator=(const tSongVideo &) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The picture showing at `ms` (times only grow from call to call), as
    // BGRX of `width` x `height`. Empty before the first picture.
    const mci::tVideoFrame &At(int64_t ms, int width, int height);

private:
    bool DecodeNext(); // into next_, false at the end

    mci::tFormatPtr format_;
    mci::tCodecPtr codec_;
    int stream_ = -1;
    int width_ = 0, height_ = 0;
    AVFrame *next_ = nullptr, *current_ = nullptr;
    AVPacket *packet_ = nullptr;
    SwsContext *sws_ = nullptr;
    bool haveNext_ = false, atEnd_ = false, draining_ = false;
    int64_t nextMs_ = 0;
    mci::tVideoFrame shown_;
    bool stale_ = false; // current_ is newer than shown_
};

} // namespace vocora
