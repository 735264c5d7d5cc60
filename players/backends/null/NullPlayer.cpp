/*
 * Simulates a player without an engine: the position is a base position plus the time elapsed on
 * the steady clock since a base time, scaled by the rate. Each change of state or rate first
 * rebases, folding the time run so far into the base. Now() also ends playback at a known length.
 * Lengths come only from a WAV header, parsed chunk by chunk.
 */
#include "players/backends/null/NullPlayer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vocora {
namespace {

uint32_t LittleEndian32(const uint8_t *p)
{
    // Assembles four bytes low byte first; for example 44 AC 00 00 gives 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr size_t kChunkHeader = 8;
constexpr size_t kByteRateOffset = 8; // inside the "fmt " chunk
constexpr size_t kFormatChunkMin = 16;

} // namespace

int64_t WaveFileLengthMs(const std::string &fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::array<uint8_t, 12> riff{};
    // The 12-byte RIFF header is "RIFF", a size that is not checked, then "WAVE".
    if (!in.read(reinterpret_cast<char *>(riff.data()), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0;
    std::array<uint8_t, kChunkHeader> header{};
    // Each chunk starts with a four-byte id and a little-endian size; the loop ends at end of file
    // or on a short read.
    while (in.read(reinterpret_cast<char *>(header.data()), header.size())) {
        const uint32_t size = LittleEndian32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            if (size < kFormatChunkMin)
                return 0;
            std::array<uint8_t, kFormatChunkMin> format{};
            if (!in.read(reinterpret_cast<char *>(format.data()), format.size()))
                return 0;
            byteRate = LittleEndian32(format.data() + kByteRateOffset);
            // Skips what follows the 16 bytes read, plus a pad byte when the size is odd, since
            // chunks are word aligned; a size of 17 skips 2.
            in.seekg(std::streamoff(size - kFormatChunkMin + (size & 1)), std::ios::cur);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // 176400 data bytes at 88200 bytes per second give 2000 ms; a "data" chunk met before
            // "fmt " gives 0.
            return byteRate ? int64_t(size) * 1000 / byteRate : 0;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return 0;
}

tNullPlayer::tNullPlayer(const tPlayerEnvironment &env) : tPlayer(kPlayerNull, env), Env_(env) {}

int64_t tNullPlayer::Now()
{
    // Base 1000 ms with 500 ms elapsed at rate 1.5 gives 1750.
    int64_t ms = BaseMs_;
    if (State_ == tState::Playing) {
        const std::chrono::duration<double, std::milli> elapsed = tClock::now() - BaseTime_;
        ms += int64_t(elapsed.count() * Rate_);
    }
    // When it reaches the end while playing, the state becomes Stopped and the base is pinned at
    // the length, so later calls return the length without reading the clock.
    if (LengthMs_ > 0 && ms >= LengthMs_) {
        ms = LengthMs_;
        if (State_ == tState::Playing) {
            State_ = tState::Stopped; // the end stops it, as an engine's device does
            BaseMs_ = ms;
        }
    }
    return ms;
}

void tNullPlayer::Rebase(int64_t positionMs)
{
    BaseMs_ = std::max<int64_t>(0, positionMs);
    BaseTime_ = tClock::now();
}

bool tNullPlayer::OpenFile(const std::string &fileName, tVideoParent *, tColour)
{
    // Closing first means a failed open leaves the player Closed.
    Close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        LastError = Env_.Translate("Error opening file") + ": " + fileName;
        return false;
    }
    // A length of 0 for a non-WAV file disables the end check in Now().
    LengthMs_ = WaveFileLengthMs(fileName);
    State_ = tState::Stopped;
    Rebase(0);
    return true;
}

void tNullPlayer::Close()
{
    State_ = tState::Closed;
    LengthMs_ = 0;
    Rebase(0);
}

void tNullPlayer::Play()
{
    if (State_ == tState::Closed || State_ == tState::Playing)
        return;
    // Rebasing before the switch keeps time spent paused or stopped out of the position.
    Rebase(Now());
    State_ = tState::Playing;
}

void tNullPlayer::Pause()
{
    if (State_ != tState::Playing)
        return;
    Rebase(Now());
    State_ = tState::Paused;
}

void tNullPlayer::Stop()
{
    if (State_ == tState::Closed)
        return;
    State_ = tState::Stopped;
    Rebase(0);
}

int32_t tNullPlayer::GetPosition()
{
    return State_ == tState::Closed ? 0 : SongTime(int32_t(Now()));
}

int32_t tNullPlayer::GetLength()
{
    return State_ == tState::Closed ? 0 : SongTime(int32_t(LengthMs_));
}

void tNullPlayer::SetPosition(int32_t position)
{
    if (State_ == tState::Closed)
        return;
    const int64_t target = EngineTime(position);
    // Rebase keeps the state, so a playing player runs on from the new place.
    Rebase(LengthMs_ > 0 ? std::min(target, LengthMs_) : target);
}

bool tNullPlayer::IsPlaying()
{
    // Called for its side effect: reaching the end switches the state to Stopped.
    Now(); // may reach the end
    return State_ == tState::Playing || State_ == tState::Paused;
}

bool tNullPlayer::IsPaused()
{
    return State_ == tState::Paused;
}

void tNullPlayer::SetRate(double rate)
{
    if (rate <= 0)
        return;
    // Rebasing under the old rate keeps time already run at that rate.
    Rebase(Now());
    Rate_ = rate;
}

const tBackEndDescriptor &NullBackEnd()
{
    static const tBackEndDescriptor descriptor{
        .Id = kPlayerNull,
        .Name = "Null Player",
        .Label = "Try Null Player",
        .DefaultExtensions = ".wav|.mp3|.ogg|.mid|.kar|.avi|.mpg|.webm",
        .ExtensionsKey = "UseFileExtensionsNull",
        .EnabledKey = "Use Null Player",
        .Factory = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> {
            return std::make_unique<tNullPlayer>(env);
        },
    };
    return descriptor;
}

} // namespace vocora
