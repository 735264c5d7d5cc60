/*
 * Decodes the file's best audio stream into interleaved float stereo at the stream's own rate;
 * libswresample changes only the sample format and channel layout. Read takes sound from Pending_
 * and calls DecodeMore whenever it is used up. DecodeMore reads packets, sends them to the
 * decoder, drains it at the end of the file, and appends each decoded frame to Pending_ through
 * Convert. Seek moves the demuxer back to a place at or before the target and sets Landing_; the
 * first frame decoded afterwards sets SkipFrames_, which Read throws away before giving sound. A
 * file with picture but no sound stream counts silent frames in SilentPos_ up to its length.
 */
#include "platform/mci/FileSource.h"

#include "platform/mci/MciTypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace vocora::mci {

tFileSource::tFileSource(const std::string &path) : Format_(OpenMediaFile(path))
{
    // The length is fixed at open; Read and Seek of a silent file both use it.
    LengthMs_ = MediaLengthMs(Format_.get());
    HasVideo_ = av_find_best_stream(Format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
    Stream_ = av_find_best_stream(Format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Only a file with neither sound nor picture is refused here.
    if (Stream_ < 0 && !HasVideo_)
        throw tMciError(kErrBadFile);
    Packet_ = av_packet_alloc();
    Frame_ = av_frame_alloc();
    // A silent video gets no decoder and no resampler; Read and Seek test Stream_ before they use
    // either.
    if (Stream_ < 0)
        return;
    Codec_ = OpenDecoder(Format_.get(), Stream_);
    // If the codec states no rate, Rate_ keeps its default. The same rate is given for input and
    // output, so no resampling happens.
    if (Codec_->sample_rate > 0)
        Rate_ = Codec_->sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&Swr_, &stereo, AV_SAMPLE_FMT_FLT, Rate_, &Codec_->ch_layout, Codec_->sample_fmt,
                            Rate_, 0, nullptr) < 0 ||
        swr_init(Swr_) < 0)
        throw tMciError(kErrBadFile);
    // The other streams are discarded, so the demuxer drops their packets instead of handing them
    // to this reader.
    for (unsigned i = 0; i < Format_->nb_streams; ++i)
        if (int(i) != Stream_)
            Format_->streams[i]->discard = AVDISCARD_ALL;
}

tFileSource::~tFileSource()
{
    swr_free(&Swr_);
    av_packet_free(&Packet_);
    av_frame_free(&Frame_);
}

void tFileSource::Convert(const AVFrame *frame)
{
    // Room is made for the most that swr can give for this frame, then trimmed to what it wrote.
    // With room 1024, Pending_ grows by 2048 floats; if got is 1000, it shrinks back to old +
    // 2000. An error (got < 0) trims it back to old, and that frame is lost.
    const int room = swr_get_out_samples(Swr_, frame->nb_samples);
    if (room <= 0)
        return;
    const size_t old = Pending_.size();
    Pending_.resize(old + size_t(room) * kOutputChannels);
    uint8_t *dst = reinterpret_cast<uint8_t *>(Pending_.data() + old);
    const int got = swr_convert(Swr_, &dst, room, const_cast<const uint8_t **>(frame->extended_data),
                                frame->nb_samples);
    Pending_.resize(old + size_t(std::max(got, 0)) * kOutputChannels);
}

// Decodes until some sound is pending or the file ends.
bool tFileSource::DecodeMore()
{
    // The consumed front is erased before new sound is added, so Pending_ does not keep growing
    // across reads.
    if (PendingPos_ > 0) {
        Pending_.erase(Pending_.begin(), Pending_.begin() + PendingPos_);
        PendingPos_ = 0;
    }
    // Each pass first asks the decoder for a frame. Only when it has none does the loop read a
    // packet. Once reading fails, a null packet drains the decoder, which then reports AVERROR_EOF
    // and ends the loop.
    while (!Eof_) {
        const int r = avcodec_receive_frame(Codec_.get(), Frame_);
        if (r == 0) {
            if (Landing_) {
                Landing_ = false;
                const AVStream *stream = Format_->streams[Stream_];
                const int64_t pts = Frame_->best_effort_timestamp;
                const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
                // Where the frame starts, relative to the stream start and in output frames, is
                // set against the target. With a target of 2 s at 44100 (88200) and a landing at
                // 1.9 s (83790), 4410 frames are skipped. A landing at or after the target skips
                // none, and so does a frame with no timestamp.
                if (pts != AV_NOPTS_VALUE)
                    SkipFrames_ = std::max<int64_t>(
                        0, SeekTarget_ - av_rescale_q(pts - start, stream->time_base, AVRational{1, Rate_}));
            }
            Convert(Frame_);
            av_frame_unref(Frame_);
            // A frame that swr holds back without output does not count; decoding goes on.
            if (!Pending_.empty())
                return true;
            continue;
        }
        if (r == AVERROR_EOF) {
            Eof_ = true;
            break;
        }
        if (av_read_frame(Format_.get(), Packet_) < 0) {
            avcodec_send_packet(Codec_.get(), nullptr); // drain the decoder
            continue;
        }
        if (Packet_->stream_index == Stream_)
            avcodec_send_packet(Codec_.get(), Packet_); // a damaged packet is skipped
        av_packet_unref(Packet_);
    }
    return !Pending_.empty();
}

size_t tFileSource::Read(float *out, size_t frames)
{
    // For a silent file: 3000 ms at 44100 gives 132300 frames. Each call gives the lesser of the
    // frames requested and the frames left, and 0 once SilentPos_ reaches the end.
    const int64_t total = LengthMs_ * Rate_ / 1000;
    if (Stream_ < 0) {
        const size_t n = size_t(std::clamp<int64_t>(total - SilentPos_, 0, int64_t(frames)));
        std::fill(out, out + n * kOutputChannels, 0.0f);
        SilentPos_ += int64_t(n);
        return n;
    }
    size_t done = 0;
    while (done < frames) {
        // Ends the read short only when Pending_ is used up and DecodeMore finds nothing more,
        // which is the end of the stream.
        if (PendingPos_ >= Pending_.size() && !DecodeMore())
            break;
        size_t avail = (Pending_.size() - PendingPos_) / kOutputChannels;
        // Skipped frames do not count toward `done`; continue rechecks Pending_, which may be
        // empty now and call for more decoding.
        if (SkipFrames_ > 0) {
            const size_t skip = size_t(std::min<int64_t>(SkipFrames_, int64_t(avail)));
            PendingPos_ += skip * kOutputChannels;
            SkipFrames_ -= int64_t(skip);
            continue;
        }
        const size_t n = std::min(avail, frames - done);
        std::memcpy(out + done * kOutputChannels, Pending_.data() + PendingPos_, n * kOutputChannels * sizeof(float));
        PendingPos_ += n * kOutputChannels;
        done += n;
    }
    return done;
}

void tFileSource::Seek(int64_t ms)
{
    ms = std::clamp<int64_t>(ms, 0, LengthMs_);
    if (Stream_ < 0) {
        SilentPos_ = ms * Rate_ / 1000;
        return;
    }
    AVStream *stream = Format_->streams[Stream_];
    // The target is converted from ms into the stream's time base and offset by its start time. If
    // that seek fails, a byte seek to the file's start is tried, and the landing skip then drops
    // everything up to the target. Only when both fail does Seek throw.
    const int64_t target = av_rescale_q(ms, AVRational{1, 1000}, stream->time_base);
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (av_seek_frame(Format_.get(), Stream_, start + target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(Format_.get(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
        throw tMciError(kErrBadFile);
    avcodec_flush_buffers(Codec_.get());
    // swr_init again clears the resampler's state, so nothing it held from before the seek comes
    // out at the new place.
    swr_init(Swr_);
    Pending_.clear();
    PendingPos_ = 0;
    Eof_ = false;
    // The first frame decoded tells where the seek landed; the sound before
    // the target is dropped there.
    SkipFrames_ = 0;
    SeekTarget_ = ms * Rate_ / 1000;
    Landing_ = true;
}

} // namespace vocora::mci
