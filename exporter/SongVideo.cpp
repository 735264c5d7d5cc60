/*
 * Decodes the video stream of a media file in order and hands out, for times that only grow, the
 * latest picture whose timestamp has been reached, converted to four-byte BGRX pixels at the
 * requested size. The constructor opens the file and decodes one frame ahead into next_. At moves
 * frames from next_ into current_ while their time has passed, then rescales current_ into shown_
 * only when a newer frame arrived or the size changed. DecodeNext feeds packets of the chosen
 * stream to the decoder until it gives a frame, and flushes the decoder at the end of the file.
 */
#include "exporter/SongVideo.h"

#include "exporter/Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vocora {

tSongVideo::tSongVideo(const std::string &path)
{
    try {
        format_ = mci::OpenMediaFile(path);
        // A file without a video stream gives a negative index here; it is turned into the mci
        // error so that the one catch below maps every opening failure to tExportError.
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0)
            throw mci::tMciError(mci::kErrBadFile);
        codec_ = mci::OpenDecoder(format_.get(), stream_);
    } catch (const mci::tMciError &e) {
        throw tExportError("The song's video could not be read", path + ": " + e.what());
    }
    width_ = codec_->width;
    height_ = codec_->height;
    next_ = av_frame_alloc();
    current_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    // One frame is decoded ahead so that At can compare the next frame's time with the requested
    // one before showing it.
    haveNext_ = DecodeNext();
}

tSongVideo::~tSongVideo()
{
    av_frame_free(&next_);
    av_frame_free(&current_);
    av_packet_free(&packet_);
    sws_freeContext(sws_);
}

bool tSongVideo::DecodeNext()
{
    for (;;) {
        // EAGAIN means the decoder needs more input. Any other result, including the end of stream
        // after the flush, ends decoding, and atEnd_ stops further reads.
        const int rc = avcodec_receive_frame(codec_.get(), next_);
        if (rc == 0) {
            // A frame without a timestamp counts as time 0. For example, pts 25 in a time base of
            // 1/25 becomes 1000 ms.
            const int64_t pts = next_->best_effort_timestamp != AV_NOPTS_VALUE ? next_->best_effort_timestamp : 0;
            nextMs_ = av_rescale_q(pts, format_->streams[stream_]->time_base, AVRational{1, 1000});
            return true;
        }
        if (rc != AVERROR(EAGAIN) || atEnd_)
            return false;
        if (draining_) {
            atEnd_ = true;
            continue;
        }
        if (av_read_frame(format_.get(), packet_) < 0) {
            draining_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        // Packets of other streams, such as the sound, are dropped. Every packet is unreferenced
        // so that packet_ can be reused for the next read.
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_.get(), packet_);
        av_packet_unref(packet_);
    }
}

const mci::tVideoFrame &tSongVideo::At(int64_t ms, int width, int height)
{
    // With frames at 0, 40, 80 and 120 ms, At(85) moves through 0, 40 and 80, stops with 120
    // waiting in next_, and shows the frame of 80 ms.
    while (haveNext_ && nextMs_ <= ms) {
        av_frame_unref(current_);
        av_frame_move_ref(current_, next_);
        shown_.TimeMs = nextMs_;
        stale_ = true;
        haveNext_ = DecodeNext();
    }
    // shown_ is returned as it is when nothing newer came and the size is the same, before any
    // frame was decoded (empty), or for a size that is not positive.
    if ((!stale_ && shown_.Width == width && shown_.Height == height) || !current_->data[0] || width <= 0 ||
        height <= 0)
        return shown_;
    // The cached context is reused while source and target stay the same. BGR0 gives four bytes
    // per pixel with the fourth unused.
    sws_ = sws_getCachedContext(sws_, current_->width, current_->height, AVPixelFormat(current_->format), width,
                                height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_)
        return shown_;
    shown_.Width = width;
    shown_.Height = height;
    shown_.Pixels.resize(size_t(width) * size_t(height) * 4);
    uint8_t *planes[1] = {shown_.Pixels.data()};
    // Rows are packed without padding, width * 4 bytes each, which is the layout the exporter
    // indexes.
    const int strides[1] = {width * 4};
    sws_scale(sws_, current_->data, current_->linesize, 0, current_->height, planes, strides);
    // stale_ is cleared only after a conversion, so a missing context leaves it set and the next
    // call tries again.
    stale_ = false;
    return shown_;
}

} // namespace vocora
