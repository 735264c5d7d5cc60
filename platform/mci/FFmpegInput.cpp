/*
 * Wraps the libavformat and libavcodec open steps so that each failure becomes a tMciError with
 * the device's text. OpenMediaFile checks the path, then opens and probes the file; OpenDecoder
 * builds a decoder for one stream of that open file; MediaLengthMs reads the duration from it. The
 * two closers let unique_ptr free the contexts through FFmpeg calls that take the address of the
 * pointer.
 */
#include "platform/mci/FFmpegInput.h"

#include "platform/mci/MciTypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <filesystem>
#include <mutex>

namespace vocora::mci {

// Defined here and declared extern in the header, so every source of this layer raises the same
// texts.
const char *const kErrFileNotFound =
    "The specified file was not found. Make sure the path and file name are correct.";
const char *const kErrBadFile =
    "The file cannot be played by this device. It may be damaged or in a format the device does not know.";

void tFormatCloser::operator()(AVFormatContext *f) const
{
    // The call nulls only this local copy of the pointer; unique_ptr drops its own pointer itself.
    avformat_close_input(&f);
}

void tCodecCloser::operator()(AVCodecContext *c) const
{
    avcodec_free_context(&c);
}

tFormatPtr OpenMediaFile(const std::string &path)
{
    static std::once_flag quiet;
    // Damaged files make FFmpeg talk on stderr; the caller gets our error instead.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    std::error_code ec;
    // Checked before FFmpeg, so a missing path, a folder or a failed stat all report "not found"
    // rather than "cannot be played".
    if (!std::filesystem::is_regular_file(path, ec))
        throw tMciError(kErrFileNotFound);
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        throw tMciError(kErrBadFile);
    // Owned from here on, so the throw below still closes the file.
    tFormatPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        throw tMciError(kErrBadFile);
    return format;
}

tCodecPtr OpenDecoder(AVFormatContext *format, int index)
{
    const AVCodecParameters *par = format->streams[index]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        throw tMciError(kErrBadFile);
    tCodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0)
        throw tMciError(kErrBadFile);
    // Gives the decoder the stream's time base, in which the timestamps of its packets are
    // counted.
    ctx->pkt_timebase = format->streams[index]->time_base;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        throw tMciError(kErrBadFile);
    return ctx;
}

int64_t MediaLengthMs(const AVFormatContext *format)
{
    // The container's duration is in AV_TIME_BASE units (microseconds), so 2500000 gives 2500 ms.
    // Otherwise the longest stream duration is used, rescaled to ms, and 0 if no stream states
    // one.
    if (format->duration > 0)
        return format->duration / (AV_TIME_BASE / 1000);
    int64_t best = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *s = format->streams[i];
        if (s->duration > 0)
            best = std::max(best, av_rescale_q(s->duration, s->time_base, AVRational{1, 1000}));
    }
    return best;
}

} // namespace vocora::mci
