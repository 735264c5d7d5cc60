/*
 * Loads the exporter module once per run, under std::call_once so concurrent first exports wait
 * for a single load, and keeps either the module pointer or the load error in a function-local
 * static. RunExportModule hands the exporter to the module's Run, or returns Failed with the
 * stored error.
 */
#include "exporter/ExporterLoader.h"

#include "exporter/ExporterModule.h"
#include "services/LoadableModule.h"
#include "services/ProgramInfo.h"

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
        loaded.Module = LoadModuleTable<tExporterModule>(
            (GetLibraryFolder() / "vocora_exporter.so").string(), VOCORA_EXPORTER_ENTRY,
            [](const tExporterModule &m) { return m.Version == kExporterModuleVersion && m.Run; },
            "not the video exporter of this build", loaded.Error);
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
