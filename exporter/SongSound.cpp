/*
 * Turns a song's medium into the export's sound. OpenSongMedia opens a CD track, a MIDI file
 * rendered with the sound font, or another media file, and seeks it to the song's start.
 * ProcessSongSound reads the song's length in runs of kRunFrames through a tSoundFilter for key,
 * tempo and output rate, handing each output block to the sink. With vocal reduction, the span
 * first goes as a 16-bit wave into a temporary file, and the remover's output file becomes the
 * source. Both loops return false once stopped() answers true.
 */
#include "exporter/SongSound.h"

#include "exporter/Mp4Writer.h"
#include "platform/mci/CdSource.h"
#include "platform/mci/FileSource.h"
#include "platform/mci/MciTypes.h"
#include "platform/mci/MidiSource.h"
#include "platform/TempFiles.h"
#include "voicesuppressor/VoiceSuppression.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace vocora {
namespace {

constexpr size_t kRunFrames = 4096;
const char *const kMediaUnreadable = "The song's media could not be read";

// A temporary file in our folder, removed when done (or by a signal).
struct tTempFile {
    std::filesystem::path Path;
    explicit tTempFile(const char *suffix)
    {
        int error = 0;
        // An empty prefix means failure, with the reason in error.
        const std::filesystem::path prefix = OwnTempFilePrefix(error);
        if (prefix.empty())
            throw tExportError("A temporary file could not be made", std::strerror(error));
        std::string pattern = prefix.string() + "export-XXXXXX" + suffix;
        const int fd = ::mkstemps(pattern.data(), int(std::strlen(suffix)));
        if (fd < 0)
            throw tExportError("A temporary file could not be made", std::strerror(errno));
        ::close(fd);
        Path = pattern;
        RemoveOnSignal(Path);
    }
    ~tTempFile()
    {
        std::error_code ec;
        std::filesystem::remove(Path, ec);
        ForgetOnSignal(Path);
    }
};

// Writes the low `bytes` bytes of v, least significant first, as the wave header needs: 16 with
// two bytes gives 0x10 0x00.
void PutLe(std::FILE *f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((v >> (8 * i)) & 0xFF), f);
}

// The song's span of the medium as a 16-bit stereo wave, the voice
// suppressor's input.
bool WriteWave(tSongMedia &media, const std::filesystem::path &path, const std::function<bool()> &stopped)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw tExportError("A temporary file could not be made", std::strerror(errno));
    const int rate = media.Source->SampleRate();
    // Frames in the song's span: 180000 ms at 44100 Hz is 7,938,000 frames, or 31,752,000 data
    // bytes at four bytes per frame.
    const int64_t total = media.LengthMs * rate / 1000;
    // The cap keeps the RIFF size, 36 plus the data, within 32 bits; it also limits how many
    // frames the loop writes.
    const uint32_t dataBytes = uint32_t(std::min<int64_t>(total * 4, INT32_MAX));
    std::fwrite("RIFF", 1, 4, f);
    PutLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);
    PutLe(f, 2, 2);
    PutLe(f, uint32_t(rate), 4);
    PutLe(f, uint32_t(rate) * 4, 4);
    PutLe(f, 4, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, dataBytes, 4);
    std::vector<float> run(kRunFrames * 2);
    std::vector<int16_t> samples(kRunFrames * 2);
    int64_t written = 0;
    // Reads on from where the source stands, the song's start after OpenSongMedia's seek.
    while (written < int64_t(dataBytes / 4)) {
        if (stopped()) {
            std::fclose(f);
            return false;
        }
        const size_t want = size_t(std::min<int64_t>(kRunFrames, dataBytes / 4 - written));
        size_t got = media.Source->Read(run.data(), want);
        if (got == 0) { // the medium ended early: silence for the rest
            std::fill(run.begin(), run.end(), 0.0f);
            got = want;
        }
        for (size_t i = 0; i < got * 2; ++i)
            samples[i] = int16_t(std::lround(std::clamp(run[i], -1.0f, 1.0f) * 32767.0f));
        std::fwrite(samples.data(), sizeof(int16_t), got * 2, f);
        written += int64_t(got);
    }
    // ferror after the flush also reports a failure from any earlier fwrite.
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    std::fclose(f);
    if (!ok)
        throw tExportError("A temporary file could not be written", std::strerror(errno));
    return true;
}

// Holds stopped by reference, so it must not outlive the function it was given. It keeps the
// remover's last error text for the exception thrown when reduction fails, and answers each
// progress report with stopped().
struct tReductionClient : tVoiceRemClient {
    const std::function<bool()> &Stopped;
    std::string Error_;
    explicit tReductionClient(const std::function<bool()> &stopped) : Stopped(stopped) {}
    void Error(const std::string &text) override { Error_ = text; }
    bool Progress(const tVoiceRemProgress &) override { return Stopped(); }
    bool DeletePartialOutput() override { return true; }
};

// Key and tempo with Rubber Band, then the output's rate and layout.
class tSoundFilter {
public:
    // Links abuffer "in", then rubberband when the key or tempo change, then aresample and aformat
    // to packed float stereo at the output rate, then abuffersink "out". The input time base is
    // 1/inputRate, so a pts counts frames.
    tSoundFilter(int inputRate, const tSoundSettings &settings) : rate_(inputRate)
    {
        graph_ = avfilter_graph_alloc();
        char args[160];
        std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=flt:channel_layout=stereo",
                      inputRate, inputRate);
        if (!graph_ ||
            avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph_) < 0 ||
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                         graph_) < 0)
            throw tExportError("The sound could not be processed", "no filter graph");
        std::string chain;
        if (settings.Key != 0 || settings.Rate != 1.0) {
            if (!avfilter_get_by_name("rubberband"))
                throw tExportError("The key and tempo cannot be changed on this system",
                                   "FFmpeg has no rubberband filter");
            // Transients kept crisp only in the highs: a held note stays one
            // clean tone instead of warbling around its pitch.
            char rubberband[160];
            // Tempo is the rate factor and pitch the ratio 2^(Key/12): Key 2 gives about
            // 1.122462048, and Key -12 exactly 0.5.
            std::snprintf(rubberband, sizeof rubberband, "rubberband=tempo=%.6f:pitch=%.9f:transients=mixed,", settings.Rate,
                          std::pow(2.0, settings.Key / 12.0));
            chain = rubberband;
        }
        chain += "aresample=" + std::to_string(settings.OutputRate) +
                 ",aformat=sample_fmts=flt:channel_layouts=stereo:sample_rates=" +
                 std::to_string(settings.OutputRate);
        AVFilterInOut *outputs = avfilter_inout_alloc(), *inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        int rc = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (rc >= 0)
            rc = avfilter_graph_config(graph_, nullptr);
        if (rc < 0)
            throw tExportError("The sound could not be processed", ErrorText(rc));
        frame_ = av_frame_alloc();
    }
    ~tSoundFilter()
    {
        av_frame_free(&frame_);
        avfilter_graph_free(&graph_);
    }

    // `count` frames in (none at the end); what comes out goes to `sink`.
    void Push(const float *frames, size_t count, int64_t pts,
              const std::function<void(const float *, size_t)> &sink)
    {
        // When count is 0, a null frame tells the source the input has ended, so the graph passes
        // out all it still holds. Input is copied as one packed plane of count times two floats.
        AVFrame *in = nullptr;
        if (count > 0) {
            in = av_frame_alloc();
            in->format = AV_SAMPLE_FMT_FLT;
            in->sample_rate = rate_;
            const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&in->ch_layout, &stereo);
            in->nb_samples = int(count);
            in->pts = pts;
            if (av_frame_get_buffer(in, 0) < 0) {
                av_frame_free(&in);
                throw tExportError("The sound could not be processed", "out of memory");
            }
            std::memcpy(in->data[0], frames, count * 2 * sizeof(float));
        }
        // With KEEP_REF the source takes its own reference, so the frame is freed here on success
        // and failure alike.
        const int rc = av_buffersrc_add_frame_flags(source_, in, AV_BUFFERSRC_FLAG_KEEP_REF);
        av_frame_free(&in);
        if (rc < 0)
            throw tExportError("The sound could not be processed", ErrorText(rc));
        for (;;) {
            const int got = av_buffersink_get_frame(sink_, frame_);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0)
                throw tExportError("The sound could not be processed", ErrorText(got));
            // frame_ is unreferenced right after, so the sink must copy the samples rather than
            // keep the pointer; data[0] holds both channels, packed as aformat asked.
            sink(reinterpret_cast<const float *>(frame_->data[0]), size_t(frame_->nb_samples));
            av_frame_unref(frame_);
        }
    }
private:
    static std::string ErrorText(int code)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        return text;
    }
    int rate_;
    AVFilterGraph *graph_ = nullptr;
    AVFilterContext *source_ = nullptr, *sink_ = nullptr;
    AVFrame *frame_ = nullptr;
};

} // namespace

// MediaIsFile 0 opens a CD track: the drive named by cdDrive when listed, else the first drive.
// The song's 1-based track gives StartMs and LengthMs. 1 opens the file, with the MIDI source and
// sound font for sequencer files, noting VideoFile when a media file has pictures. Any other value
// fails, as does a length of zero or less. An mci error becomes a tExportError naming the file,
// while tExportErrors from inside pass through unchanged.
tSongMedia OpenSongMedia(const tVocoraData &song, const std::string &soundFont, char cdDrive)
{
    tSongMedia media;
    try {
        if (song.MediaIsFile == 0) {
            const auto drives = mci::ListCDDrives();
            if (drives.empty())
                throw tExportError("There is no CD drive for the song's CD track");
            char letter = drives.front().Letter;
            for (const auto &d : drives)
                if (cdDrive && d.Letter == cdDrive)
                    letter = cdDrive;
            media.Source = std::make_unique<mci::tCdSource>(letter);
            const auto tracks = media.Source->Tracks();
            const int track = song.CDTrackNumber;
            if (track < 1 || track > int(tracks.size()))
                throw tExportError(kMediaUnreadable, "the disc has no track " + std::to_string(track));
            media.StartMs = tracks[size_t(track - 1)].StartMs;
            media.LengthMs = tracks[size_t(track - 1)].LengthMs;
        } else if (song.MediaIsFile == 1) {
            const std::string file = song.MediaFileName.Str();
            std::error_code ec;
            if (file.empty() || !std::filesystem::is_regular_file(file, ec))
                throw tExportError("The song's media file could not be found", file);
            if (mci::IsSequencerFile(file)) {
                media.Source = std::make_unique<mci::tMidiSource>(file, soundFont);
            } else {
                auto source = std::make_unique<mci::tFileSource>(file);
                if (source->HasVideo())
                    media.VideoFile = file;
                media.Source = std::move(source);
            }
            media.LengthMs = media.Source->LengthMs();
        } else {
            throw tExportError("The song has no media");
        }
        if (media.LengthMs <= 0)
            throw tExportError(kMediaUnreadable, "the medium has no length");
        media.Source->Seek(media.StartMs);
    } catch (const mci::tMciError &e) {
        const std::string file = song.MediaIsFile == 1 ? song.MediaFileName.Str() + ": " : std::string();
        throw tExportError(kMediaUnreadable, file + e.what());
    }
    return media;
}

bool ProcessSongSound(tSongMedia &media, const tSoundSettings &settings,
                      const std::function<void(const float *frames, size_t count)> &sink,
                      const std::function<bool()> &stopped)
{
    // The reduction works on a wave file: the song's span goes through it
    // and the mono result stands in for the medium.
    std::unique_ptr<tTempFile> input, reduced;
    // Both temporary files are held at function scope, so the reduced wave stays on disk while the
    // loop below reads it.
    if (settings.ReduceVocals) {
        input = std::make_unique<tTempFile>(".wav");
        reduced = std::make_unique<tTempFile>(".wav");
        if (!WriteWave(media, input->Path, stopped))
            return false;
        tReductionClient client(stopped);
        switch (RemoveVoice(input->Path.string(), reduced->Path.string(), tVoiceRemOptions{}, client)) {
        case tVoiceRemOutcome::Completed:
            break;
        case tVoiceRemOutcome::Stopped:
            return false;
        default:
            throw tExportError("The vocals could not be reduced", client.Error_);
        }
        try {
            media.Source = std::make_unique<mci::tFileSource>(reduced->Path.string());
        } catch (const mci::tMciError &e) {
            throw tExportError("The vocals could not be reduced", e.what());
        }
        // The reduced wave begins at the song's start, so its own start is zero; LengthMs stays as
        // it was.
        media.StartMs = 0;
    }

    // Taken after any swap, so this is the rate of the source actually read.
    const int rate = media.Source->SampleRate();
    tSoundFilter filter(rate, settings);
    const int64_t total = media.LengthMs * rate / 1000;
    std::vector<float> run(kRunFrames * 2);
    int64_t done = 0;
    while (done < total) {
        if (stopped())
            return false;
        const size_t want = size_t(std::min<int64_t>(kRunFrames, total - done));
        size_t got = media.Source->Read(run.data(), want);
        if (got == 0) { // a medium a little shorter than it said: silence to its length
            std::fill(run.begin(), run.end(), 0.0f);
            got = want;
        }
        // The pts is the count of frames already pushed, matching the filter's 1/rate time base.
        filter.Push(run.data(), got, done, sink);
        done += int64_t(got);
    }
    // The empty push ends the input and drains what rubberband and the resampler still hold; only
    // then is the result true.
    filter.Push(nullptr, 0, done, sink);
    return true;
}

} // namespace vocora
