// The one reader of Standard MIDI Files: chunks, events, tempo map.
#include "platform/MidiFile.h"

#include "testsupport/MidiBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace vocora {
namespace {

using test::Be;
using test::MidiFile;
using test::tMidiTrack;

std::span<const uint8_t> Bytes(const std::string &s)
{
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

std::string Track(const std::string &events)
{
    return "MTrk" + Be(static_cast<uint32_t>(events.size()), 4) + events;
}

std::vector<tMidiEvent> EventsOf(const std::string &track)
{
    std::vector<tMidiEvent> events;
    tMidiTrackReader reader(Bytes(track));
    for (tMidiEvent e; reader.Next(e);)
        events.push_back(e);
    return events;
}

TEST(MidiFileChunks, HeaderAndTracksAreCheckedBeforeTheyAreTrusted)
{
    const std::string header = "MThd" + Be(6, 4) + Be(1, 2) + Be(2, 2) + Be(480, 2);
    const std::string track = Track(std::string("\x00\xFF\x2F\x00", 4));
    const struct {
        const char *What;
        std::string File;
        int Error;
    } cases[] = {
        {"short", "MThd", kMidiNotMidi},
        {"RIFF", "RIFF" + Be(4, 4) + "RMID", kMidiNotMidi},
        {"header claims the file", "MThd" + Be(6, 4) + "\x00\x01", kMidiCorrupt},
        {"second track missing", header + track, kMidiCorrupt},
        {"other chunk in a track's place", header + track + "XTrk" + Be(0, 4), kMidiCorrupt},
        {"track longer than the file", header + track + "MTrk" + Be(100, 4) + "\x00\xFF", kMidiTruncated},
        {"sound", header + track + track, kMidiOk},
    };
    for (const auto &c : cases) {
        const MidiType midi = ReadMidiFile(Bytes(c.File));
        EXPECT_EQ(midi.Error, c.Error) << c.What;
        EXPECT_EQ(midi.Tracks.size(), c.Error == kMidiOk ? 2u : 0u) << c.What;
    }

    const MidiType sound = ReadMidiFile(Bytes(header + track + track));
    EXPECT_EQ(sound.Format, 1);
    EXPECT_EQ(sound.Division, 480);
    EXPECT_EQ(sound.Tracks[1].size(), 4u);

    // A header of two bytes holds the format only; its tracks follow it.
    const MidiType shortHeader = ReadMidiFile(Bytes("MThd" + Be(2, 4) + Be(1, 2) + track));
    EXPECT_EQ(shortHeader.Error, kMidiOk);
    EXPECT_EQ(shortHeader.Format, 1);
    EXPECT_EQ(shortHeader.TrackCount, 0);

    EXPECT_TRUE(ReadMidiFile(Bytes(MidiFile({tMidiTrack().End()}, static_cast<uint16_t>(-25 << 8 | 40)))).IsSmpte());
}

TEST(MidiFileChunks, RiffWrappedFileGivesTheFileInside)
{
    const std::string smf = MidiFile({tMidiTrack().Lyric(0, "la").End()});
    std::string le;
    for (int i = 0; i < 4; ++i)
        le += char(smf.size() >> (8 * i));
    const std::string rmi = "RIFF" + std::string(4, '\0') + "RMID" + "LIST" + std::string("\x03\0\0\0abc\0", 8) +
                            "data" + le + smf;
    const auto inside = UnwrapRiffMidi(Bytes(rmi));
    EXPECT_EQ(std::string(inside.begin(), inside.end()), smf) << "an odd chunk is padded to an even length";
    EXPECT_EQ(UnwrapRiffMidi(Bytes(smf)).size(), smf.size()) << "a bare file is itself";
    EXPECT_TRUE(UnwrapRiffMidi(Bytes(rmi.substr(0, rmi.size() - 1))).empty()) << "data chunk past the end";
}

TEST(MidiTrackReader, StatusBytesDataCountsAndRunningStatus)
{
    const std::string track(
        "\x00\x90\x3C\x64"      // note on
        "\x10\x3E\x64"          // running status: another note on
        "\x00\xC0\x05"          // program change: one data byte
        "\x00\xF3\x01"          // song select: one data byte
        "\x00\xF8"              // timing clock: none
        "\x00\xF0\x03\x7E\x01\xF7" // system exclusive
        "\x00\xFF\x05\x02Hi"    // lyric
        "\x00\x05\x01X"         // running status after a meta event: another meta event
        "\x81\x00\xFF\x51\x03\x07\xA1\x20" // tempo after a delta of 128
        "\x00\xFF\x2F\x00"      // end of track
        "\x00\x90\x3C\x00",     // after the end: not read
        46);
    const auto events = EventsOf(track);
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[1].Status, 0x90);
    EXPECT_EQ(events[1].Delta, 0x10u);
    EXPECT_EQ(events[1].Data[0], 0x3E);
    EXPECT_EQ(events[2].DataCount, 1);
    EXPECT_EQ(events[3].DataCount, 1);
    EXPECT_EQ(events[4].DataCount, 0);
    EXPECT_EQ(events[5].Status, 0xF0);
    EXPECT_EQ(events[5].Body.size(), 3u);
    EXPECT_TRUE(events[6].IsMeta(kMetaLyric));
    EXPECT_EQ(std::string(events[6].Body.begin(), events[6].Body.end()), "Hi");
    EXPECT_TRUE(events[7].IsMeta(kMetaLyric));
    EXPECT_EQ(std::string(events[7].Body.begin(), events[7].Body.end()), "X");
    EXPECT_EQ(events[8].Delta, 128u);
    EXPECT_EQ(events[8].Tempo(), 500000u);
    EXPECT_TRUE(events[9].IsMeta(kMetaEndOfTrack));
    for (const auto &e : events)
        EXPECT_FALSE(e.Cut);
}

TEST(MidiTrackReader, DamagedTracksAreReadAsFarAsTheyGo)
{
    // A data byte before any status byte carries nothing and is read again as
    // the next delta time.
    auto events = EventsOf(std::string("\x00\x05\x90\x3C\x64", 5));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Status, 0);
    EXPECT_EQ(events[0].DataCount, 0);
    EXPECT_EQ(events[1].Delta, 5u);
    EXPECT_EQ(events[1].Status, 0x90);

    // A text longer than the track holds what there is, marked as cut.
    events = EventsOf(std::string("\x00\xFF\x01\x7FHello", 9));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].Cut);
    EXPECT_EQ(std::string(events[0].Body.begin(), events[0].Body.end()), "Hello");

    // A note short of its data, a delta time running out, a lone last byte.
    events = EventsOf(std::string("\x00\x90\x3C", 3));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].Cut);
    events = EventsOf(std::string("\x81\x82", 2));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].Cut);
    EXPECT_TRUE(EventsOf(std::string("\x00", 1)).empty());

    // Tempo from the first four bytes at most; none gives 0.
    events = EventsOf(std::string("\x00\xFF\x51\x05\x01\x02\x03\x04\x05\x00\xFF\x51\x00", 13));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Tempo(), 0x01020304u);
    EXPECT_EQ(events[1].Tempo(), 0u);
}

// Skipping to the meta events gives what reading every event and keeping the
// meta events gives, with the passed-over delta times added up.
TEST(MidiTrackReader, MetaEventsAloneMatchTheFullRead)
{
    const std::string tracks[] = {
        std::string("\x00\x90\x3C\x64\x10\x3E\x64\x00\xC0\x05\x00\xF3\x01\x00\xF8\x00\xF0\x03\x7E\x01\xF7"
                    "\x00\xFF\x05\x02Hi\x00\x05\x01X\x81\x00\xFF\x51\x03\x07\xA1\x20\x00\xFF\x2F\x00\x00\x90\x3C\x00",
                    46),
        std::string("\x00\x05\x90\x3C\x64\x07\xFF\x01\x01Z", 10), // data byte before any status
        std::string("\x83\x60\x90\x3C\x64\x8F\x7F\x3C\x00\x00\xFF\x01\x7FHello", 18), // cut text
        std::string("\x00\xFF\x01\x01" "A\x00\x90\x3C", 8), // cut note at the end
        std::string("\x00\xF0\x7F\x01", 4),                 // cut system exclusive
    };
    for (const std::string &track : tracks) {
        std::vector<std::pair<uint64_t, tMidiEvent>> expected;
        uint64_t ticks = 0;
        for (const tMidiEvent &e : EventsOf(track)) {
            ticks += e.Delta;
            if (e.Status == 0xFF) {
                expected.emplace_back(ticks, e);
                ticks = 0;
            }
        }
        tMidiTrackReader reader(Bytes(track));
        size_t k = 0;
        tMidiEvent e;
        for (uint64_t passed; reader.NextMeta(e, passed); ++k) {
            ASSERT_LT(k, expected.size());
            EXPECT_EQ(passed, expected[k].first);
            EXPECT_EQ(e.MetaType, expected[k].second.MetaType);
            EXPECT_EQ(e.Body.data(), expected[k].second.Body.data());
            EXPECT_EQ(e.Body.size(), expected[k].second.Body.size());
            EXPECT_EQ(e.Cut, expected[k].second.Cut);
        }
        EXPECT_EQ(k, expected.size());
    }
}

TEST(MidiTempoMap, TicksBecomeExactTimes)
{
    // 480 ticks a quarter note: half a second at the default tempo, then a
    // second a quarter note from tick 960 (the later of two changes there),
    // a tempo of 0 ignored.
    const tMidiTempoMap map(480, {{960, 250000}, {960, 1000000}, {1200, 0}});
    EXPECT_EQ(map.Milliseconds(0), 0);
    EXPECT_EQ(map.Milliseconds(480), 500);
    EXPECT_EQ(map.Milliseconds(960), 1000);
    EXPECT_EQ(map.Milliseconds(1440), 2000);
    EXPECT_EQ(map.Microseconds(1), 1041) << "truncated";
    EXPECT_EQ(map.Milliseconds(12), 12) << "12.5 ms: the half goes to the even neighbour";
    EXPECT_EQ(map.Milliseconds(36), 38) << "37.5 ms";

    const tMidiTempoMap noDivision(0, {});
    EXPECT_EQ(noDivision.Microseconds(1), 500000) << "a division of 0 counts as 1";

    // SMPTE: 25 frames of 40 ticks, and 29.97 frames of 100 ticks.
    EXPECT_EQ(tMidiTempoMap(static_cast<int16_t>(-25 << 8 | 40), {{0, 1}}).Milliseconds(2500), 2500);
    EXPECT_EQ(tMidiTempoMap(static_cast<int16_t>(-29 << 8 | 100), {}).Microseconds(2997), 1000000);
}

} // namespace
} // namespace vocora
