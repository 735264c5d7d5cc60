/*
 * Generates test media on the spot: 16-bit stereo wave files holding a 440 Hz tone, a per-frame
 * counter or given float sound, a two-track MIDI file, a cue/bin CD image, and tone-plus-picture
 * files written through libavformat and libavcodec. The wave writers and WriteCdImage share Tone,
 * which takes an absolute frame index, so the sine keeps its phase across bursts and tracks. They
 * also share the little-endian Put16/Put32 helpers. ToneFrequency and SoundOnset measure
 * interleaved float sound such as ToneBursts gives. EncodeMedia reports each checked libav*
 * failure by throwing std::runtime_error through Check.
 */
#include "testsupport/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace vocora::mci::fixtures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes the low byte first, since wave and CD data are little-endian.
void Put16(std::ostream &o, uint16_t v)
{
    o.put(char(v & 0xFF)).put(char(v >> 8));
}
void Put32(std::ostream &o, uint32_t v)
{
    Put16(o, uint16_t(v & 0xFFFF));
    Put16(o, uint16_t(v >> 16));
}
// Appends the low n bytes of v, most significant first, as MIDI header fields and chunk lengths
// need; n 2 with v 480 appends 0x01 0xE0.
void PutBE(std::string &s, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

// The header of a stereo 16-bit wave file of `frames` frames.
void PutWavHeader(std::ostream &o, uint32_t frames, int rate)
{
    o.write("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 header bytes still to come plus 4
    // bytes per stereo frame, so one second at 44100 gives 36 + 176400 = 176436.
    Put32(o, 36 + frames * 4);
    o.write("WAVEfmt ", 8);
    // A 16-byte fmt chunk: format 1 (PCM), two channels, the rate, a byte rate of rate × 4 (176400
    // at 44100), 4 bytes a block and 16 bits a sample.
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, 2);
    Put32(o, uint32_t(rate));
    Put32(o, uint32_t(rate) * 4);
    Put16(o, 4);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, frames * 4);
}

int16_t Tone(int64_t i, int rate)
{
    // Peak 8000, about a quarter of full scale; i counts frames from the start of the sound, so at
    // 44100 one period spans about 100.2 frames.
    return int16_t(std::lround(8000.0 * std::sin(2 * kPi * 440.0 * double(i) / rate)));
}

void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("encoding test media failed: ") + what);
}

} // namespace

void WriteWav(const std::filesystem::path &path, double seconds, int rate)
{
    // Fractional frames are dropped: 1.5 s at 44100 gives 66150 frames.
    const uint32_t frames = uint32_t(seconds * rate);
    std::ofstream o(path, std::ios::binary);
    PutWavHeader(o, frames, rate);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t s = Tone(i, rate);
        Put16(o, uint16_t(s));
        Put16(o, uint16_t(s));
    }
}

void WriteCountingWav(const std::filesystem::path &path, double seconds, int rate)
{
    const uint32_t frames = uint32_t(seconds * rate);
    std::ofstream o(path, std::ios::binary);
    PutWavHeader(o, frames, rate);
    for (uint32_t i = 0; i < frames; ++i) {
        // The left channel holds bits 0–14, so it never goes negative as int16, and the right
        // holds the bits above them; frame 40000 writes 7232 and 1, which CountedFrame turns back
        // into 7232 | 1 << 15 = 40000.
        Put16(o, uint16_t(i & 0x7FFF));
        Put16(o, uint16_t(i >> 15));
    }
}

std::vector<float> ToneBursts(const std::vector<double> &spans, int rate)
{
    std::vector<float> sound;
    int64_t frame = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        // Span ends are rounded from the running frame count, so spans {0.5, 0.25} at 44100 give
        // silence on frames 0–22049 and tone on 22050–33074.
        const int64_t end = frame + int64_t(std::lround(spans[i] * rate));
        for (; frame < end; ++frame) {
            // Even spans are silent and odd ones sound; Tone takes the absolute frame, so the
            // bursts stay in phase with one continuous tone, peaking near 8000 / 32768 ≈ 0.244.
            const float v = i % 2 ? float(Tone(frame, rate)) / 32768.0f : 0.0f;
            sound.insert(sound.end(), {v, v});
        }
    }
    return sound;
}

void WriteWav(const std::filesystem::path &path, const std::vector<float> &stereo, int rate)
{
    std::ofstream o(path, std::ios::binary);
    // The frame count is half the number of floats.
    PutWavHeader(o, uint32_t(stereo.size() / 2), rate);
    for (float v : stereo)
        Put16(o, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
}

double ToneFrequency(const std::vector<float> &stereo, size_t from, size_t to, int rate)
{
    // Limits `to` to the frame count; with from + 1 >= to the loop does not run and the answer is
    // 0.
    to = std::min(to, stereo.size() / 2);
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // Only the left channel is read, at even indices.
        const float a = stereo[(i - 1) * 2], b = stereo[i * 2];
        if (a < 0 && b >= 0) {
            // Places the crossing between the two frames by linear interpolation: a = -0.2 and b =
            // 0.6 put it 0.25 of a frame after i - 1.
            const double at = double(i - 1) + double(-a) / double(b - a);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // Whole periods between the first and last crossing over their span: 5 crossings with the
    // first at 0 and the last at 400.9 give 4 × 44100 / 400.9 ≈ 440 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

size_t SoundOnset(const std::vector<float> &stereo, size_t from, float level)
{
    for (size_t i = from; i < stereo.size() / 2; ++i)
        if (std::fabs(stereo[i * 2]) >= level)
            return i;
    // When no frame reaches `level`, the answer is the frame count, one past the last frame.
    return stereo.size() / 2;
}

void WriteMidi(const std::filesystem::path &path)
{
    // Wraps an event string in an MTrk chunk led by its 4-byte big-endian length.
    auto track = [](const std::string &events) {
        std::string t = "MTrk";
        PutBE(t, uint32_t(events.size()), 4);
        return t + events;
    };
    // Division 480. Track 0: tempo 500000 at 0, tempo 1000000 at tick 960, end at 960.
    std::string conductor;
    conductor += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
    conductor += std::string("\x87\x40\xFF\x51\x03\x0F\x42\x40", 8); // delta 960
    conductor += std::string("\x00\xFF\x2F\x00", 4);
    // Track 1: piano, a note for two beats at 120, then one (running status) for two beats at 60.
    std::string notes;
    notes += std::string("\x00\xC0\x00", 3);
    notes += std::string("\x00\x90\x3C\x64", 4);
    notes += std::string("\x87\x40\x80\x3C\x40", 5); // 960 ticks: 1.0 s
    notes += std::string("\x00\x90\x40\x64", 4);
    notes += std::string("\x87\x40\x40\x00", 4);     // running status note on, velocity 0: 2.0 s more
    notes += std::string("\x00\xFF\x2F\x00", 4);
    // MThd fields in order: length 6, format, track count and division, each big-endian as PutBE
    // writes them.
    std::string file = "MThd";
    PutBE(file, 6, 4);
    PutBE(file, 1, 2);
    PutBE(file, 2, 2);
    PutBE(file, 480, 2);
    file += track(conductor) + track(notes);
    // The temporary stream is closed at the end of this statement.
    std::ofstream(path, std::ios::binary) << file;
}

std::filesystem::path WriteCdImage(const std::filesystem::path &folder, const std::vector<double> &trackSeconds)
{
    const auto bin = folder / "disc.bin";
    const auto cue = folder / "disc.cue";
    std::ofstream b(bin, std::ios::binary);
    std::ofstream c(cue);
    // All tracks share one binary file; each TRACK entry only marks where its audio starts.
    c << "FILE \"disc.bin\" BINARY\n";
    int64_t sector = 0, sample = 0;
    for (size_t t = 0; t < trackSeconds.size(); ++t) {
        char line[64];
        // The start time is minutes:seconds:frames at 75 sectors a second; sector 4567 gives
        // 01:00:67.
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n", int(t + 1),
                      int(sector / 75 / 60), int(sector / 75 % 60), int(sector % 75));
        c << line;
        // Track lengths are truncated to whole sectors: 2.5 s gives 187 sectors.
        const int64_t sectors = int64_t(trackSeconds[t] * 75);
        // Each sector takes 588 stereo 16-bit frames (2352 bytes), and 588 × 75 = 44100, so the
        // data plays at 44100 Hz; `sample` keeps counting across tracks, so the tone runs on
        // without a phase jump.
        for (int64_t s = 0; s < sectors * 588; ++s, ++sample) {
            const int16_t v = Tone(sample, 44100);
            Put16(b, uint16_t(v));
            Put16(b, uint16_t(v));
        }
        sector += sectors;
    }
    return cue;
}

void EncodeMedia(const std::filesystem::path &path, const tEncodeSpec &wanted)
{
    AVFormatContext *oc = nullptr;
    // The container is picked from the file name's extension; no format is named.
    Check(avformat_alloc_output_context2(&oc, nullptr, nullptr, path.c_str()) >= 0, "container");
    // Per-stream encoder state; a stream whose Codec stays null is neither encoded nor flushed.
    struct tOut {
        AVStream *Stream = nullptr;
        AVCodecContext *Codec = nullptr;
        AVFrame *Frame = nullptr;
        int64_t Next = 0; // pts of the next frame in the codec's time base
    } audio, video;

    auto open = [&](tOut &o, const AVCodec *codec, auto setup) {
        Check(codec != nullptr, "encoder missing");
        o.Stream = avformat_new_stream(oc, nullptr);
        o.Codec = avcodec_alloc_context3(codec);
        setup(o.Codec);
        // The global-header flag must be set before avcodec_open2, which is where the encoder
        // makes its extradata.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER)
            o.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(o.Codec, codec, nullptr) >= 0, "open encoder");
        // Parameters are copied after opening, so the stream gets the extradata that the open
        // produced.
        avcodec_parameters_from_context(o.Stream->codecpar, o.Codec);
        // Only a starting value: avformat_write_header may change the stream's time base, which is
        // why drain rescales each packet.
        o.Stream->time_base = o.Codec->time_base;
        o.Frame = av_frame_alloc();
    };
    if (!wanted.AudioCodec.empty()) {
        const AVCodec *codec = avcodec_find_encoder_by_name(wanted.AudioCodec.c_str());
        open(audio, codec, [&](AVCodecContext *c) {
            c->sample_rate = 44100;
            c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
            // The first sample format the encoder lists, or packed 16-bit when it lists none; the
            // fill loop below handles five formats and throws on any other.
            c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
            c->bit_rate = 128000;
            c->time_base = {1, 44100};
        });
    }
    if (wanted.Width > 0) {
        open(video, avcodec_find_encoder_by_name(wanted.VideoCodec.c_str()), [&](AVCodecContext *c) {
            c->width = wanted.Width;
            c->height = wanted.Height;
            c->time_base = {1, wanted.Fps};
            c->framerate = {wanted.Fps, 1};
            // The JPEG encoder takes full-range pictures only.
            c->pix_fmt = wanted.VideoCodec == "mjpeg" ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
            c->gop_size = 12;
            // Two bits a pixel each second: 320 × 240 gives 153600.
            c->bit_rate = int64_t(wanted.Width) * wanted.Height * 2;
        });
    }
    // The file is opened only after every stream is set up, since the header written next
    // describes them.
    Check(avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0, "create file");
    Check(avformat_write_header(oc, nullptr) >= 0, "header");

    AVPacket *pkt = av_packet_alloc();
    auto drain = [&](tOut &o) {
        // receive_packet gives 0 for each ready packet; any other result (more input needed, or
        // end of stream) ends the loop.
        while (avcodec_receive_packet(o.Codec, pkt) == 0) {
            av_packet_rescale_ts(pkt, o.Codec->time_base, o.Stream->time_base);
            pkt->stream_index = o.Stream->index;
            av_interleaved_write_frame(oc, pkt);
        }
    };
    const int64_t totalSamples = int64_t(wanted.Seconds * 44100);
    // Totals are truncated: 2 s at 25 fps gives 50 frames.
    const int64_t totalFrames = int64_t(wanted.Seconds * wanted.Fps);
    for (;;) {
        const bool audioLeft = audio.Codec && audio.Next < totalSamples;
        const bool videoLeft = video.Codec && video.Next < totalFrames;
        if (!audioLeft && !videoLeft)
            break;
        // Encodes whichever stream is earlier in seconds, audio on ties: with 1024-sample audio
        // frames at 25 fps, audio 0 goes first, then video 0 (0.0232 s > 0 s), then audio again
        // (0.0232 s ≤ 0.04 s).
        const bool doAudio = audioLeft && (!videoLeft || double(audio.Next) / 44100 <= double(video.Next) / wanted.Fps);
        if (doAudio) {
            AVCodecContext *c = audio.Codec;
            AVFrame *f = audio.Frame;
            // Encoders that set no frame size get 1024 samples a frame; the last frame is
            // shortened to what remains.
            const int n = int(std::min<int64_t>(c->frame_size > 0 ? c->frame_size : 1024, totalSamples - audio.Next));
            // This break leaves the whole loop, so any video frames still due are not encoded
            // either.
            if (c->frame_size > 0 && n < c->frame_size && !(c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                break; // the last short frame is left out
            // Drops the previous buffer so that av_frame_get_buffer allocates a fresh one for this
            // frame's size and format.
            av_frame_unref(f);
            f->nb_samples = n;
            f->format = c->sample_fmt;
            av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
            f->sample_rate = 44100;
            Check(av_frame_get_buffer(f, 0) >= 0, "audio buffer");
            for (int i = 0; i < n; ++i) {
                const int16_t s = Tone(audio.Next + i, 44100);
                // Planar formats write one plane per channel at index i; packed formats interleave
                // both channels in data[0] at i × 2 + ch.
                for (int ch = 0; ch < 2; ++ch) {
                    switch (c->sample_fmt) {
                    case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float *>(f->data[ch])[i] = s / 32768.0f; break;
                    case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t *>(f->data[ch])[i] = s; break;
                    // 32-bit output carries the 16-bit value in its upper half.
                    case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t *>(f->data[ch])[i] = s << 16; break;
                    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t *>(f->data[0])[i * 2 + ch] = s; break;
                    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float *>(f->data[0])[i * 2 + ch] = s / 32768.0f; break;
                    default: Check(false, "sample format");
                    }
                }
            }
            // pts counts samples, matching the 1/44100 time base.
            f->pts = audio.Next;
            audio.Next += n;
            Check(avcodec_send_frame(c, f) >= 0, "audio frame");
            drain(audio);
        } else {
            AVCodecContext *c = video.Codec;
            AVFrame *f = video.Frame;
            av_frame_unref(f);
            f->format = c->pix_fmt;
            f->width = c->width;
            f->height = c->height;
            Check(av_frame_get_buffer(f, 0) >= 0, "video buffer");
            // Luma rises along x + y and shifts by 3 each frame, wrapping at 256, so every frame
            // differs and the picture moves.
            const int k = int(video.Next);
            for (int y = 0; y < c->height; ++y)
                for (int x = 0; x < c->width; ++x)
                    f->data[0][y * f->linesize[0] + x] = uint8_t(x + y + k * 3);
            // The chroma planes are half size in each direction, as 4:2:0 formats store them.
            for (int y = 0; y < c->height / 2; ++y)
                for (int x = 0; x < c->width / 2; ++x) {
                    f->data[1][y * f->linesize[1] + x] = uint8_t(128 + y + k * 2);
                    f->data[2][y * f->linesize[2] + x] = uint8_t(64 + x + k * 5);
                }
            // pts is the frame index in the 1/Fps time base.
            f->pts = video.Next++;
            Check(avcodec_send_frame(c, f) >= 0, "video frame");
            drain(video);
        }
    }
    for (tOut *o : {&audio, &video}) {
        if (!o->Codec)
            continue;
        // A null frame puts the encoder into draining, so the following drain collects the packets
        // it still holds.
        avcodec_send_frame(o->Codec, nullptr);
        drain(*o);
        avcodec_free_context(&o->Codec);
        av_frame_free(&o->Frame);
    }
    av_packet_free(&pkt);
    // The trailer is written only after both encoders are flushed, so their last packets are in
    // the file.
    av_write_trailer(oc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
}

} // namespace vocora::mci::fixtures
