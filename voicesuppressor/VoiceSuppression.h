#pragma once
// The voice suppressor's conversion: a stereo PCM wave file in, a mono wave
// file out in which whatever sits equally in both channels (usually the
// vocals) is cancelled. Plain C++; whoever runs it (the form, vocora-tool)
// shows the messages, the progress and the questions through tVoiceRemClient.

#include <cstdint>
#include <optional>
#include <string>

namespace vocora {

// The user's choices, as plain integers.
struct tVoiceRemOptions {
    int Reduce = 90;     // reduction strength in percent
    int TrebleCut = 1;   // smoothing passes
    int Reverb = 5;      // reverb level, 0 = none
    int ReverbDelay = 4; // rows of the delay line in use, less one
    bool Recursive = true;
};

inline constexpr int kReduceMin = 50, kReduceMax = 100;
inline constexpr int kLevelMax = 5;
inline constexpr int kReverbDelayMax = 9;

// The options brought into their ranges.
tVoiceRemOptions ClampedOptions(const tVoiceRemOptions &options);

// The 16 bytes of a wave format chunk.
struct tWaveFormat {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SampleRate = 0;
    uint32_t ByteRate = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
};

struct tWaveHeader {
    tWaveFormat Format;
    uint32_t RiffSize = 0;
    char FormatId[4] = {'f', 'm', 't', ' '}; // as read, case kept
    uint32_t DataSize = 0;
    int64_t DataOffset = 0; // where the first frame starts
};

// Reads and checks the header of an open input file of `fileSize` bytes.
// Answers the user's message when the file can not be converted, else nothing.
std::optional<std::string> ReadWaveHeader(int fd, int64_t fileSize, tWaveHeader &header);

inline constexpr int kOutputHeaderSize = 44;
inline constexpr int kFramesPerProgressStep = 4096;
inline constexpr int kFramesPerProgressUnit = 65536;

struct tVoiceRemProgress {
    int Position = 0;
    int Maximum = 0;
    // The estimate to show now ("nn:ss"), when it is to change.
    std::optional<std::string> Remaining;
};

// The estimate of the time left, with its rule against jitter: a new
// estimate up to 4 seconds above the one shown is not shown.
class tRemainingTime {
public:
    std::optional<std::string> Next(int position, int maximum, double elapsedSeconds);

private:
    double shown_ = 0;
};

// What the conversion asks of whoever runs it.
class tVoiceRemClient {
public:
    virtual ~tVoiceRemClient() = default;
    // A message for the user (English; the caller translates it).
    virtual void Error(const std::string &text) = 0;
    // A message about one of the two files, with the system's errno (0 when
    // there is none). The window shows the message as it always did; the
    // command line also names the file and the cause.
    virtual void FileError(const std::string &text, const std::string &file, int error)
    {
        (void)file;
        (void)error;
        Error(text);
    }
    // Every 4096 frames and once at the end; the caller pumps its events
    // here. Answers true when the user asked to stop.
    virtual bool Progress(const tVoiceRemProgress &progress) = 0;
    // The conversion did not complete: answers whether to delete the output.
    virtual bool DeletePartialOutput() = 0;
};

enum class tVoiceRemOutcome {
    Completed,
    Failed,   // nothing was written (the files could not be opened, a write failed)
    Rejected, // the input's header was refused
    Stopped,  // the user stopped it
};

tVoiceRemOutcome RemoveVoice(const std::string &input, const std::string &output, const tVoiceRemOptions &options,
                             tVoiceRemClient &client);

} // namespace vocora
