// The record a crashed run leaves, on arbitrary bytes, and the names the
// crash reporter shows for it.
#include "fuzz/FuzzInputFile.h"
#include "services/CrashRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto path = vocora::fuzz::WriteInput(data, size, ".crash");
    if (const auto record = vocora::TakeCrashRecord(path.string())) {
        record->SignalName();
        record->Description();
    }
    return 0;
}
