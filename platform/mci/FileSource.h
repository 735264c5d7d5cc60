#pragma once
// The sound of a media file, decoded with libavcodec and converted to the
// output's float stereo with libswresample. A file without sound (a silent
// video) plays silence for its length, so its clock still comes from the
// audio output.

#include "platform/mci/FFmpegInput.h"
#include "platform/mci/PcmSource.h"

#include <string>
#include <vector>

extern "C" {
struct SwrContext;
struct AVPacket;
struct AVFrame;
}

namespace vocora::mci {

class tFileSource : public tPcmSource {
public:
    // Throws tMciError when the file cannot be opened or has no length.
    explicit tFileSource(const std::string &path);
    ~tFileSource() override;

    int SampleRate() const override { return Rate_; }
    int64_t LengthMs() const override { return LengthMs_; }
    size_t Read(float *out, size_t frames) override;
    void Seek(int64_t ms) override;

    bool HasVideo() const { return HasVideo_; }

private:
    bool DecodeMore();
    void Convert(const AVFrame *frame);

    tFormatPtr Format_;
    tCodecPtr Codec_;
    SwrContext *Swr_ = nullptr;
    AVPacket *Packet_ = nullptr;
    AVFrame *Frame_ = nullptr;
    int Stream_ = -1;
    int Rate_ = 44100;
    int64_t LengthMs_ = 0;
    bool HasVideo_ = false;
    bool Eof_ = false;
    std::vector<float> Pending_; // decoded and converted, not yet read
    size_t PendingPos_ = 0;
    int64_t SkipFrames_ = 0;     // frames to drop after a seek to land exactly
    int64_t SeekTarget_ = 0;     // frames
    bool Landing_ = false;       // the next decoded frame shows where a seek landed
    int64_t SilentPos_ = 0;      // frames played of a file without sound
};

} // namespace vocora::mci
