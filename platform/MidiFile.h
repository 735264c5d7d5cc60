#pragma once
// Standard MIDI Files, read once for everything that needs them (the sequencer
// that plays them, the importer that takes their lyrics): the header and track
// chunks, the events of a track with their delta times, and the tempo map.
// Every length is checked against the bytes before it is used; a damaged track
// is read as far as it goes, a damaged chunk structure refuses the file.

#include <cstdint>
#include <span>
#include <vector>

namespace vocora {

// The largest MIDI file read: music as notes, the longest karaoke files a
// few hundred kilobytes.
inline constexpr int64_t kMaxMidiFileSize = int64_t{32} << 20;

// The reader's error codes.
enum : int { kMidiOk = 0, kMidiCannotOpen = 1, kMidiCorrupt = 2, kMidiNotMidi = 3, kMidiTruncated = 4 };

// The header of a Standard MIDI File and its track chunks (views into the
// file's bytes).
struct MidiType {
    uint16_t Format = 0;
    uint16_t TrackCount = 0;
    int16_t Division = 0; // ticks per quarter note; SMPTE timing when negative
    int Error = kMidiOk;
    std::vector<std::span<const uint8_t>> Tracks;

    bool IsSmpte() const { return Division < 0; }
};

// Not "MThd" at the start: kMidiNotMidi. A header that claims the whole file,
// or a chunk where a track should be that is no "MTrk": kMidiCorrupt. A track
// longer than the rest of the file: kMidiTruncated. On an error no track is
// kept. A header shorter than six bytes leaves the fields it lacks at 0.
MidiType ReadMidiFile(std::span<const uint8_t> bytes);

// The MIDI file inside a RIFF "RMID" file (.rmi), or the bytes themselves
// when they are not one. Empty when the RIFF file has no "data" chunk that
// fits in it.
std::span<const uint8_t> UnwrapRiffMidi(std::span<const uint8_t> bytes);

// One event of a track.
struct tMidiEvent {
    uint32_t Delta = 0; // ticks after the track's previous event
    // 0x80–0xEF channel messages, 0xF0 and 0xF7 system-exclusive messages,
    // 0xFF meta events, the other 0xF? system messages. 0: a data byte came
    // before any status byte; the event carries nothing and the byte is read
    // again as the next delta time.
    uint8_t Status = 0;
    uint8_t MetaType = 0;
    uint8_t Data[2] = {0, 0}; // channel and system messages
    uint8_t DataCount = 0;
    std::span<const uint8_t> Body; // meta and system-exclusive contents
    // The event runs past the end of the track: it holds what there is.
    bool Cut = false;

    bool IsMeta(uint8_t type) const { return Status == 0xFF && MetaType == type; }
    // A tempo event's microseconds per quarter note: its first four bytes at
    // most, most significant first (0 when it has none).
    uint32_t Tempo() const;
};

inline constexpr uint8_t kMetaText = 0x01;
inline constexpr uint8_t kMetaCopyright = 0x02;
inline constexpr uint8_t kMetaTrackName = 0x03;
inline constexpr uint8_t kMetaLyric = 0x05;
inline constexpr uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr uint8_t kMetaTempo = 0x51;
inline constexpr uint8_t kMetaSmpteOffset = 0x54;

// The events of one track in order. Every status byte, those of meta and
// system-exclusive events too, becomes the running status; a data byte where
// a status byte belongs repeats it. Reading ends when fewer than two bytes
// are left, and after an end-of-track event (which is still returned).
class tMidiTrackReader {
public:
    explicit tMidiTrackReader(std::span<const uint8_t> track) : track_(track) {}

    bool Next(tMidiEvent &event);
    // The next meta event, passing over the channel and system messages on the
    // way without building them; `ticks` is its time after the previous meta
    // event (its own delta and those of the messages passed over).
    bool NextMeta(tMidiEvent &event, uint64_t &ticks);

private:
    size_t Remaining() const { return track_.size() - pos_; }
    uint8_t Byte(bool &cut);
    uint32_t VariableLength(bool &cut);
    std::span<const uint8_t> Take(uint64_t count, bool &cut);

    std::span<const uint8_t> track_;
    size_t pos_ = 0;
    uint8_t running_ = 0;
    bool ended_ = false;
};

struct tMidiTempoChange {
    uint64_t Tick = 0;
    uint32_t Tempo = 0; // microseconds per quarter note
};

// Song time of a tick. Ticks per quarter note: 500 000 microseconds a quarter
// note until the first tempo change; a change applies from its tick on, and
// of several at one tick the last given wins; a tempo of 0 is ignored (it
// would stop the clock). SMPTE division: frames a second (29 stands for
// 29.97) times ticks a frame, no tempo. Times are exact: the sums are kept as
// whole numbers and divided once.
class tMidiTempoMap {
public:
    static constexpr uint32_t kDefaultTempo = 500000;

    tMidiTempoMap(int16_t division, std::vector<tMidiTempoChange> changes);

    int64_t Microseconds(uint64_t tick) const;
    // Rounded to the nearest millisecond, halves to even.
    int64_t Milliseconds(uint64_t tick) const;

private:
    using tWide = unsigned __int128;
    // Microseconds times divisor_ at the tick.
    tWide Scaled(uint64_t tick) const;

    struct tSegment {
        uint64_t Tick;
        uint32_t Tempo;
        tWide Start; // scaled microseconds at Tick
    };
    bool smpte_ = false;
    uint64_t divisor_ = 1;
    std::vector<tSegment> segments_;
};

} // namespace vocora
