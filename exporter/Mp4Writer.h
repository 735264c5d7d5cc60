#pragma once
// An MP4 file of H.264 video and AAC sound, encoded with libavcodec and
// written through libavformat into a temporary file beside the target, which
// takes the target's name only once the file is complete. Pictures are
// encoded and written on a thread of their own, so the caller composes the
// next picture meanwhile; sound is encoded on the caller's thread and its
// packets are written in step with the pictures.

#include "platform/Bitmap.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
}

namespace vocora {

class tAtomicFile;

// A failed export step: `Text` is the message for the user (English, the
// caller translates it), `Detail` what the system said, shown after it.
class tExportError : public std::runtime_error {
public:
    tExportError(std::string text, std::string detail = {})
        : std::runtime_error(detail.empty() ? text : text + ": " + detail), Text(std::move(text)),
          Detail(std::move(detail))
    {
    }
    std::string Text, Detail;
};

struct tMp4Settings {
    int32_t Width = 1280, Height = 720;
    int Fps = 30;
    int Crf = 20;
    std::string Preset = "veryfast";
    int AudioRate = 44100;
    int64_t AudioBitRate = 192000;
};

class tMp4Writer {
public:
    // Creates the temporary file beside `target`, opens both encoders and
    // writes the file's header. Throws tExportError.
    tMp4Writer(const std::filesystem::path &target, const tMp4Settings &settings);
    // Without Finish the temporary file is removed; the target is untouched.
    ~tMp4Writer();
    tMp4Writer(const tMp4Writer &) = delete;
    tMp4Writer &operator=(const tMp4Writer &) = delete;

    // The next picture (24-bit or 32-bit, the settings' size); waits while
    // the encoder is several pictures behind. Throws tExportError when the
    // encoder or the file failed.
    void AddPicture(const tBitmap &picture);
    int64_t PicturesAdded() const { return pictures_; }

    // Interleaved float stereo at the settings' rate, in order from the
    // start of the video. FinishSound encodes what is left.
    void AddSound(const float *frames, size_t count);
    void AddSilence(size_t count);
    void FinishSound();

    // Encodes what is queued, completes the file and gives it the target's
    // name. Throws tExportError.
    void Finish();

private:
    struct tSlot {
        std::vector<uint8_t> Pixels;
        size_t Stride = 0;
        tPixelFormat Format = tPixelFormat::pf24bit;
    };
    void EncoderLoop();
    void EncodePicture(tSlot &slot, int64_t pts);
    void Drain(AVCodecContext *codec, AVStream *stream, bool video);
    void WriteSoundUpTo(int64_t videoPts);
    void EncodeSoundFrame(int samples, const float *interleaved);
    void Fail(const std::string &text, int code);
    void StopThread();
    void Release();

    tMp4Settings settings_;
    std::string target_; // named in every message about writing it
    std::unique_ptr<tAtomicFile> file_;
    AVFormatContext *format_ = nullptr;
    AVCodecContext *video_ = nullptr, *audio_ = nullptr;
    AVStream *videoStream_ = nullptr, *audioStream_ = nullptr;
    SwsContext *sws_ = nullptr;
    tPixelFormat swsFormat_ = tPixelFormat::pf24bit;
    AVFrame *picture_ = nullptr, *sound_ = nullptr;
    AVPacket *packet_ = nullptr, *soundPacket_ = nullptr;
    int64_t pictures_ = 0;

    // The sound: samples waiting for a whole encoder frame, and encoded
    // packets waiting for the pictures of their time.
    std::vector<float> pendingSound_;
    int64_t soundPts_ = 0;
    bool soundFinished_ = false;

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<tSlot> queue_;
    std::vector<tSlot> spare_;
    std::deque<AVPacket *> soundPackets_;
    bool ending_ = false;
    std::string error_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace vocora
