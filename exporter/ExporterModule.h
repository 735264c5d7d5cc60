#pragma once
// The video exporter as a module the program loads on first use: the export
// links FFmpeg, the synthesizer, the pitch shifter and the CD reader, which
// the song editor should not have to load before its window opens. Module
// and program are built together from one tree, so the C++ types cross the
// boundary as they are; the version only guards against a module left over
// from another build.

#include "exporter/VideoExporter.h"

namespace vocora {

inline constexpr int kExporterModuleVersion = 1;

struct tExporterModule {
    int Version = kExporterModuleVersion;
    // tVideoExporter::Run, in the module.
    tExportResult (*Run)(tVideoExporter &exporter) = nullptr;
};

} // namespace vocora

#define VOCORA_EXPORTER_ENTRY "VocoraExporterModule"
extern "C" const vocora::tExporterModule *VocoraExporterModule();
