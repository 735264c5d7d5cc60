#pragma once
// The sequencer device: a Standard MIDI File (or one wrapped in RIFF, .rmi)
// played on FluidSynth with a General MIDI SoundFont. The song ends at the
// file's last event.

#include "platform/mci/PcmSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include <fluidsynth.h>

namespace vocora::mci {

struct tTimedMidiMessage {
    int64_t TimeUs = 0;
    uint8_t Status = 0; // channel message status, or 0xF0 for a system-exclusive message
    uint8_t Data1 = 0, Data2 = 0;
    std::vector<uint8_t> SysEx; // without the leading 0xF0 and trailing 0xF7
};

struct tMidiSong {
    std::vector<tTimedMidiMessage> Events; // channel and system-exclusive messages in time order
    int64_t LastEventUs = 0;               // the time of the file's last event of any kind
};

// Reads an SMF (format 0, 1 or 2) or RIFF RMID image; throws tMciError when
// the bytes are not such a file or a chunk runs past the end. A track damaged
// inside plays up to its last whole event.
tMidiSong ParseMidiFile(std::span<const uint8_t> bytes);

// The SoundFont to use: `preferred` when it names an existing file, else the
// largest General MIDI SoundFont installed in the system's SoundFont folder.
// Empty when there is none.
std::string FindSoundFont(const std::string &preferred);

// Whether a file is for the sequencer (by its extension: .mid, .midi, .rmi, .kar).
bool IsSequencerFile(const std::string &path);

struct tLoadedSynth;

class tMidiSource : public tPcmSource {
public:
    static constexpr int kRate = 44100;
    // Throws tMciError when the file cannot be read or no SoundFont loads.
    tMidiSource(const std::string &path, const std::string &soundFont);
    ~tMidiSource() override;

    int SampleRate() const override { return kRate; }
    int64_t LengthMs() const override { return Song_.LastEventUs / 1000; }
    size_t Read(float *out, size_t frames) override;
    void Seek(int64_t ms) override;

    // Transposes the notes of every channel but the drums (channel 10) from
    // the next note on; a note already sounding keeps its pitch and ends at
    // its own note off.
    bool CanChangeKey() const override { return true; }
    void SetKey(int semitones) override { Key_ = semitones; }
    // The notes the synthesizer sounds now: (channel 0-15, key).
    std::vector<std::pair<int, int>> SoundingNotes() const;

    static constexpr int kDrumChannel = 9;

private:
    void Send(const tTimedMidiMessage &e);
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    int64_t FrameOf(const tTimedMidiMessage &e) const { return e.TimeUs * kRate / 1000000; }

    tMidiSong Song_;
    std::unique_ptr<tLoadedSynth> Loaded_; // the synthesizer with its SoundFont
    fluid_synth_t *Synth_ = nullptr;
    size_t Next_ = 0;      // next event to send
    int64_t Cursor_ = 0;   // frames rendered
    int64_t EndFrame_ = 0;
    int Key_ = 0;
    // The key each note of the file sounds at while it is on; -1 when off.
    std::array<std::array<int8_t, 128>, 16> Sounding_;
};

} // namespace vocora::mci
