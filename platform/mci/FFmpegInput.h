#pragma once
// Opening a media file with libavformat, shared by the sound and the picture
// side of the file device (each keeps its own reader of the file, so neither
// waits for the other).

#include <memory>
#include <string>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
}

namespace vocora::mci {

struct tFormatCloser {
    void operator()(AVFormatContext *f) const;
};
struct tCodecCloser {
    void operator()(AVCodecContext *c) const;
};
using tFormatPtr = std::unique_ptr<AVFormatContext, tFormatCloser>;
using tCodecPtr = std::unique_ptr<AVCodecContext, tCodecCloser>;

// Opens and probes the file; throws tMciError with the device's text.
tFormatPtr OpenMediaFile(const std::string &path);

// Opens a decoder for stream `index`; throws tMciError when there is none.
tCodecPtr OpenDecoder(AVFormatContext *format, int index);

// The length of the medium in milliseconds (0 when the file does not say).
int64_t MediaLengthMs(const AVFormatContext *format);

// Texts of the device errors this layer raises.
extern const char *const kErrFileNotFound;
extern const char *const kErrBadFile;

} // namespace vocora::mci
