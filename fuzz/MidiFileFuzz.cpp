// The MIDI file reader on arbitrary bytes: chunks, every event of every track
// and the tempo map of all of them; nothing may be read past the end.
#include "platform/MidiFile.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vocora;
    const MidiType midi = ReadMidiFile(UnwrapRiffMidi({data, size}));
    std::vector<tMidiTempoChange> changes;
    uint64_t lastTick = 0;
    for (const auto &track : midi.Tracks) {
        tMidiTrackReader reader(track);
        uint64_t tick = 0;
        for (tMidiEvent e; reader.Next(e);) {
            tick += e.Delta;
            volatile uint8_t sink = e.Body.empty() ? 0 : e.Body.back();
            (void)sink;
            if (e.IsMeta(kMetaTempo))
                changes.push_back({tick, e.Tempo()});
        }
        lastTick = std::max(lastTick, tick);
    }
    const tMidiTempoMap tempo(midi.Division, std::move(changes));
    tempo.Microseconds(lastTick);
    tempo.Milliseconds(lastTick);
    return 0;
}
