/*
 * Builds Standard MIDI File bytes. tMidiTrack appends events to one string through chained calls,
 * each led by its delta time in variable-length form, and no running status is used. MidiFile puts
 * the MThd header before the tracks and wraps each track in an MTrk chunk with its big-endian
 * length. KaraokeSongFile composes both into a song, closing every track with End, which callers
 * of tMidiTrack must add themselves.
 */
#pragma once
// Standard MIDI Files built byte by byte for the tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vocora::test {

class tMidiTrack {
public:
    tMidiTrack &Text(uint32_t delta, const std::string &text, uint8_t type = 0x01) { return Meta(delta, type, text); }
    tMidiTrack &Lyric(uint32_t delta, const std::string &text) { return Meta(delta, 0x05, text); }
    tMidiTrack &Name(const std::string &name) { return Meta(0, 0x03, name); }
    tMidiTrack &Tempo(uint32_t delta, uint32_t microseconds)
    {
        // Tempo is microseconds a beat in three big-endian bytes, with higher bits dropped; 400000
        // gives 0x06 0x1A 0x80.
        return Meta(delta, 0x51, std::string{char(microseconds >> 16), char(microseconds >> 8), char(microseconds)});
    }
    tMidiTrack &Note(uint32_t delta, uint8_t key)
    {
        Delta(delta);
        // A note-on on the first channel at velocity 100; no note-off follows.
        bytes_ += {char(0x90), char(key), char(100)};
        return *this;
    }
    // A channel message of two data bytes (note on/off, controller, ...).
    tMidiTrack &Message(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2)
    {
        Delta(delta);
        bytes_ += {char(status), char(data1), char(data2)};
        return *this;
    }
    tMidiTrack &Meta(uint32_t delta, uint8_t type, const std::string &data)
    {
        Delta(delta);
        bytes_ += {char(0xFF), char(type)};
        Vlq(static_cast<uint32_t>(data.size()));
        bytes_ += data;
        return *this;
    }
    tMidiTrack &End(uint32_t delta = 0) { return Meta(delta, 0x2F, ""); }
    const std::string &Bytes() const { return bytes_; }

private:
    void Delta(uint32_t delta) { Vlq(delta); }
    // Variable-length quantity: seven bits a byte, most significant group first, every byte but
    // the last with its top bit set; 960 gives 0x87 0x40, and 0 gives a single 0x00.
    void Vlq(uint32_t v)
    {
        std::string out(1, char(v & 0x7F));
        while (v >>= 7)
            out.insert(out.begin(), char(0x80 | (v & 0x7F)));
        bytes_ += out;
    }
    std::string bytes_;
};

// The low `bytes` bytes of v, most significant first; higher bits are dropped.
inline std::string Be(uint32_t v, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(v >> (8 * i));
    return out;
}

inline std::string MidiFile(const std::vector<tMidiTrack> &tracks, uint16_t division = 480, uint16_t format = 1)
{
    std::string file = "MThd" + Be(6, 4) + Be(format, 2) + Be(static_cast<uint32_t>(tracks.size()), 2) + Be(division, 2);
    for (const auto &t : tracks)
        file += "MTrk" + Be(static_cast<uint32_t>(t.Bytes().size()), 4) + t.Bytes();
    return file;
}

inline void WriteFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A karaoke file: a tempo map, a words track, the same words as lyric events,
// and `noteTracks` tracks of notes (3 + noteTracks tracks in all).
inline std::string KaraokeSongFile(int syllables, int noteTracks, int notesPerTrack)
{
    tMidiTrack tempo, words, lyrics;
    // Eight tempo events, the first at tick 0 and the rest 9600 ticks apart, from 400000 to 540000
    // microseconds a beat.
    for (int i = 0; i < 8; ++i)
        tempo.Tempo(i == 0 ? 0 : 9600, 400000 + 20000 * i);
    words.Name("Words").Text(0, "@KMIDI KARAOKE FILE").Text(0, "@TBenchmark Song").Text(0, "@TThe Band");
    for (int i = 0; i < syllables; ++i) {
        // Syllables alternate between "sing" and "la ", and every eighth one, starting with the
        // first, begins with "/".
        const std::string syllable = (i % 8 == 0 ? "/" : "") + std::string(i % 2 ? "la " : "sing");
        words.Text(120, syllable);
        lyrics.Lyric(120, syllable);
    }
    std::vector<tMidiTrack> tracks = {tempo.End(), words.End(), lyrics.End()};
    for (int t = 0; t < noteTracks; ++t) {
        tMidiTrack notes;
        for (int n = 0; n < notesPerTrack; ++n)
            notes.Note(60, static_cast<uint8_t>(40 + (n + t) % 40));
        tracks.push_back(notes.End());
    }
    return MidiFile(tracks);
}

} // namespace vocora::test
