// The sequencer's MIDI reader on arbitrary bytes: it refuses them with its
// error or reads them, never reads past the end.
#include "platform/mci/MciTypes.h"
#include "platform/mci/MidiSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        vocora::mci::ParseMidiFile({data, size});
    } catch (const vocora::mci::tMciError &) {
    }
    return 0;
}
