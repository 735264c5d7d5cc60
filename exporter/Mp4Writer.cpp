/*
 * Encodes pictures and sound into an MP4 written through a custom AVIO context onto a tAtomicFile.
 * The constructor opens the file and both encoders, writes the header and starts the encoder
 * thread last. AddPicture queues copies for EncoderLoop, which encodes and writes video. AddSound
 * encodes AAC on the caller's thread and parks the packets, and WriteSoundUpTo writes them just
 * before the video they precede. lock_ guards the queue, spare slots, parked packets, ending_ and
 * error_, and wake_ wakes both threads. Finish completes and commits the file; without it, Release
 * aborts it.
 */
#include "exporter/Mp4Writer.h"

#include "platform/AtomicFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace vocora {
namespace {

// Pictures the composer may be ahead of the encoder.
constexpr size_t kQueueDepth = 3;
constexpr int kIoBufferSize = 1 << 16;
// A key frame every two seconds, so players can seek in the file.
constexpr int kKeyFrameSeconds = 2;

// Fills a zeroed buffer of AV_ERROR_MAX_STRING_SIZE with av_strerror's text for a negative libav
// code.
std::string AvText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The file's bytes go through tAtomicFile; libavformat seeks back to patch
// sizes it only knows at the end, which lands on bytes already written.
struct tOutput {
    tAtomicFile *File = nullptr;
    int64_t Position = 0;

    // The part of each block that lands on bytes already in the file is overwritten in place with
    // WriteAt, and the rest is appended. Example: end 1000, Position 990, size 30: ten bytes
    // overwrite 990 to 999, twenty are appended, and Position becomes 1020. A position past the
    // end would need a gap, so it fails with EINVAL; other errors return AVERROR of the file's
    // errno, or EIO when it has none.
    static int Write(void *opaque, uint8_t *data, int size)
    {
        auto *self = static_cast<tOutput *>(opaque);
        tAtomicFile &file = *self->File;
        const int64_t end = file.Position();
        size_t done = 0;
        if (self->Position < end) {
            done = size_t(std::min<int64_t>(size, end - self->Position));
            if (!file.WriteAt(self->Position, data, done))
                return AVERROR(file.LastError() ? file.LastError() : EIO);
        } else if (self->Position > end) {
            return AVERROR(EINVAL);
        }
        if (done < size_t(size) && !file.Write(data + done, size_t(size) - done))
            return AVERROR(file.LastError() ? file.LastError() : EIO);
        self->Position += size;
        return size;
    }

    // Resolves the offset against the start, the current position or the file's end; AVSEEK_FORCE
    // is masked off, and AVSEEK_SIZE answers the current end without moving. Offsets outside 0 to
    // end fail, since Write cannot fill a gap.
    static int64_t Seek(void *opaque, int64_t offset, int whence)
    {
        auto *self = static_cast<tOutput *>(opaque);
        const int64_t end = self->File->Position();
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return end;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += self->Position;
            break;
        case SEEK_END:
            offset += end;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (offset < 0 || offset > end)
            return AVERROR(EINVAL);
        self->Position = offset;
        return offset;
    }
};

} // namespace


tMp4Writer::tMp4Writer(const std::filesystem::path &target, const tMp4Settings &settings)
    : settings_(settings), target_(target.string())
{
    const char *cannotWrite = "The video file could not be written";
    // The encoders report their settings on stderr; failures come back to us.
    av_log_set_level(AV_LOG_FATAL);
    file_ = std::make_unique<tAtomicFile>();
    if (const int err = file_->Open(target))
        throw tExportError(cannotWrite, target.string() + ": " + std::strerror(err));
    // A failure below frees what was made through Release; the thread has not started, so
    // StopThread returns at once, and the file is aborted because finished_ is false.
    try {
        if (avformat_alloc_output_context2(&format_, nullptr, "mp4", nullptr) < 0 || !format_)
            throw tExportError(cannotWrite, "no MP4 writer");
        auto *output = new tOutput{file_.get(), 0};
        auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
        format_->pb = avio_alloc_context(buffer, kIoBufferSize, 1, output, nullptr, tOutput::Write, tOutput::Seek);
        if (!format_->pb) {
            av_free(buffer);
            delete output;
            throw tExportError(cannotWrite, "out of memory");
        }
        // Lets the MP4 muxer seek back to patch sizes, which Seek and Write allow within what is
        // already written.
        format_->pb->seekable = AVIO_SEEKABLE_NORMAL;

        // H.264: Debian's libx264 when libavcodec has it, else whichever encoder it has.
        const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264)
            h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!h264)
            throw tExportError("There is no H.264 encoder on this system");
        video_ = avcodec_alloc_context3(h264);
        video_->width = settings.Width;
        video_->height = settings.Height;
        video_->time_base = AVRational{1, settings.Fps};
        video_->framerate = AVRational{settings.Fps, 1};
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->gop_size = settings.Fps * kKeyFrameSeconds;
        // The MP4 muxer asks for global headers, so the codec setup goes into the file header.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        // Options the encoder does not know stay in the dictionary instead of failing
        // avcodec_open2, and are freed here.
        av_dict_set(&options, "preset", settings.Preset.c_str(), 0);
        av_dict_set_int(&options, "crf", settings.Crf, 0);
        const int videoOpened = avcodec_open2(video_, h264, &options);
        av_dict_free(&options);
        if (videoOpened < 0)
            throw tExportError("The H.264 encoder could not be started", AvText(videoOpened));

        const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            throw tExportError("There is no AAC encoder on this system");
        audio_ = avcodec_alloc_context3(aac);
        audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio_->sample_rate = settings.AudioRate;
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&audio_->ch_layout, &stereo);
        audio_->bit_rate = settings.AudioBitRate;
        audio_->time_base = AVRational{1, settings.AudioRate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int rc = avcodec_open2(audio_, aac, nullptr); rc < 0)
            throw tExportError("The AAC encoder could not be started", AvText(rc));

        videoStream_ = avformat_new_stream(format_, nullptr);
        audioStream_ = avformat_new_stream(format_, nullptr);
        if (!videoStream_ || !audioStream_)
            throw tExportError(cannotWrite, "out of memory");
        avcodec_parameters_from_context(videoStream_->codecpar, video_);
        // The muxer may replace these time bases in avformat_write_header, which is why Drain
        // rescales every packet.
        videoStream_->time_base = video_->time_base;
        avcodec_parameters_from_context(audioStream_->codecpar, audio_);
        audioStream_->time_base = audio_->time_base;
        if (const int rc = avformat_write_header(format_, nullptr); rc < 0)
            throw tExportError(cannotWrite, AvText(rc));

        picture_ = av_frame_alloc();
        picture_->format = AV_PIX_FMT_YUV420P;
        picture_->width = settings.Width;
        picture_->height = settings.Height;
        sound_ = av_frame_alloc();
        sound_->format = AV_SAMPLE_FMT_FLTP;
        sound_->sample_rate = settings.AudioRate;
        av_channel_layout_copy(&sound_->ch_layout, &stereo);
        // The encoder's frame size, or 1024 when it reports none; AddSound gathers samples in
        // groups of this size.
        sound_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        packet_ = av_packet_alloc();
        soundPacket_ = av_packet_alloc();
        if (av_frame_get_buffer(picture_, 0) < 0 || av_frame_get_buffer(sound_, 0) < 0 || !packet_ || !soundPacket_)
            throw tExportError(cannotWrite, "out of memory");
    } catch (...) {
        Release();
        throw;
    }
    thread_ = std::thread([this] { EncoderLoop(); });
}

tMp4Writer::~tMp4Writer()
{
    Release();
}

// Stops the encoder thread before freeing anything it uses. The AVIO buffer is freed through
// pb->buffer, which libavformat may have replaced. Parked sound packets are dropped unwritten, and
// the temporary file is aborted unless Finish committed it.
void tMp4Writer::Release()
{
    StopThread();
    for (AVPacket *p : soundPackets_)
        av_packet_free(&p);
    soundPackets_.clear();
    if (format_) {
        if (format_->pb) {
            delete static_cast<tOutput *>(format_->pb->opaque);
            av_freep(&format_->pb->buffer);
            avio_context_free(&format_->pb);
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    av_packet_free(&soundPacket_);
    if (file_ && !finished_)
        file_->Abort();
}

// Marks the thread to end and empties the picture queue. The "stopped" error makes EncoderLoop
// return without flushing the encoder, while an earlier error is kept. Returns at once when the
// thread was never started or is already joined.
void tMp4Writer::StopThread()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(lock_);
        ending_ = true;
        if (error_.empty() && !finished_)
            error_ = "stopped";
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void tMp4Writer::Fail(const std::string &text, int code)
{
    const std::string cause = code ? ": " + AvText(code) : "";
    throw tExportError("The video file could not be written", target_ + ": " + text + cause);
}

// Waits while kQueueDepth pictures are queued, then copies this one outside the lock so the
// encoder keeps working. A slot from spare_ keeps its vector's capacity, so same-size pictures
// need no new allocation. An encoder-thread error is thrown here.
void tMp4Writer::AddPicture(const tBitmap &picture)
{
    tSlot slot;
    {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [this] { return queue_.size() < kQueueDepth || !error_.empty(); });
        if (!error_.empty())
            throw tExportError("The video file could not be written", error_);
        if (!spare_.empty()) {
            slot = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // Stride counts bytes per row, as sws_scale takes it below: a 5120-byte stride and 720 rows
    // copy 3,686,400 bytes.
    const size_t bytes = picture.Stride() * size_t(picture.Height());
    slot.Pixels.assign(picture.Bits(), picture.Bits() + bytes);
    slot.Stride = picture.Stride();
    slot.Format = picture.PixelFormat();
    {
        std::lock_guard lock(lock_);
        queue_.push_back(std::move(slot));
    }
    ++pictures_;
    wake_.notify_all();
}

// Encodes queued slots in order with pts 0, 1, 2 and returns each slot to spare_. Once ending_ is
// set and the queue is empty, it either returns at once when StopThread left an error, or flushes
// the encoder with a null frame and drains it. A tExportError goes into error_, preferring Detail,
// for AddPicture or Finish to throw.
void tMp4Writer::EncoderLoop()
{
    int64_t pts = 0;
    try {
        for (;;) {
            tSlot slot;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return !queue_.empty() || ending_; });
                if (queue_.empty()) {
                    if (!error_.empty())
                        return; // stopped: nothing more is written
                    break;
                }
                slot = std::move(queue_.front());
                queue_.pop_front();
            }
            EncodePicture(slot, pts++);
            {
                std::lock_guard lock(lock_);
                spare_.push_back(std::move(slot));
            }
            wake_.notify_all();
        }
        if (const int rc = avcodec_send_frame(video_, nullptr); rc < 0)
            Fail("encoding", rc);
        Drain(video_, videoStream_, true);
    } catch (const tExportError &e) {
        std::lock_guard lock(lock_);
        error_ = e.Detail.empty() ? e.Text : e.Detail;
    }
    wake_.notify_all();
}

// Rebuilds the scaler when the pixel format changes: 32-bit pictures are read as BGR0, others as
// BGR24, and 16-bit ones fail. Source and target sizes match, so SWS_POINT only converts colour to
// YUV 4:2:0.
void tMp4Writer::EncodePicture(tSlot &slot, int64_t pts)
{
    if (!sws_ || swsFormat_ != slot.Format) {
        sws_freeContext(sws_);
        const AVPixelFormat from = slot.Format == tPixelFormat::pf32bit ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24;
        sws_ = sws_getContext(settings_.Width, settings_.Height, from, settings_.Width, settings_.Height,
                              AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        swsFormat_ = slot.Format;
        if (!sws_ || slot.Format == tPixelFormat::pf16bit)
            Fail("picture conversion", 0);
    }
    // The encoder may still hold the previous picture's buffers; this gives picture_ buffers of
    // its own before they are overwritten.
    if (const int rc = av_frame_make_writable(picture_); rc < 0)
        Fail("encoding", rc);
    const uint8_t *source[1] = {slot.Pixels.data()};
    const int stride[1] = {int(slot.Stride)};
    sws_scale(sws_, source, stride, 0, settings_.Height, picture_->data, picture_->linesize);
    picture_->pts = pts;
    if (const int rc = avcodec_send_frame(video_, picture_); rc < 0)
        Fail("encoding", rc);
    Drain(video_, videoStream_, true);
}

// Takes every ready packet; EAGAIN means more input is needed, and EOF follows a flush. Video
// packets without a duration get one frame, then are rescaled to the stream's time base. Sound
// packets are cloned and parked under the lock, since they come from the caller's thread. Each
// video packet is preceded by the parked sound up to its dts, so the muxer gets both in time
// order.
void tMp4Writer::Drain(AVCodecContext *codec, AVStream *stream, bool video)
{
    AVPacket *packet = video ? packet_ : soundPacket_;
    for (;;) {
        const int rc = avcodec_receive_packet(codec, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            Fail("encoding", rc);
        if (packet->duration == 0 && video)
            packet->duration = 1;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (!video) {
            // Written by the encoder thread, in step with the pictures.
            AVPacket *kept = av_packet_clone(packet);
            av_packet_unref(packet);
            if (!kept)
                Fail("out of memory", 0);
            std::lock_guard lock(lock_);
            soundPackets_.push_back(kept);
            continue;
        }
        WriteSoundUpTo(packet->dts);
        if (const int w = av_interleaved_write_frame(format_, packet); w < 0)
            Fail("writing", w);
    }
}

// Writes parked sound packets while they are not later than videoDts, comparing across time bases;
// INT64_MAX writes all. Example with 1/44100 and 1/30: sound dts 44100 is 1 s, video dts 29 about
// 0.967 s, so that packet waits. The lock is dropped while writing.
void tMp4Writer::WriteSoundUpTo(int64_t videoDts)
{
    for (;;) {
        AVPacket *next = nullptr;
        {
            std::lock_guard lock(lock_);
            if (soundPackets_.empty())
                return;
            next = soundPackets_.front();
            if (videoDts != INT64_MAX &&
                av_compare_ts(next->dts, audioStream_->time_base, videoDts, videoStream_->time_base) > 0)
                return;
            soundPackets_.pop_front();
        }
        const int w = av_interleaved_write_frame(format_, next);
        av_packet_free(&next);
        if (w < 0)
            Fail("writing", w);
    }
}

// Appends count stereo frames and encodes each whole encoder frame, keeping the rest for the next
// call. Example: frame size 1024, nothing pending, count 2500: two frames are encoded and 452
// frames, 904 floats, are kept.
void tMp4Writer::AddSound(const float *frames, size_t count)
{
    pendingSound_.insert(pendingSound_.end(), frames, frames + count * 2);
    const size_t frameSize = size_t(sound_->nb_samples);
    size_t used = 0;
    while (pendingSound_.size() - used >= frameSize * 2) {
        EncodeSoundFrame(int(frameSize), pendingSound_.data() + used);
        used += frameSize * 2;
    }
    pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + std::ptrdiff_t(used));
}

// Feeds zeros through AddSound in chunks of at most 8192 frames from one buffer: 20000 frames go
// as 8192, 8192 and 3616.
void tMp4Writer::AddSilence(size_t count)
{
    const std::vector<float> silence(std::min<size_t>(count, 8192) * 2, 0.0f);
    while (count > 0) {
        const size_t n = std::min<size_t>(count, 8192);
        AddSound(silence.data(), n);
        count -= n;
    }
}

// Splits interleaved left and right into the frame's two planes; the pts counts samples since the
// start, matching the time base 1/AudioRate.
void tMp4Writer::EncodeSoundFrame(int samples, const float *interleaved)
{
    if (const int rc = av_frame_make_writable(sound_); rc < 0)
        Fail("encoding", rc);
    auto *left = reinterpret_cast<float *>(sound_->data[0]);
    auto *right = reinterpret_cast<float *>(sound_->data[1]);
    for (int i = 0; i < samples; ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
    }
    sound_->nb_samples = samples;
    sound_->pts = soundPts_;
    soundPts_ += samples;
    if (const int rc = avcodec_send_frame(audio_, sound_); rc < 0)
        Fail("encoding", rc);
    Drain(audio_, audioStream_, false);
}

// Runs once. The remainder is padded with zeros to a whole frame unless the encoder takes a short
// last frame; for example, 452 pending frames gain 572 of silence. The null frame then flushes the
// encoder.
void tMp4Writer::FinishSound()
{
    if (soundFinished_)
        return;
    if (!pendingSound_.empty()) {
        const size_t frameSize = size_t(sound_->nb_samples);
        // The last frame may be short only where the encoder allows it.
        if (!(audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            pendingSound_.resize(frameSize * 2, 0.0f);
        EncodeSoundFrame(int(pendingSound_.size() / 2), pendingSound_.data());
        pendingSound_.clear();
    }
    if (const int rc = avcodec_send_frame(audio_, nullptr); rc < 0)
        Fail("encoding", rc);
    Drain(audio_, audioStream_, false);
    soundFinished_ = true;
}

// FinishSound first, so every sound packet is parked before the thread ends; ending_ then lets the
// thread encode what is queued, flush and exit. After the join, a thread error is thrown, and the
// sound later than the last picture is written before the trailer. finished_ keeps Release from
// aborting the committed file.
void tMp4Writer::Finish()
{
    FinishSound();
    {
        std::lock_guard lock(lock_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (!error_.empty())
        throw tExportError("The video file could not be written", error_);
    WriteSoundUpTo(INT64_MAX);
    if (const int rc = av_write_trailer(format_); rc < 0)
        Fail("writing", rc);
    avio_flush(format_->pb);
    if (format_->pb->error < 0)
        Fail("writing", format_->pb->error);
    if (const int err = file_->Commit())
        throw tExportError("The video file could not be written", target_ + ": " + std::strerror(err));
    finished_ = true;
}

} // namespace vocora
