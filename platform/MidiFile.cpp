/*
 * Reads MIDI data without copying it. ReadMidiFile checks the big-endian chunk headers and keeps
 * each track as a span of the caller's bytes, which must outlive the result; UnwrapRiffMidi finds
 * such a file inside an RMID container. tMidiTrackReader walks one track with running status, its
 * helpers Byte, VariableLength and Take flagging a cut instead of reading past the end, and
 * NextMeta skips channel messages in a tight loop. tMidiTempoMap turns a division and tempo
 * changes into segments and converts ticks to time in 128-bit integers.
 */
#include "platform/MidiFile.h"

#include <algorithm>
#include <cstring>

namespace vocora {
namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kHeaderFieldsSize = 6;
constexpr uint64_t kMicrosecondsPerSecond = 1000000;
// SMPTE rates are kept in hundredths of a frame so that 29.97 stays whole.
constexpr uint64_t kDropFrameRate100 = 2997;

// Folds bytes most significant first: 00 00 01 E0 gives 480.
uint32_t BigEndian(std::span<const uint8_t> bytes)
{
    uint32_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

uint32_t LittleEndian32(std::span<const uint8_t> bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool HasId(std::span<const uint8_t> bytes, const char *id)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), id, 4) == 0;
}

// Data bytes after a status byte other than meta and system exclusive.
inline size_t DataBytesOf(uint8_t status)
{
    // Every status not listed below, 0x80–0xBF and 0xE0–0xEF among them, takes two. A missing
    // running status (0) takes none, so nothing past the delta is read.
    if (status < 0x80 || status == 0xF6 || status == 0xF8 || (status >= 0xFA && status <= 0xFC) || status == 0xFE)
        return 0;
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF3)
        return 1;
    return 2;
}

} // namespace

MidiType ReadMidiFile(std::span<const uint8_t> file)
{
    MidiType midi;
    if (file.size() < kChunkHeaderSize || !HasId(file, "MThd")) {
        midi.Error = kMidiNotMidi;
        return midi;
    }
    const uint64_t headerLength = BigEndian(file.subspan(4, 4));
    // The file has at least 8 bytes here, so no wrap. The header must leave at least one byte
    // after it: a 14-byte file whose header claims 6 is refused.
    if (headerLength >= file.size() - kChunkHeaderSize) {
        midi.Error = kMidiCorrupt;
        return midi;
    }
    // Only the first six bytes are fields; pos below skips the rest of a longer header.
    const auto header = file.subspan(kChunkHeaderSize, std::min<uint64_t>(headerLength, kHeaderFieldsSize));
    midi.Format = static_cast<uint16_t>(BigEndian(header.first(std::min<size_t>(header.size(), 2))));
    midi.TrackCount = static_cast<uint16_t>(header.size() >= 4 ? BigEndian(header.subspan(2, 2)) : 0);
    midi.Division = static_cast<int16_t>(header.size() >= 6 ? BigEndian(header.subspan(4, 2)) : 0);
    size_t pos = kChunkHeaderSize + static_cast<size_t>(headerLength);
    for (int i = 0; i < midi.TrackCount; ++i) {
        // pos never passes the file's end, because the header length and each track length were
        // checked against what is left.
        if (file.size() - pos < kChunkHeaderSize || !HasId(file.subspan(pos), "MTrk")) {
            midi.Tracks.clear();
            midi.Error = kMidiCorrupt;
            return midi;
        }
        const uint64_t length = BigEndian(file.subspan(pos + 4, 4));
        pos += kChunkHeaderSize;
        if (length > file.size() - pos) {
            midi.Tracks.clear();
            midi.Error = kMidiTruncated;
            return midi;
        }
        midi.Tracks.push_back(file.subspan(pos, static_cast<size_t>(length)));
        pos += static_cast<size_t>(length);
    }
    return midi;
}

std::span<const uint8_t> UnwrapRiffMidi(std::span<const uint8_t> bytes)
{
    constexpr size_t kRiffHeaderSize = 12;
    if (bytes.size() < kRiffHeaderSize || !HasId(bytes, "RIFF") || !HasId(bytes.subspan(8), "RMID"))
        return bytes;
    auto rest = bytes.subspan(kRiffHeaderSize);
    while (rest.size() >= kChunkHeaderSize) {
        const uint64_t size = LittleEndian32(rest.subspan(4, 4));
        const bool isData = HasId(rest, "data");
        rest = rest.subspan(kChunkHeaderSize);
        if (isData)
            return size <= rest.size() ? rest.first(static_cast<size_t>(size)) : std::span<const uint8_t>{};
        // Chunks are padded to an even length.
        rest = rest.subspan(static_cast<size_t>(std::min<uint64_t>(size + (size & 1), rest.size())));
    }
    return {};
}

uint32_t tMidiEvent::Tempo() const
{
    // Bytes 07 A1 20 give 500000.
    return BigEndian(Body.first(std::min<size_t>(Body.size(), 4)));
}

uint8_t tMidiTrackReader::Byte(bool &cut)
{
    if (pos_ < track_.size())
        return track_[pos_++];
    cut = true;
    return 0;
}

// Seven bits a byte, high bit for more. Longer runs than fit 32 bits keep the
// low bits, as a 32-bit accumulator would.
uint32_t tMidiTrackReader::VariableLength(bool &cut)
{
    // Bytes 81 00 give 128. A cut in mid-number returns the bits read so far.
    uint32_t value = 0;
    while (true) {
        if (Remaining() == 0) {
            cut = true;
            return value;
        }
        const uint8_t b = track_[pos_++];
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return value;
    }
}

std::span<const uint8_t> tMidiTrackReader::Take(uint64_t count, bool &cut)
{
    if (count > Remaining()) {
        cut = true;
        count = Remaining();
    }
    const auto out = track_.subspan(pos_, static_cast<size_t>(count));
    pos_ += static_cast<size_t>(count);
    return out;
}

bool tMidiTrackReader::Next(tMidiEvent &event)
{
    if (ended_ || Remaining() < 2)
        return false;
    event = {};
    bool cut = false;
    event.Delta = VariableLength(cut);
    if (Remaining() > 0 && track_[pos_] & 0x80)
        running_ = track_[pos_++];
    event.Status = running_;
    if (running_ == 0xFF) {
        event.MetaType = Byte(cut);
        event.Body = Take(VariableLength(cut), cut);
        // After this, Next and NextMeta return false for good.
        ended_ = event.MetaType == kMetaEndOfTrack;
    } else if (running_ == 0xF0 || running_ == 0xF7) {
        event.Body = Take(VariableLength(cut), cut);
    } else {
        event.DataCount = static_cast<uint8_t>(DataBytesOf(running_));
        const auto data = Take(event.DataCount, cut);
        std::copy(data.begin(), data.end(), event.Data);
    }
    event.Cut = cut;
    return true;
}

bool tMidiTrackReader::NextMeta(tMidiEvent &event, uint64_t &ticks)
{
    ticks = 0;
    while (!ended_ && Remaining() >= 2) {
        // Most events of a song are notes: a one-byte delta and a channel
        // message with all its data bytes, passed over at once. Kept in locals,
        // the loop does not reload the reader's fields after every event.
        {
            const uint8_t *data = track_.data();
            const size_t end = track_.size();
            size_t pos = pos_;
            uint8_t running = running_;
            uint64_t passed = 0;
            // An event passes here only with a one-byte delta, a channel status (new or running)
            // and all its data inside the track. A longer delta, a meta or system status, or a
            // data byte with no running status goes to the slow path below. Example: 00 90 3C 40,
            // then 10 3C 00 under running 0x90, take 4 and 3 bytes and add 16 ticks.
            while (end - pos >= 2) {
                const uint8_t delta = data[pos];
                if (delta >= 0x80)
                    break;
                const uint8_t next = data[pos + 1];
                const bool statusByte = next & 0x80;
                const uint8_t status = statusByte ? next : running;
                if (status < 0x80 || status >= 0xF0)
                    break;
                const size_t size = 1 + (statusByte ? 1 : 0) + DataBytesOf(status);
                if (size > end - pos)
                    break;
                passed += delta;
                running = status;
                pos += size;
            }
            pos_ = pos;
            running_ = running;
            ticks += passed;
            if (Remaining() < 2)
                break;
        }
        // Kept so a meta event is read whole by Next from its delta, whose ticks then come from
        // event.Delta.
        const size_t start = pos_;
        bool cut = false;
        const uint32_t delta = VariableLength(cut);
        const bool statusByte = Remaining() > 0 && track_[pos_] & 0x80;
        const uint8_t status = statusByte ? track_[pos_] : running_;
        if (status == 0xFF) {
            pos_ = start;
            Next(event);
            ticks += event.Delta;
            return true;
        }
        // Passed over exactly as Next reads it.
        ticks += delta;
        if (statusByte) {
            running_ = status;
            ++pos_;
        }
        // System-exclusive has a length before its body, as in Next.
        if (status == 0xF0 || status == 0xF7)
            Take(VariableLength(cut), cut);
        else
            Take(DataBytesOf(status), cut);
    }
    return false;
}

tMidiTempoMap::tMidiTempoMap(int16_t division, std::vector<tMidiTempoChange> changes)
{
    const auto field = static_cast<uint16_t>(division);
    if (division < 0) {
        // The high byte is minus the frames a second, the low byte the ticks a frame.
        smpte_ = true;
        // Division 0xE250: the high byte read as signed is −30, so 30 frames, and the low byte
        // gives 80 ticks a frame. The divisor is 3000·80 = 240000; Scaled gives tick·10⁸, so a
        // tick lasts 416 µs.
        const uint64_t fps = static_cast<uint64_t>(-static_cast<int8_t>(field >> 8));
        const uint64_t rate100 = fps == 29 ? kDropFrameRate100 : fps * 100;
        divisor_ = rate100 * (field & 0xFF);
        // Zero ticks a frame would divide by zero; 100 against Scaled's factor of 10⁸ makes each
        // tick 10⁶ µs.
        if (divisor_ == 0)
            divisor_ = 100; // one tick a second
        return;
    }
    divisor_ = field == 0 ? 1 : field;
    // Stable, so changes at one tick keep the given order and the later one overwrites the earlier
    // below.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const tMidiTempoChange &a, const tMidiTempoChange &b) { return a.Tick < b.Tick; });
    // Always present, so Scaled's search finds a segment at or before any tick.
    segments_.push_back({0, kDefaultTempo, 0});
    for (const auto &c : changes) {
        if (c.Tempo == 0)
            continue;
        const tSegment &last = segments_.back();
        // Scaled time is ticks times tempo: with division 480 and a change at tick 960, start is
        // 960·500000, which divided by 480 is 1000000 µs.
        const tWide start = last.Start + tWide(c.Tick - last.Tick) * last.Tempo;
        if (c.Tick == last.Tick)
            segments_.back().Tempo = c.Tempo;
        else
            segments_.push_back({c.Tick, c.Tempo, start});
    }
}

tMidiTempoMap::tWide tMidiTempoMap::Scaled(uint64_t tick) const
{
    if (smpte_)
        return tWide(tick) * kMicrosecondsPerSecond * 100;
    // The first segment after the tick; the one before it is in force.
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](uint64_t t, const tSegment &s) { return t < s.Tick; });
    const tSegment &s = *std::prev(after);
    return s.Start + tWide(tick - s.Tick) * s.Tempo;
}

int64_t tMidiTempoMap::Microseconds(uint64_t tick) const
{
    return static_cast<int64_t>(std::min<tWide>(Scaled(tick) / divisor_, INT64_MAX));
}

int64_t tMidiTempoMap::Milliseconds(uint64_t tick) const
{
    const tWide divisor = tWide(divisor_) * 1000;
    const tWide scaled = Scaled(tick);
    tWide ms = scaled / divisor;
    const tWide rest = scaled % divisor;
    // With a divisor of 480000, a scaled 720000 is 1.5 ms and rounds to 2, while a scaled 1200000
    // is 2.5 ms and stays 2.
    if (rest * 2 > divisor || (rest * 2 == divisor && ms % 2 == 1))
        ++ms;
    return static_cast<int64_t>(std::min<tWide>(ms, INT64_MAX));
}

} // namespace vocora
