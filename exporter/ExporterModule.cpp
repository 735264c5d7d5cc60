/*
 * Hands the loading program one static table holding this build's module version and the function
 * that runs an export.
 */
#include "exporter/ExporterModule.h"

namespace {

vocora::tExportResult RunExport(vocora::tVideoExporter &exporter)
{
    return exporter.Run();
}

} // namespace

extern "C" __attribute__((visibility("default"))) const vocora::tExporterModule *VocoraExporterModule()
{
    static const vocora::tExporterModule module{vocora::kExporterModuleVersion, &RunExport};
    return &module;
}
