// The MIDI/KAR importer on arbitrary bytes.
#include "importers/MIDIImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vocora::tVocoraData song;
    vocora::ImportMidiBytes({reinterpret_cast<const char *>(data), size}, "fuzz.kar", song, {}, nullptr);
    return 0;
}
