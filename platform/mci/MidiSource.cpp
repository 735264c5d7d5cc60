#include "platform/mci/MidiSource.h"

#include "platform/mci/MciTypes.h"
#include "platform/mci/FFmpegInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace vocora::mci {
namespace {

constexpr uint32_t kDefaultTempoUs = 500000; // 120 beats a minute
constexpr const char *kSoundFontFolder = "/usr/share/sounds/sf2";

class tReader {
public:
    explicit tReader(std::span<const uint8_t> b) : B(b) {}
    bool AtEnd() const { return Pos >= B.size(); }
    size_t Left() const { return B.size() - Pos; }
    uint8_t U8()
    {
        Need(1);
        return B[Pos++];
    }
    uint32_t BE(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | U8();
        return v;
    }
    uint32_t LE32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(U8()) << (8 * i);
        return v;
    }
    uint32_t VarLen()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = U8();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw tMciError(kErrBadFile);
    }
    std::span<const uint8_t> Take(size_t n)
    {
        Need(n);
        auto s = B.subspan(Pos, n);
        Pos += n;
        return s;
    }
    void Need(size_t n) const
    {
        if (n > Left())
            throw tMciError(kErrBadFile);
    }
    std::span<const uint8_t> B;
    size_t Pos = 0;
};

struct tTickEvent {
    uint64_t Tick;
    int Order; // keeps file order among events of one tick
    bool IsTempo;
    uint32_t Tempo;
    tMidiEvent Event;
    bool IsChannelOrSysEx;
};

// The SMF image inside a RIFF RMID file, or the bytes themselves.
std::span<const uint8_t> UnwrapRiff(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 12 || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") ||
        !std::equal(bytes.begin() + 8, bytes.begin() + 12, "RMID"))
        return bytes;
    tReader r(bytes.subspan(12));
    while (r.Left() >= 8) {
        auto id = r.Take(4);
        const uint32_t size = r.LE32();
        if (std::equal(id.begin(), id.end(), "data"))
            return r.Take(size);
        r.Take(std::min<size_t>(size + (size & 1), r.Left()));
    }
    throw tMciError(kErrBadFile);
}

void ReadTrack(std::span<const uint8_t> data, int &order, std::vector<tTickEvent> &out)
{
    tReader r(data);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!r.AtEnd()) {
        tick += r.VarLen();
        uint8_t status = r.U8();
        tTickEvent te{tick, order++, false, 0, {}, false};
        if (status == 0xFF) {
            const uint8_t type = r.U8();
            auto body = r.Take(r.VarLen());
            if (type == 0x51 && body.size() == 3) {
                te.IsTempo = true;
                te.Tempo = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
            }
            out.push_back(std::move(te));
            if (type == 0x2F)
                return;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            auto body = r.Take(r.VarLen());
            te.Event.Status = 0xF0;
            te.Event.SysEx.assign(body.begin(), body.end());
            if (!te.Event.SysEx.empty() && te.Event.SysEx.back() == 0xF7)
                te.Event.SysEx.pop_back();
            te.IsChannelOrSysEx = status == 0xF0;
            out.push_back(std::move(te));
            continue;
        }
        if (status < 0x80) { // running status: this byte is the first data byte
            if (running == 0)
                throw tMciError(kErrBadFile);
            --r.Pos;
            status = running;
        }
        running = status;
        te.Event.Status = status;
        te.Event.Data1 = r.U8() & 0x7F;
        const uint8_t kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0)
            te.Event.Data2 = r.U8() & 0x7F;
        te.IsChannelOrSysEx = true;
        out.push_back(std::move(te));
    }
}

} // namespace

// A synthesizer with a SoundFont loaded. Loading takes most of the time of
// opening a MIDI file, so the last one is kept for the next open.
struct tLoadedSynth {
    std::string Font;
    fluid_settings_t *Settings = nullptr;
    fluid_synth_t *Synth = nullptr;
    ~tLoadedSynth()
    {
        if (Synth)
            delete_fluid_synth(Synth);
        if (Settings)
            delete_fluid_settings(Settings);
    }
};

namespace {

std::mutex gSpareLock;
std::unique_ptr<tLoadedSynth> gSpare;

std::unique_ptr<tLoadedSynth> TakeSynth(const std::string &font)
{
    {
        std::lock_guard lock(gSpareLock);
        if (gSpare && gSpare->Font == font)
            return std::move(gSpare);
    }
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
    auto loaded = std::make_unique<tLoadedSynth>();
    loaded->Font = font;
    loaded->Settings = new_fluid_settings();
    fluid_settings_setnum(loaded->Settings, "synth.sample-rate", tMidiSource::kRate);
    loaded->Synth = new_fluid_synth(loaded->Settings);
    if (!loaded->Synth || fluid_synth_sfload(loaded->Synth, font.c_str(), 1) == FLUID_FAILED)
        throw tMciError("The sequencer could not load the SoundFont " + font + ".");
    return loaded;
}

void GiveBackSynth(std::unique_ptr<tLoadedSynth> loaded)
{
    fluid_synth_system_reset(loaded->Synth); // silence, and the programs back to their defaults
    std::lock_guard lock(gSpareLock);
    gSpare = std::move(loaded);
}

} // namespace

tMidiSong ParseMidiFile(std::span<const uint8_t> bytes)
{
    tReader r(UnwrapRiff(bytes));
    r.Need(14);
    if (!std::equal(r.B.begin(), r.B.begin() + 4, "MThd"))
        throw tMciError(kErrBadFile);
    r.Pos = 4;
    const uint32_t headerSize = r.BE(4);
    if (headerSize < 6)
        throw tMciError(kErrBadFile);
    const uint32_t format = r.BE(2), trackCount = r.BE(2), division = r.BE(2);
    r.Take(headerSize - 6);
    if (division == 0 || format > 2)
        throw tMciError(kErrBadFile);

    std::vector<tTickEvent> all;
    int order = 0;
    uint64_t trackStart = 0; // format 2: the tracks follow each other
    for (uint32_t t = 0; t < trackCount && r.Left() >= 8; ++t) {
        auto id = r.Take(4);
        auto body = r.Take(r.BE(4));
        if (!std::equal(id.begin(), id.end(), "MTrk"))
            continue;
        const size_t first = all.size();
        ReadTrack(body, order, all);
        if (format == 2) {
            uint64_t last = trackStart;
            for (size_t i = first; i < all.size(); ++i) {
                all[i].Tick += trackStart;
                last = std::max(last, all[i].Tick);
            }
            trackStart = last;
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const tTickEvent &a, const tTickEvent &b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });

    tMidiSong song;
    const bool smpte = division & 0x8000;
    // SMPTE division: frames per second (negative byte) times ticks per frame.
    const double smpteUsPerTick =
        smpte ? 1e6 / (double(256 - (division >> 8)) * double(division & 0xFF ? division & 0xFF : 1)) : 0;
    uint32_t tempo = kDefaultTempoUs;
    uint64_t lastTick = 0;
    double us = 0;
    for (auto &te : all) {
        us += smpte ? double(te.Tick - lastTick) * smpteUsPerTick
                    : double(te.Tick - lastTick) * tempo / double(division);
        lastTick = te.Tick;
        if (te.IsTempo && te.Tempo > 0)
            tempo = te.Tempo;
        song.LastEventUs = int64_t(us);
        if (te.IsChannelOrSysEx) {
            te.Event.TimeUs = int64_t(us);
            song.Events.push_back(std::move(te.Event));
        }
    }
    return song;
}

std::string FindSoundFont(const std::string &preferred)
{
    std::error_code ec;
    if (!preferred.empty() && std::filesystem::is_regular_file(preferred, ec))
        return preferred;
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kSoundFontFolder, ec)) {
        if (entry.path().extension() != ".sf2")
            continue;
        const uintmax_t size = std::filesystem::file_size(entry.path(), ec); // follows links
        if (!ec && size > bestSize) {
            bestSize = size;
            best = entry.path().string();
        }
    }
    return best;
}

tMidiSource::tMidiSource(const std::string &path, const std::string &soundFont)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw tMciError(kErrFileNotFound);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Song_ = ParseMidiFile(bytes);
    const std::string font = FindSoundFont(soundFont);
    if (font.empty())
        throw tMciError("The sequencer has no SoundFont to play with. Install a General MIDI SoundFont.");

    Loaded_ = TakeSynth(font);
    Synth_ = Loaded_->Synth;
    EndFrame_ = Song_.LastEventUs * kRate / 1000000;
}

tMidiSource::~tMidiSource()
{
    GiveBackSynth(std::move(Loaded_));
}

void tMidiSource::Send(const tMidiEvent &e)
{
    const int ch = e.Status & 0x0F;
    switch (e.Status & 0xF0) {
    case 0x80: fluid_synth_noteoff(Synth_, ch, e.Data1); break;
    case 0x90: fluid_synth_noteon(Synth_, ch, e.Data1, e.Data2); break;
    case 0xA0: fluid_synth_key_pressure(Synth_, ch, e.Data1, e.Data2); break;
    case 0xB0: fluid_synth_cc(Synth_, ch, e.Data1, e.Data2); break;
    case 0xC0: fluid_synth_program_change(Synth_, ch, e.Data1); break;
    case 0xD0: fluid_synth_channel_pressure(Synth_, ch, e.Data1); break;
    case 0xE0: fluid_synth_pitch_bend(Synth_, ch, e.Data1 | e.Data2 << 7); break;
    case 0xF0:
        if (!e.SysEx.empty())
            fluid_synth_sysex(Synth_, reinterpret_cast<const char *>(e.SysEx.data()), int(e.SysEx.size()), nullptr,
                              nullptr, nullptr, 0);
        break;
    }
}

size_t tMidiSource::Read(float *out, size_t frames)
{
    size_t done = 0;
    while (done < frames && Cursor_ < EndFrame_) {
        while (Next_ < Song_.Events.size() && FrameOf(Song_.Events[Next_]) <= Cursor_)
            Send(Song_.Events[Next_++]);
        int64_t until = std::min<int64_t>(Cursor_ + int64_t(frames - done), EndFrame_);
        if (Next_ < Song_.Events.size())
            until = std::min(until, FrameOf(Song_.Events[Next_]));
        const int n = int(until - Cursor_);
        if (n > 0) {
            float *p = out + done * kOutputChannels;
            fluid_synth_write_float(Synth_, n, p, 0, 2, p, 1, 2);
            done += size_t(n);
            Cursor_ = until;
        }
    }
    return done;
}

void tMidiSource::Seek(int64_t ms)
{
    const int64_t target = std::clamp<int64_t>(ms * kRate / 1000, 0, EndFrame_);
    fluid_synth_system_reset(Synth_);
    // Replay the settings (programs, controllers, bends) in force at the target.
    Next_ = 0;
    for (; Next_ < Song_.Events.size() && FrameOf(Song_.Events[Next_]) < target; ++Next_) {
        const uint8_t kind = Song_.Events[Next_].Status & 0xF0;
        if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
            Send(Song_.Events[Next_]);
    }
    Cursor_ = target;
}

} // namespace vocora::mci
