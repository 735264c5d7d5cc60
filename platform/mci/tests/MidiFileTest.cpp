// The sequencer's song from a MIDI file: every track on one time line.
#include "platform/mci/MciTypes.h"
#include "platform/mci/MidiSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testsupport/MediaFixtures.h"

namespace vocora::mci {
namespace {

// Writes the fixture song to a per-process temporary file, reads it back whole and removes it, so
// the parser tests work on bytes in memory.
std::vector<uint8_t> FixtureBytes()
{
    const auto path = std::filesystem::temp_directory_path() / ("vocora_midi_" + std::to_string(::getpid()) + ".mid");
    fixtures::WriteMidi(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

// Events from every track come out merged in time order, with times in microseconds taken from the
// tempo map; LastEventUs equals the song length.
TEST(MidiFile, TimesFollowTheTempoMapAcrossTracks)
{
    const tMidiSong song = ParseMidiFile(FixtureBytes());
    EXPECT_EQ(song.LastEventUs, fixtures::kMidiLengthMs * 1000);
    std::vector<std::pair<int64_t, uint8_t>> seen;
    for (const auto &e : song.Events)
        seen.emplace_back(e.TimeUs, e.Status);
    const std::vector<std::pair<int64_t, uint8_t>> expected = {
        {0, 0xC0}, {0, 0x90}, {1000000, 0x80}, {1000000, 0x90}, {3000000, 0x90}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(song.Events.back().Data2, 0) << "running status carried the note-on";
}

TEST(MidiFile, RiffWrappedFileReadsLikeTheBareOne)
{
    const auto smf = FixtureBytes();
    // The wrapper is "RIFF", a size left at zero, "RMID", then a "data" chunk whose 32-bit
    // little-endian length is the bare file's size.
    std::vector<uint8_t> rmi = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i)
        rmi.push_back(uint8_t(smf.size() >> (8 * i)));
    rmi.insert(rmi.end(), smf.begin(), smf.end());
    EXPECT_EQ(ParseMidiFile(rmi).LastEventUs, ParseMidiFile(smf).LastEventUs);
}

TEST(MidiFile, DamagedFilesAreRefusedNotOverread)
{
    const auto smf = FixtureBytes();
    // Files cut at several depths, down to three bytes short of the end, must each throw rather
    // than read past the end.
    for (size_t cut : {size_t(4), size_t(13), size_t(30), smf.size() - 3}) {
        std::vector<uint8_t> part(smf.begin(), smf.begin() + long(cut));
        EXPECT_THROW(ParseMidiFile(part), tMciError) << "cut at " << cut;
    }
    std::vector<uint8_t> huge = smf;
    // Byte 18 is the top byte of the first track's big-endian length, after the 14-byte header
    // chunk and the "MTrk" tag.
    huge[18] = 0x7F; // first track claims far more bytes than there are
    EXPECT_THROW(ParseMidiFile(huge), tMciError);
}

} // namespace
} // namespace vocora::mci
