#include "voicesuppressor/VoiceSuppression.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {
namespace {

constexpr int kMinimumWaveSize = 40;
constexpr int kHeaderGroups = 7;
constexpr size_t kBufferSize = 8192;
constexpr int kDelayColumns = 1001;
constexpr int kDelayRows = kReverbDelayMax + 1;
constexpr int kReadAhead = 10; // columns between the write and the read position
constexpr int kTrebleFilters = kLevelMax;
constexpr double kJitterSeconds = 4.0;

// Reads up to `size` bytes at `offset`; answers how many came, -1 on error.
ssize_t ReadAt(int fd, void *data, size_t size, int64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char *>(data) + done, size - done, offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

uint16_t Le16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t *p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutLe16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t *p, uint32_t v)
{
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

bool SameIgnoringCase(const uint8_t *group, std::string_view id)
{
    return SameTextIgnoringCase({reinterpret_cast<const char *>(group), id.size()}, id);
}

// Reading the header in order, as a stream.
struct tHeaderReader {
    int Fd;
    int64_t Offset = 0;
    bool Failed = false;
    // Answers how many of `size` bytes came.
    size_t Read(uint8_t *data, size_t size)
    {
        const ssize_t n = ReadAt(Fd, data, size, Offset);
        if (n < 0) {
            Failed = true;
            return 0;
        }
        Offset += n;
        return static_cast<size_t>(n);
    }
};

void ReadFormatChunk(tHeaderReader &in, const uint8_t *group, tWaveHeader &header)
{
    uint8_t size[4] = {};
    in.Read(size, 4);
    const uint32_t chunkSize = Le32(size);
    uint8_t fields[16] = {};
    const size_t got = in.Read(fields, std::min<uint32_t>(chunkSize, 16));
    tWaveFormat &f = header.Format;
    f.FormatTag = Le16(fields);
    f.Channels = Le16(fields + 2);
    f.SampleRate = Le32(fields + 4);
    f.ByteRate = Le32(fields + 8);
    f.BlockAlign = Le16(fields + 12);
    f.BitsPerSample = Le16(fields + 14);
    if (got < 16) {
        // An old format chunk without the sample size: take it from the frame size.
        if (f.BlockAlign == 1)
            f.BitsPerSample = 8;
        else if (f.BlockAlign == 4)
            f.BitsPerSample = 16;
        else if (f.BlockAlign == 2)
            f.BitsPerSample = f.Channels == 1 ? 16 : 8;
    }
    if (chunkSize > 16)
        in.Offset += chunkSize - 16;
    std::memcpy(header.FormatId, group, 4);
}

struct tSample16 {
    using tStored = int16_t;
    static constexpr int kBytes = 2;
    static int Read(const uint8_t *p) { return static_cast<int16_t>(Le16(p)); }
    static void Write(uint8_t *p, int x) { PutLe16(p, static_cast<uint32_t>(x)); }
};

struct tSample8 {
    using tStored = int8_t;
    static constexpr int kBytes = 1;
    static int Read(const uint8_t *p) { return *p - 128; }
    static void Write(uint8_t *p, int x) { *p = static_cast<uint8_t>(x + 128); }
};

// The stages of the chain that run over whole buffers. On x86-64 each is
// built twice, for processors with AVX2 (wider vector multiplies, minimum and
// maximum) and for any other, and the program takes the one the machine runs.
#if defined(__x86_64__) && defined(__GNUC__)
#define VOCORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VOCORA_VECTOR_CLONES
#endif

// The mid/side mix by the strength.
template <typename tFormat>
inline __attribute__((always_inline)) void MixFramesOf(const uint8_t *frames, int n, int reduce, int *out)
{
    for (int i = 0; i < n; ++i) {
        const uint8_t *f = frames + i * 2 * tFormat::kBytes;
        const int left = tFormat::Read(f), right = tFormat::Read(f + tFormat::kBytes);
        const int mid = (left + right) / 2;
        const int side = 2 * (left - right);
        out[i] = reduce == 100 ? side : ((100 - reduce) * mid + reduce * side) / 100;
    }
}

VOCORA_VECTOR_CLONES void MixFrames16(const uint8_t *frames, int n, int reduce, int *out)
{
    MixFramesOf<tSample16>(frames, n, reduce, out);
}

VOCORA_VECTOR_CLONES void MixFrames8(const uint8_t *frames, int n, int reduce, int *out)
{
    MixFramesOf<tSample8>(frames, n, reduce, out);
}

VOCORA_VECTOR_CLONES void ClampRun(int *x, int n, int low, int high)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::clamp(x[i], low, high);
}

// One treble-cut pass: `in` holds the two inputs before the run, then the run.
VOCORA_VECTOR_CLONES void SmoothRun(const int *in, int n, int *out)
{
    for (int i = 0; i < n; ++i)
        out[i] = (in[i + 2] + 2 * in[i + 1] + in[i]) / 4;
}

VOCORA_VECTOR_CLONES void StoreRun16(const int *x, int n, uint8_t *to)
{
    for (int i = 0; i < n; ++i)
        tSample16::Write(to + 2 * i, x[i]);
}

VOCORA_VECTOR_CLONES void StoreRun8(const int *x, int n, uint8_t *to)
{
    for (int i = 0; i < n; ++i)
        tSample8::Write(to + i, x[i]);
}

// The signal chain, a run of frames at a time. Per frame, with all divisions
// truncating toward zero: the mid/side mix by the strength, the reverb, the
// clamp to the sample range, then the treble-cut passes. Each stage runs over
// the whole run so that its state stays in registers. `kDivisor` is 7 less the
// reverb level, 0 for none: a constant, so that dividing by it is a multiply.
template <typename tFormat, int kDivisor>
class tVoiceChain {
public:
    using tStored = typename tFormat::tStored; // the delay line's and the filters' width
    static constexpr int kMin = std::numeric_limits<tStored>::min();
    static constexpr int kMax = std::numeric_limits<tStored>::max();

    explicit tVoiceChain(const tVoiceRemOptions &o)
        : reduce_(o.Reduce), treble_(o.TrebleCut), ringLength_((o.ReverbDelay + 1) * kDelayColumns),
          recursive_(o.Recursive)
    {
    }

    // `n` interleaved frames in, `n` samples out.
    void Process(const uint8_t *frames, int n, int *out)
    {
        if constexpr (tFormat::kBytes == 2)
            MixFrames16(frames, n, reduce_, out);
        else
            MixFrames8(frames, n, reduce_, out);
        if constexpr (kDivisor != 0)
            Reverb(out, n);
        ClampRun(out, n, kMin, kMax);
        for (int t = 0; t < treble_; ++t)
            TrebleCut(history_[t], out, n);
    }

private:
    // One smoothing pass. Its history holds the inputs before this run, the
    // last one at [2]; only the last two take part in the next output.
    void TrebleCut(int *history, int *x, int n)
    {
        int *in = scratch_;
        in[0] = history[1];
        in[1] = history[2];
        std::copy(x, x + n, in + 2);
        SmoothRun(in, n, x);
        const int last = n + 1;
        history[0] = in[last - 2];
        history[1] = in[last - 1];
        history[2] = in[last];
    }

    // Each sample mixes in the cell at the read position; the line keeps the
    // low bits of the sample (recursive) or of the dry signal, divided.
    void Reverb(int *x, int n)
    {
        for (int i = 0; i < n;) {
            // A stretch in which neither position wraps.
            const int run = std::min({n - i, ringLength_ - write_, ringLength_ - read_});
            tStored *into = delay_.data() + write_;
            const tStored *echo = delay_.data() + read_;
            int *s = x + i;
            if (recursive_) {
                for (int k = 0; k < run; ++k) {
                    s[k] = (echo[k] + s[k]) / 2;
                    into[k] = static_cast<tStored>(s[k] / kDivisor);
                }
            } else {
                for (int k = 0; k < run; ++k) {
                    into[k] = static_cast<tStored>(s[k] / kDivisor);
                    s[k] = (echo[k] + s[k]) / 2;
                }
            }
            i += run;
            write_ = (write_ + run) % ringLength_;
            read_ = (read_ + run) % ringLength_;
        }
    }

    int reduce_;
    int treble_;
    int ringLength_;
    bool recursive_;
    // Rows 0..D of 1001 columns, one after another: moving a column past the
    // last moves to the next row, and past row D back to row 0.
    std::array<tStored, kDelayRows * kDelayColumns> delay_{};
    int write_ = 0;
    int read_ = kReadAhead;
    int history_[kTrebleFilters][3] = {};
    int scratch_[2 + kFramesPerProgressStep];
};

class tConversion {
public:
    tConversion(int in, tAtomicFile &out, tVoiceRemClient &client, const tWaveHeader &header, int64_t frames)
        : in_(in), out_(out), client_(client), header_(header), frames_(frames)
    {
    }

    enum class tEnd { Completed, Stopped, ReadFailed, WriteFailed };

    template <typename tFormat>
    tEnd Run(const tVoiceRemOptions &options)
    {
        switch (options.Reverb) {
        case 0: return RunWith<tFormat, 0>(options);
        case 1: return RunWith<tFormat, 6>(options);
        case 2: return RunWith<tFormat, 5>(options);
        case 3: return RunWith<tFormat, 4>(options);
        case 4: return RunWith<tFormat, 3>(options);
        default: return RunWith<tFormat, 2>(options);
        }
    }

private:
    // Frame by frame as the user sees it: a stop asked for at the progress
    // step of frame k ends the work after frame k; the input buffer is
    // refilled from the current frame when the frame would reach its end; the
    // output buffer is written out when a sample would not fit into 8191
    // bytes. The frames between those events go through the chain in one run.
    template <typename tFormat, int kDivisor>
    tEnd RunWith(const tVoiceRemOptions &options)
    {
        constexpr int kFrameSize = 2 * tFormat::kBytes;
        constexpr size_t kOutLimit = kBufferSize - 1;
        tVoiceChain<tFormat, kDivisor> chain(options);
        const int maximum = static_cast<int>(frames_ / kFramesPerProgressUnit);
        start_ = std::chrono::steady_clock::now();
        size_t readPos = kBufferSize; // empty: the first frame fills it
        size_t fill = 0;
        int64_t frame = 0;
        while (frame < frames_) {
            bool stop = false;
            if (frame % kFramesPerProgressStep == 0)
                stop = Progress(frame, maximum);
            if (readPos + kFrameSize >= kBufferSize) {
                if (!Fill(header_.DataOffset + frame * kFrameSize))
                    return tEnd::ReadFailed;
                readPos = 0;
            }
            int64_t n = kFramesPerProgressStep - frame % kFramesPerProgressStep;
            n = std::min<int64_t>(n, frames_ - frame);
            n = std::min<int64_t>(n, static_cast<int64_t>((kBufferSize - 1 - readPos) / kFrameSize));
            if (stop)
                n = 1;
            const int count = static_cast<int>(n);
            chain.Process(inBuffer_ + readPos, count, samples_);
            readPos += static_cast<size_t>(count) * kFrameSize;
            for (int i = 0; i < count;) {
                if (fill + tFormat::kBytes > kOutLimit) {
                    if (!out_.Write(outBuffer_, fill))
                        return tEnd::WriteFailed;
                    fill = 0;
                }
                const int room = static_cast<int>((kOutLimit - fill) / tFormat::kBytes);
                const int run = std::min(count - i, room);
                if constexpr (tFormat::kBytes == 2)
                    StoreRun16(samples_ + i, run, outBuffer_ + fill);
                else
                    StoreRun8(samples_ + i, run, outBuffer_ + fill);
                fill += static_cast<size_t>(run) * tFormat::kBytes;
                i += run;
            }
            frame += n;
            if (stop && frame < frames_)
                return tEnd::Stopped;
        }
        if (!out_.Write(outBuffer_, fill))
            return tEnd::WriteFailed;
        Progress(frames_, maximum);
        return tEnd::Completed;
    }

    bool Fill(int64_t offset)
    {
        const ssize_t n = ReadAt(in_, inBuffer_, kBufferSize, offset);
        if (n < 0)
            return false;
        // The file shrank under us: what is gone reads as silence.
        std::memset(inBuffer_ + n, 0, kBufferSize - static_cast<size_t>(n));
        return true;
    }

    bool Progress(int64_t done, int maximum)
    {
        tVoiceRemProgress p;
        p.Position = static_cast<int>(done / kFramesPerProgressUnit);
        p.Maximum = maximum;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        p.Remaining = remaining_.Next(p.Position, maximum, elapsed.count());
        return client_.Progress(p);
    }

    int in_;
    tAtomicFile &out_;
    tVoiceRemClient &client_;
    const tWaveHeader &header_;
    int64_t frames_;
    std::chrono::steady_clock::time_point start_;
    tRemainingTime remaining_;
    uint8_t inBuffer_[kBufferSize];
    uint8_t outBuffer_[kBufferSize];
    int samples_[kFramesPerProgressStep];
};

struct tFd {
    int Fd = -1;
    ~tFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Both names lead to one file (a link, "./a.wav" beside "a.wav").
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

std::optional<std::string> ReadWaveHeader(int fd, int64_t fileSize, tWaveHeader &header)
{
    header = tWaveHeader{};
    if (fileSize < kMinimumWaveSize)
        return "Input file is too small to be a valid wave file...";
    tHeaderReader in{fd};
    uint8_t group[4] = {};
    uint8_t size[4] = {};
    in.Read(group, 4);
    if (!SameIgnoringCase(group, "RIFF"))
        return "Input file is not a RIFF wave file";
    in.Read(size, 4);
    header.RiffSize = Le32(size);
    in.Read(group, 4);
    if (!SameIgnoringCase(group, "WAVE"))
        return "Input file is not a WAVE file";

    // Only seven groups of four bytes are looked at, and the sizes of chunks
    // other than the format chunk are not followed: a data chunk further on
    // is not found.
    bool dataFound = false, formatFound = false;
    for (int i = 0; i < kHeaderGroups; ++i) {
        std::memset(group, 0, 4);
        if (in.Read(group, 4) < 4)
            break;
        if (SameIgnoringCase(group, "DATA")) {
            dataFound = true;
            break;
        }
        if (SameIgnoringCase(group, "LOOP")) {
            in.Offset += 8;
        } else if (SameIgnoringCase(group, "FMT")) {
            ReadFormatChunk(in, group, header);
            formatFound = true;
        }
    }
    if (in.Failed)
        return "Error reading input file";
    if (!dataFound)
        return "Unable to find DATA block in wave file";
    if (!formatFound)
        return "Input file does not contain wave format specifications";
    if (header.Format.Channels < 2)
        return "Input file MUST be stereo";
    std::memset(size, 0, 4);
    in.Read(size, 4);
    header.DataSize = Le32(size);
    header.DataOffset = in.Offset;
    if (header.DataSize < 1)
        return "Wave file contains no sound data";
    if (header.Format.BitsPerSample != 8 && header.Format.BitsPerSample != 16)
        return "Input file MUST hold 8 or 16-bit samples";
    return std::nullopt;
}

std::optional<std::string> tRemainingTime::Next(int position, int maximum, double elapsedSeconds)
{
    // Inputs of less than one progress unit have no percentage to go by.
    if (maximum <= 0)
        return std::nullopt;
    const int percent = std::max(1, position * 100 / maximum);
    const double remaining = (100 - percent) * (elapsedSeconds / percent);
    if (remaining >= shown_ && remaining <= shown_ + kJitterSeconds)
        return std::nullopt;
    shown_ = remaining;
    const auto seconds = static_cast<long long>(remaining);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

tVoiceRemOptions ClampedOptions(const tVoiceRemOptions &o)
{
    tVoiceRemOptions c = o;
    c.Reduce = std::clamp(o.Reduce, kReduceMin, kReduceMax);
    c.TrebleCut = std::clamp(o.TrebleCut, 0, kLevelMax);
    c.Reverb = std::clamp(o.Reverb, 0, kLevelMax);
    c.ReverbDelay = std::clamp(o.ReverbDelay, 0, kReverbDelayMax);
    return c;
}

tVoiceRemOutcome RemoveVoice(const std::string &input, const std::string &output, const tVoiceRemOptions &chosen,
                             tVoiceRemClient &client)
{
    const tVoiceRemOptions options = ClampedOptions(chosen);
    std::error_code ec;
    if (!std::filesystem::exists(input, ec)) {
        client.Error("Input file cannot be found");
        return tVoiceRemOutcome::Failed;
    }
    if (SameTextIgnoringCase(input, output) || SameFile(input, output)) {
        client.Error("Input file cannot be the same as the output file");
        return tVoiceRemOutcome::Failed;
    }
    tFd in;
    in.Fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.Fd < 0 || ::fstat(in.Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        client.FileError("Error opening input file", input, in.Fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return tVoiceRemOutcome::Failed;
    }
    // The output goes to a file beside the target that replaces it only when
    // it is kept, so that a failed or stopped run leaves an earlier file alone.
    tAtomicFile out;
    if (const int err = out.Open(output)) {
        client.FileError("Error creating output file", output, err);
        return tVoiceRemOutcome::Failed;
    }
    // The output can always be made again from the input: it need not wait
    // for the disk, which would take longer than the conversion itself.
    out.SetSyncOnCommit(false);

    const auto keepOrDelete = [&](tVoiceRemOutcome outcome) {
        if (client.DeletePartialOutput())
            out.Abort();
        else if (const int err = out.Commit())
            client.FileError("Error writing output file", output, err);
        return outcome;
    };

    tWaveHeader header;
    if (const auto refused = ReadWaveHeader(in.Fd, st.st_size, header)) {
        client.Error(*refused);
        return keepOrDelete(tVoiceRemOutcome::Rejected);
    }

    // Only the frames the file really holds are converted, whatever the data
    // chunk claims (files cut short, recorders that never wrote the size).
    const int sampleBytes = header.Format.BitsPerSample / 8;
    const int64_t available = std::max<int64_t>(0, st.st_size - header.DataOffset);
    const int64_t frames = std::min<int64_t>(header.DataSize, available) / (2 * sampleBytes);
    const auto dataSize = static_cast<uint32_t>(frames * sampleBytes);

    uint8_t h[kOutputHeaderSize];
    std::memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + dataSize);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, header.FormatId, 4);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, header.Format.FormatTag);
    PutLe16(h + 22, 1);
    PutLe32(h + 24, header.Format.SampleRate);
    PutLe32(h + 28, static_cast<uint32_t>(sampleBytes) * header.Format.SampleRate);
    PutLe16(h + 32, static_cast<uint32_t>(sampleBytes));
    PutLe16(h + 34, header.Format.BitsPerSample);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, dataSize);
    if (!out.Write(h, sizeof h)) {
        client.FileError("Error writing output file", output, out.LastError());
        return tVoiceRemOutcome::Failed;
    }

    auto conversion = std::make_unique<tConversion>(in.Fd, out, client, header, frames);
    const auto end = sampleBytes == 2 ? conversion->Run<tSample16>(options) : conversion->Run<tSample8>(options);
    switch (end) {
    case tConversion::tEnd::Completed:
        if (const int err = out.Commit()) {
            client.FileError("Error writing output file", output, err);
            return tVoiceRemOutcome::Failed;
        }
        return tVoiceRemOutcome::Completed;
    case tConversion::tEnd::Stopped:
        return keepOrDelete(tVoiceRemOutcome::Stopped);
    case tConversion::tEnd::ReadFailed:
        client.FileError("Error reading input file", input, EIO);
        return keepOrDelete(tVoiceRemOutcome::Failed);
    case tConversion::tEnd::WriteFailed:
        break;
    }
    client.FileError("Error writing output file", output, out.LastError());
    return tVoiceRemOutcome::Failed;
}

} // namespace vocora
