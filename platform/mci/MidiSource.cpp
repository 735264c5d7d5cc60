/*
 * Renders MIDI files with FluidSynth. ParseMidiFile reads a plain or RIFF-wrapped file and merges
 * all its tracks into one list of messages in time order, timed in microseconds through the tempo
 * map. tMidiSource keeps Cursor_ in output frames: Read sends each event when the cursor reaches
 * its frame and renders the stretches between events. Notes are transposed when struck, and
 * Sounding_ records the pitch each channel and key actually sounds, so note-off and key pressure
 * reach the same voice after a key change. On destruction the synth is reset and kept as a
 * process-wide spare, which the next open with the same SoundFont takes instead of loading it
 * again.
 */
#include "platform/mci/MidiSource.h"

#include "platform/MidiFile.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/mci/MciTypes.h"
#include "platform/mci/FFmpegInput.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <mutex>

namespace vocora::mci {
namespace {

// Searched for the largest .sf2 when no usable SoundFont is given.
constexpr const char *kSoundFontFolder = "/usr/share/sounds/sf2";

// An event with its tick in the whole song.
struct tTickEvent {
    // Counted from the start of the whole song; in format 2 it runs on across tracks.
    uint64_t Tick;
    tMidiEvent Event;
};

} // namespace

// A synthesizer with a SoundFont loaded. Loading takes most of the time of
// opening a MIDI file, so the last one is kept for the next open.
struct tLoadedSynth {
    // The path that was loaded; TakeSynth compares it to decide whether the spare can be reused.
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
// Only one spare is kept; giving one back destroys any spare already there.
std::unique_ptr<tLoadedSynth> gSpare;

std::unique_ptr<tLoadedSynth> TakeSynth(const std::string &font)
{
    {
        std::lock_guard lock(gSpareLock);
        // The spare is moved out, so two open sources never share one synth. A second open with
        // the same font while the first is still open loads its own.
        if (gSpare && gSpare->Font == font)
            return std::move(gSpare);
    }
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        // The log handlers for warnings, info and debug are cleared once per process.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
    auto loaded = std::make_unique<tLoadedSynth>();
    loaded->Font = font;
    loaded->Settings = new_fluid_settings();
    // The synth renders at the source's rate, so its output goes to the device as it is.
    fluid_settings_setnum(loaded->Settings, "synth.sample-rate", tMidiSource::kRate);
    loaded->Synth = new_fluid_synth(loaded->Settings);
    // If this throws, the unique_ptr's destructor frees the settings and any synth made so far.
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
    const auto smf = UnwrapRiffMidi(bytes);
    const MidiType file = ReadMidiFile(smf);
    if (file.Error != kMidiOk || file.Format > 2 || file.Division == 0)
        throw tMciError(kErrBadFile);

    std::vector<tTickEvent> all;
    // In formats 0 and 1 every track starts at tick 0 and they play together. In format 2 each
    // track starts where the one before ended.
    uint64_t trackStart = 0; // format 2: the tracks follow each other
    for (const auto &track : file.Tracks) {
        tMidiTrackReader reader(track);
        uint64_t tick = trackStart;
        for (tMidiEvent e; reader.Next(e);) {
            tick += e.Delta;
            // What a damaged track holds beyond its last whole event is not played.
            if (e.Cut)
                break;
            all.push_back({tick, e});
        }
        if (file.Format == 2)
            trackStart = tick;
    }
    // Stable: the events of one tick keep the file's order.
    std::stable_sort(all.begin(), all.end(),
                     [](const tTickEvent &a, const tTickEvent &b) { return a.Tick < b.Tick; });

    // Taken from the sorted list, so the tempo map gets its changes in tick order.
    std::vector<tMidiTempoChange> changes;
    for (const auto &te : all)
        if (te.Event.IsMeta(kMetaTempo))
            changes.push_back({te.Tick, te.Event.Tempo()});
    const tMidiTempoMap tempo(file.Division, std::move(changes));

    tMidiSong song;
    for (const auto &te : all) {
        const int64_t us = tempo.Microseconds(te.Tick);
        // Set before meta and other events are filtered out, so LastEventUs is the time of the
        // song's last event of any kind. EndFrame_ and so the playing length come from it.
        song.LastEventUs = us;
        const tMidiEvent &e = te.Event;
        tTimedMidiMessage out;
        out.TimeUs = us;
        // Channel messages keep two data bytes, each masked to 7 bits. SysEx keeps its body
        // without a trailing 0xF7. Meta events and everything else are dropped after they have set
        // the tempo and the end time.
        if (e.Status >= 0x80 && e.Status < 0xF0) {
            out.Status = e.Status;
            out.Data1 = e.Data[0] & 0x7F;
            out.Data2 = e.Data[1] & 0x7F;
        } else if (e.Status == 0xF0) {
            out.Status = 0xF0;
            out.SysEx.assign(e.Body.begin(), e.Body.end());
            if (!out.SysEx.empty() && out.SysEx.back() == 0xF7)
                out.SysEx.pop_back();
        } else {
            continue;
        }
        song.Events.push_back(std::move(out));
    }
    return song;
}

std::string FindSoundFont(const std::string &preferred)
{
    std::error_code ec;
    // A given file is used only if it exists as a regular file. Otherwise the largest .sf2 in the
    // folder is used, and the result is empty when there is none or the folder cannot be read.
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

bool IsSequencerFile(const std::string &path)
{
    const std::string ext = LowerCase(std::filesystem::path(path).extension().string());
    // Judged by the extension alone, in any case; what the file holds is not checked.
    return ext == ".mid" || ext == ".midi" || ext == ".rmi" || ext == ".kar";
}

tMidiSource::tMidiSource(const std::string &path, const std::string &soundFont)
{
    std::vector<uint8_t> bytes;
    // Any nonzero result, including a file over kMaxMidiFileSize, is reported as file not found.
    if (ReadRegularFile(path, kMaxMidiFileSize, bytes) != 0)
        throw tMciError(kErrFileNotFound);
    Song_ = ParseMidiFile(bytes);
    const std::string font = FindSoundFont(soundFont);
    if (font.empty())
        throw tMciError("The sequencer has no SoundFont to play with. Install a General MIDI SoundFont.");

    Loaded_ = TakeSynth(font);
    Synth_ = Loaded_->Synth;
    EndFrame_ = Song_.LastEventUs * kRate / 1000000;
    // -1 marks a key that is not sounding on that channel.
    for (auto &channel : Sounding_)
        channel.fill(-1);
}

tMidiSource::~tMidiSource()
{
    GiveBackSynth(std::move(Loaded_));
}

void tMidiSource::NoteOn(int channel, int key, int velocity)
{
    // A note-on with velocity 0 counts as a note-off.
    if (velocity == 0) {
        NoteOff(channel, key);
        return;
    }
    // The drum channel is never transposed, since its keys pick instruments. With Key_ at +2, key
    // 60 sounds 62, and Sounding_ records 62, so the later note-off for 60 stops 62 even if the
    // key has changed since.
    const int sounding = channel == kDrumChannel ? key : key + Key_;
    int8_t &was = Sounding_[size_t(channel)][size_t(key)];
    // Struck again in another key: the old pitch ends, as it would have.
    if (was >= 0 && was != sounding)
        fluid_synth_noteoff(Synth_, channel, was);
    // For example, key 126 at +3 would be 129, so it is dropped and its note-off does nothing.
    if (sounding < 0 || sounding > 127) {
        was = -1; // transposed out of the MIDI range: not played
        return;
    }
    was = int8_t(sounding);
    fluid_synth_noteon(Synth_, channel, sounding, velocity);
}

void tMidiSource::NoteOff(int channel, int key)
{
    int8_t &was = Sounding_[size_t(channel)][size_t(key)];
    if (was >= 0)
        fluid_synth_noteoff(Synth_, channel, was);
    was = -1;
}

std::vector<std::pair<int, int>> tMidiSource::SoundingNotes() const
{
    std::vector<std::pair<int, int>> notes;
    std::array<fluid_voice_t *, 256> voices{};
    // Up to 256 voices are asked for; the list ends at the first null. Only voices still on count,
    // each channel and pitch once, and the keys are the pitches sounding, after transposition.
    fluid_synth_get_voicelist(Synth_, voices.data(), int(voices.size()), -1);
    for (fluid_voice_t *v : voices) {
        if (!v)
            break;
        if (!fluid_voice_is_on(v))
            continue;
        const std::pair note{fluid_voice_get_channel(v), fluid_voice_get_key(v)};
        if (std::find(notes.begin(), notes.end(), note) == notes.end())
            notes.push_back(note);
    }
    return notes;
}

void tMidiSource::Send(const tTimedMidiMessage &e)
{
    const int ch = e.Status & 0x0F;
    switch (e.Status & 0xF0) {
    case 0x80: NoteOff(ch, e.Data1); break;
    case 0x90: NoteOn(ch, e.Data1, e.Data2); break;
    case 0xA0: {
        // Key pressure goes to the pitch the key actually sounds, and only while it sounds.
        const int8_t sounding = Sounding_[size_t(ch)][e.Data1];
        if (sounding >= 0)
            fluid_synth_key_pressure(Synth_, ch, sounding, e.Data2);
        break;
    }
    case 0xB0: fluid_synth_cc(Synth_, ch, e.Data1, e.Data2); break;
    case 0xC0: fluid_synth_program_change(Synth_, ch, e.Data1); break;
    case 0xD0: fluid_synth_channel_pressure(Synth_, ch, e.Data1); break;
    // Pitch bend is 14 bits, with Data1 the low 7 and Data2 the high 7: Data1 0 and Data2 64 give
    // 8192, the centre.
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
    // The inner loop sends every event due at or before the cursor, so the next event lies after
    // it and each stretch renders at least one frame. Left and right are written at offsets 0 and
    // 1 with stride 2, so the output comes out interleaved. The sound stops at EndFrame_, the
    // frame of the last event.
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
    // The reset and the cleared Sounding_ silence every note, so nothing from before the jump
    // keeps sounding.
    const int64_t target = std::clamp<int64_t>(ms * kRate / 1000, 0, EndFrame_);
    fluid_synth_system_reset(Synth_);
    for (auto &channel : Sounding_)
        channel.fill(-1);
    // Replay the settings (programs, controllers, bends) in force at the target.
    Next_ = 0;
    // Note-on, note-off and key pressure are skipped, so a note held across the target is not
    // struck again. Events at exactly the target frame are left for Read to send.
    for (; Next_ < Song_.Events.size() && FrameOf(Song_.Events[Next_]) < target; ++Next_) {
        const uint8_t kind = Song_.Events[Next_].Status & 0xF0;
        if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
            Send(Song_.Events[Next_]);
    }
    Cursor_ = target;
}

} // namespace vocora::mci
