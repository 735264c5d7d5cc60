// Key changes in the device layer: the pitch shifter over sampled sound, read
// as fast as it renders, and the sequencer's transposition.
#include "platform/mci/MidiSource.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/MidiBuilder.h"
#ifdef VOCORA_HAVE_RUBBERBAND
#include "platform/mci/PitchShifter.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace vocora::mci {
namespace {

namespace fs = std::filesystem;
using fixtures::SoundOnset;
using fixtures::ToneBursts;
using fixtures::ToneFrequency;

constexpr int kRate = 44100;
constexpr size_t Frame(double seconds) { return size_t(seconds * kRate); }

#ifdef VOCORA_HAVE_RUBBERBAND

// Sound held in memory.
class tMemorySource : public tPcmSource {
public:
    explicit tMemorySource(std::vector<float> sound) : Sound_(std::move(sound)) {}
    int SampleRate() const override { return kRate; }
    int64_t LengthMs() const override { return int64_t(Sound_.size() / 2) * 1000 / kRate; }
    size_t Read(float *out, size_t frames) override
    {
        const size_t n = std::min(frames, Sound_.size() / 2 - Pos_);
        std::memcpy(out, Sound_.data() + Pos_ * 2, n * 2 * sizeof(float));
        Pos_ += n;
        return n;
    }
    void Seek(int64_t ms) override { Pos_ = std::min(size_t(ms * kRate / 1000), Sound_.size() / 2); }

private:
    std::vector<float> Sound_;
    size_t Pos_ = 0;
};

// Reads the shifter dry in the device's buffer size; `onRead` runs before
// each buffer with the frames read so far.
std::vector<float> ReadAll(tPitchShifter &shifter, const std::function<void(size_t)> &onRead = {})
{
    std::vector<float> all, buffer(1024 * 2);
    for (;;) {
        if (onRead)
            onRead(all.size() / 2);
        const size_t n = shifter.Read(buffer.data(), 1024);
        all.insert(all.end(), buffer.begin(), buffer.begin() + n * 2);
        if (n < 1024)
            return all;
    }
}

// Silence and the 440 Hz tone: bursts from 0.5 to 2.0 s and 2.5 to 4.0 s.
const std::vector<double> kBursts = {0.5, 1.5, 0.5, 1.5};
constexpr float kHalfLevel = 0.12f; // the tone's peak is 0.244
// Where a sound starts, in seconds: the stretcher's own delay is 20-30 ms.
constexpr double kInPlace = 0.005;

struct tShiftCase {
    int Key;
    double Hertz;
};

class PitchShifterTest : public ::testing::TestWithParam<tShiftCase> {};

// The tone comes out in the new key, each burst starts where it started in
// the source (the stretcher's delay taken out), and the length is the same
// to the frame.
TEST_P(PitchShifterTest, ShiftsThePitchAndKeepsEverySoundInPlace)
{
    const auto source = ToneBursts(kBursts);
    tPitchShifter shifter(std::make_unique<tMemorySource>(source));
    shifter.SetKey(GetParam().Key);
    const auto out = ReadAll(shifter);

    EXPECT_EQ(out.size(), source.size()) << "the length stays";
    EXPECT_NEAR(ToneFrequency(out, Frame(0.7), Frame(1.8)), GetParam().Hertz, 1.0);
    EXPECT_NEAR(ToneFrequency(out, Frame(2.7), Frame(3.8)), GetParam().Hertz, 1.0);
    EXPECT_NEAR(double(SoundOnset(out, 0, kHalfLevel)) / kRate, 0.5, kInPlace);
    EXPECT_NEAR(double(SoundOnset(out, Frame(2.2), kHalfLevel)) / kRate, 2.5, kInPlace);
}

INSTANTIATE_TEST_SUITE_P(Keys, PitchShifterTest,
                         ::testing::Values(tShiftCase{2, 493.88}, tShiftCase{-3, 369.99}, tShiftCase{6, 622.25},
                                           tShiftCase{-6, 311.13}));

// Changing key while playing, seeking, and going back to the own key: the
// sound stays where it is in the medium, and in its own key it is the
// source's, frame for frame.
TEST(PitchShifter, KeyChangesAndSeeksKeepTheSoundInPlace)
{
    const auto source = ToneBursts(kBursts);
    tPitchShifter shifter(std::make_unique<tMemorySource>(source));
    const auto out = ReadAll(shifter, [&](size_t at) {
        if (at == Frame(0.5) / 1024 * 1024) // in the first burst
            shifter.SetKey(2);
        if (at == Frame(2.2) / 1024 * 1024) // in the silence before the second
            shifter.SetKey(0);
    });
    ASSERT_EQ(out.size(), source.size());
    EXPECT_NEAR(ToneFrequency(out, Frame(0.7), Frame(1.8)), 493.88, 1.0);
    // Back in its own key the frames are the source's own.
    const size_t from = Frame(2.3);
    EXPECT_TRUE(std::equal(out.begin() + long(from * 2), out.end(), source.begin() + long(from * 2)));

    shifter.SetKey(-3);
    shifter.Seek(2400);
    const auto rest = ReadAll(shifter);
    EXPECT_EQ(rest.size(), source.size() - Frame(2.4) * 2);
    EXPECT_NEAR(double(SoundOnset(rest, 0, kHalfLevel)) / kRate, 0.1, kInPlace) << "the burst at 2.5 s, 0.1 s in";
    EXPECT_NEAR(ToneFrequency(rest, Frame(0.3), Frame(1.4)), 369.99, 1.0);
}

#endif // VOCORA_HAVE_RUBBERBAND

// The sequencer transposes every channel but the drums; a note struck before
// a key change ends at its own note off.
TEST(SequencerKey, TransposesNotesButNotDrumsAndEndsSoundingNotes)
{
    const fs::path file = fs::temp_directory_path() / ("vocora_key_" + std::to_string(::getpid()) + ".mid");
    // Division 480 at 120 beats a minute: a tick is 1/960 s.
    test::tMidiTrack track;
    track.Message(0, 0x90, 69, 100)   // A4 on channel 1
        .Message(0, 0x99, 38, 100)    // a snare on the drum channel
        .Message(480, 0x80, 69, 0)    // 0.5 s: A4 off
        .Message(96, 0x90, 69, 100)   // 0.6 s: A4 again
        .Message(384, 0x90, 69, 0)    // 1.0 s: off as a note on of velocity 0
        .Message(0, 0x89, 38, 0)
        .End(480);
    test::WriteFile(file, test::MidiFile({track}, 480, 0));
    tMidiSource midi(file.string(), "");
    fs::remove(file);
    ASSERT_TRUE(midi.CanChangeKey());

    // The notes sounding once the sequencer has played to `seconds`; the
    // drums only where `drums`, as a drum sound may die away by itself.
    std::vector<float> buffer;
    double at = 0;
    auto readTo = [&](double seconds, bool drums = false) {
        buffer.resize(Frame(seconds - at) * 2);
        midi.Read(buffer.data(), Frame(seconds - at));
        at = seconds;
        auto notes = midi.SoundingNotes();
        std::erase_if(notes, [&](const auto &n) { return !drums && n.first == tMidiSource::kDrumChannel; });
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    using tNotes = std::vector<std::pair<int, int>>;
    midi.SetKey(2);
    EXPECT_EQ(readTo(0.1, true), (tNotes{{0, 71}, {9, 38}})) << "A4 sounds as B4; the snare stays";
    midi.SetKey(-3);
    EXPECT_EQ(readTo(0.3), (tNotes{{0, 71}})) << "the struck note keeps its pitch";
    EXPECT_EQ(readTo(0.55), tNotes{}) << "and its note off ends it";
    EXPECT_EQ(readTo(0.7), (tNotes{{0, 66}})) << "the next one is struck in the new key";
    EXPECT_EQ(readTo(1.2), tNotes{});

    // After a seek the notes start again in the key.
    midi.Seek(0);
    at = 0;
    EXPECT_EQ(readTo(0.1), (tNotes{{0, 66}}));
}

} // namespace
} // namespace vocora::mci
