/*
 * Plays the video stream of a file on a worker thread that sleeps on Wake_ and shares its state
 * with the public setters under Lock_. The constructor chooses the best video stream, opens its
 * decoder and starts Loop with a seek to 0 pending. Loop handles a pending seek by decoding up to
 * the target frame and showing it. While playing, it decodes one frame, compares the frame's time
 * with Clock_ and shows it, drops it or waits. Setters change state under the lock and notify the
 * thread.
 */
#include "platform/mci/VideoStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstring>

namespace vocora::mci {
namespace {

// A frame this late is decoded but not shown, so a slow machine keeps up.
constexpr int64_t kDropLateMs = 80;
// The thread looks at the clock at least this often while waiting for a frame.
constexpr int kPollMs = 5;

} // namespace

tVideoStream::tVideoStream(const std::string &path, std::function<int64_t()> clockMs)
    : Clock_(std::move(clockMs)), Format_(OpenMediaFile(path))
{
    Stream_ = av_find_best_stream(Format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (Stream_ < 0)
        throw tMciError(kErrBadFile);
    // The demuxer discards packets of the other streams, so DecodeNext skips fewer of them.
    for (unsigned i = 0; i < Format_->nb_streams; ++i)
        if (int(i) != Stream_)
            Format_->streams[i]->discard = AVDISCARD_ALL;
    Codec_ = OpenDecoder(Format_.get(), Stream_);
    Width_ = Codec_->width;
    Height_ = Codec_->height;
    if (Width_ <= 0 || Height_ <= 0)
        throw tMciError(kErrBadFile);
    Frame_ = av_frame_alloc();
    Packet_ = av_packet_alloc();
    Destination_ = {0, 0, Width_, Height_};
    // SeekMs_ is still 0, so the thread's first act is to decode and show the frame at the start.
    SeekPending_ = true; // show the first frame
    Thread_ = std::thread([this] { Loop(); });
}

tVideoStream::~tVideoStream()
{
    {
        std::lock_guard lock(Lock_);
        Quit_ = true;
    }
    Wake_.notify_all();
    // The thread is joined before Sws_, Frame_ and Packet_ are freed, because Loop uses them.
    Thread_.join();
    sws_freeContext(Sws_);
    av_frame_free(&Frame_);
    av_packet_free(&Packet_);
}

void tVideoStream::SetSurface(tDisplaySurface *surface)
{
    std::lock_guard lock(Lock_);
    Surface_ = surface;
    // Presents the last picture again so a new surface shows it without waiting for a frame.
    if (Surface_ && !Picture_.Pixels.empty())
        Surface_->Present(Picture_, Destination_);
}

void tVideoStream::SetDestination(const tMyRect &destination)
{
    std::lock_guard lock(Lock_);
    Destination_ = destination;
    if (Surface_ && !Picture_.Pixels.empty())
        Surface_->Present(Picture_, Destination_);
}

tMyRect tVideoStream::Destination() const
{
    std::lock_guard lock(Lock_);
    return Destination_;
}

void tVideoStream::Seek(int64_t ms)
{
    {
        std::lock_guard lock(Lock_);
        SeekPending_ = true;
        SeekMs_ = ms;
    }
    Wake_.notify_all();
}

void tVideoStream::SetPlaying(bool playing)
{
    {
        std::lock_guard lock(Lock_);
        Playing_ = playing;
    }
    Wake_.notify_all();
}

int64_t tVideoStream::FramesShown() const
{
    std::lock_guard lock(Lock_);
    return Shown_;
}

int64_t tVideoStream::FrameMs(const AVFrame *f) const
{
    const AVStream *s = Format_->streams[Stream_];
    const int64_t pts = f->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f->best_effort_timestamp;
    const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    // A missing timestamp counts as 0, and the stream's start time is subtracted so the first
    // frame is at 0 ms. For example, with a time base of 1/90000 and pts 180000, the frame is at
    // 2000 ms.
    return av_rescale_q(pts - start, s->time_base, AVRational{1, 1000});
}

bool tVideoStream::DecodeNext()
{
    for (;;) {
        const int r = avcodec_receive_frame(Codec_.get(), Frame_);
        if (r == 0)
            return true;
        if (r == AVERROR_EOF)
            return false;
        if (av_read_frame(Format_.get(), Packet_) < 0) {
            // At the end of input an empty packet drains the decoder: later receives give its held
            // frames, then AVERROR_EOF.
            avcodec_send_packet(Codec_.get(), nullptr);
            continue;
        }
        if (Packet_->stream_index == Stream_)
            avcodec_send_packet(Codec_.get(), Packet_);
        av_packet_unref(Packet_);
    }
}

// Converts Frame_ and hands it to the surface; called with the lock held.
void tVideoStream::Show(std::unique_lock<std::mutex> &)
{
    Sws_ = sws_getCachedContext(Sws_, Frame_->width, Frame_->height, AVPixelFormat(Frame_->format), Width_, Height_,
                                AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!Sws_)
        return;
    Picture_.Width = Width_;
    Picture_.Height = Height_;
    Picture_.Pixels.resize(size_t(Width_) * Height_ * 4);
    Picture_.TimeMs = FrameMs(Frame_);
    uint8_t *dst[4] = {Picture_.Pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {Width_ * 4, 0, 0, 0};
    sws_scale(Sws_, Frame_->data, Frame_->linesize, 0, Frame_->height, dst, dstStride);
    ++Shown_;
    if (Surface_)
        Surface_->Present(Picture_, Destination_);
}

void tVideoStream::Loop()
{
    std::unique_lock lock(Lock_);
    while (!Quit_) {
        if (SeekPending_) {
            const int64_t target = SeekMs_;
            SeekPending_ = false;
            const AVStream *s = Format_->streams[Stream_];
            const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
            // The backward flag lands on a keyframe at or before the target, from which decoding
            // reaches it.
            av_seek_frame(Format_.get(), Stream_, start + av_rescale_q(target, AVRational{1, 1000}, s->time_base),
                          AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(Codec_.get());
            AtEnd_ = false;
            HaveFrame_ = false;
            // Decode up to the frame that covers the target and show it.
            bool any = false;
            while (DecodeNext()) {
                any = true;
                // The +1 tolerates millisecond rounding: for a target of 1000, a frame at 999 ms
                // is kept.
                if (FrameMs(Frame_) + 1 >= target)
                    break;
                av_frame_unref(Frame_);
            }
            if (any && Frame_->data[0])
                Show(lock);
            else
                AtEnd_ = !any;
            continue;
        }
        if (!Playing_ || AtEnd_) {
            Wake_.wait(lock, [this] { return Quit_ || SeekPending_ || (Playing_ && !AtEnd_); });
            continue;
        }
        if (!HaveFrame_) {
            av_frame_unref(Frame_);
            HaveFrame_ = DecodeNext();
            AtEnd_ = !HaveFrame_;
            continue;
        }
        const int64_t due = FrameMs(Frame_);
        // Clock_ runs without the lock. After relocking, a seek, pause or quit made meanwhile
        // takes precedence.
        lock.unlock();
        const int64_t now = Clock_();
        lock.lock();
        if (SeekPending_ || !Playing_ || Quit_)
            continue;
        if (now >= due) {
            // A frame more than 80 ms late is dropped. For example, a frame due at 1000 ms read at
            // 1100 ms is skipped and the next frame is decoded.
            if (now - due <= kDropLateMs)
                Show(lock);
            HaveFrame_ = false;
            continue;
        }
        // Sleeps until the frame is due or at most 5 ms, then reads the clock again. A notify ends
        // the wait early.
        Wake_.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(due - now, kPollMs)));
    }
}

} // namespace vocora::mci
