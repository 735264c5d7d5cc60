// The settings file on arbitrary bytes: the INI reader with its escapes and
// binary values, the lookups the program makes, and the writer on what was
// read.
#include "fuzz/FuzzInputFile.h"
#include "services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto path = vocora::fuzz::WriteInput(data, size, ".ini");
    vocora::tSettingsStore store(path);
    store.ReadFailure();
    for (const std::string &name : store.ValueNames("MiscSettings")) {
        store.ReadText("MiscSettings", name, "");
        store.ReadInteger("MiscSettings", name, 0);
    }
    for (const std::string &name : store.ValueNames("Templates"))
        store.ReadBinary("Templates", name);
    // Writing syncs the file to disk: only one input in 16 goes on to the writer.
    if (size % 16 == 0) {
        store.WriteText("MiscSettings", "Language", "deutsch");
        store.Flush();
    }
    return 0;
}
