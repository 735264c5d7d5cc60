/*
 * Opens a shared object, asks its entry function for a table, and keeps the module open only when
 * that table fits.
 */
#include "services/LoadableModule.h"

#include <dlfcn.h>

namespace vocora {

const void *LoadModuleTable(const std::string &path, const char *entry,
                            const std::function<bool(const void *)> &fits, const std::string &mismatch,
                            std::string &error)
{
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = ::dlerror();
        return nullptr;
    }
    using tEntry = const void *(*)();
    const auto function = reinterpret_cast<tEntry>(::dlsym(handle, entry));
    const void *table = function ? function() : nullptr;
    if (!table || !fits(table)) {
        error = path + ": " + mismatch;
        ::dlclose(handle);
        return nullptr;
    }
    // The handle is not closed on success, so the module and its table stay in place for the rest
    // of the run.
    return table;
}

} // namespace vocora
