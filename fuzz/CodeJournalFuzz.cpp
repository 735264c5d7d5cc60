// The code generator's journal on arbitrary bytes: a run that finds one
// beside its catalogue takes it apart before it trusts a name in it.
#include "finder/CodeGenerator.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<vocora::tCodeEntry> songs;
    vocora::ParseCodeJournal(std::string_view(reinterpret_cast<const char *>(data), size), songs);
    return 0;
}
