#pragma once
// The modules the program loads on first use (the media back ends, the video
// exporter): shared objects opened with their symbols kept to themselves, each
// asked once, through its entry function, for the table of what it offers. A
// module stays loaded for the rest of the run: its code and its engines'
// threads may live that long.

#include <functional>
#include <string>

namespace vocora {

// The table the module at `path` hands out through its `entry` function, when
// `fits` takes it (a module of this build). Else null, the module closed again
// and `error` saying why: the loader's own words, or the path and `mismatch`.
const void *LoadModuleTable(const std::string &path, const char *entry,
                            const std::function<bool(const void *)> &fits, const std::string &mismatch,
                            std::string &error);

template <class tTable>
const tTable *LoadModuleTable(const std::string &path, const char *entry,
                              const std::function<bool(const tTable &)> &fits, const std::string &mismatch,
                              std::string &error)
{
    return static_cast<const tTable *>(LoadModuleTable(
        path, entry, [&](const void *table) { return fits(*static_cast<const tTable *>(table)); }, mismatch,
        error));
}

} // namespace vocora
