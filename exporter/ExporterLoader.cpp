#include "exporter/ExporterLoader.h"

#include "exporter/ExporterModule.h"
#include "services/ProgramInfo.h"

#include <dlfcn.h>

#include <mutex>

namespace vocora {
namespace {

struct tLoadedExporter {
    const tExporterModule *Module = nullptr;
    std::string Error;
};

const tLoadedExporter &Loaded()
{
    static tLoadedExporter loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = (GetLibraryFolder() / "vocora_exporter.so").string();
        void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.Error = ::dlerror();
            return;
        }
        using tEntry = const tExporterModule *(*)();
        const auto entry = reinterpret_cast<tEntry>(::dlsym(handle, VOCORA_EXPORTER_ENTRY));
        const tExporterModule *module = entry ? entry() : nullptr;
        if (!module || module->Version != kExporterModuleVersion || !module->Run) {
            loaded.Error = path + ": not the video exporter of this build";
            ::dlclose(handle);
            return;
        }
        loaded.Module = module;
    });
    return loaded;
}

} // namespace

tExportResult RunExportModule(tVideoExporter &exporter)
{
    const tLoadedExporter &loaded = Loaded();
    if (!loaded.Module)
        return {tExportOutcome::Failed, "The video exporter could not be loaded.", loaded.Error};
    return loaded.Module->Run(exporter);
}

} // namespace vocora
