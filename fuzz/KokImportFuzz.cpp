// The KOK reader on arbitrary bytes.
#include "importers/KOKImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vocora::tVocoraData song;
    vocora::ImportKokBytes({reinterpret_cast<const char *>(data), size}, "fuzz.kok", song, {}, nullptr);
    return 0;
}
