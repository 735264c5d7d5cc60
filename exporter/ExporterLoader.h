#pragma once
// Runs a video export through the exporter module (lib/vocora/
// vocora_exporter.so), loading it on the first export. The module stays
// loaded for the rest of the run.

#include "exporter/VideoExporter.h"

namespace vocora {

// The export's outcome; Failed, saying why, when the module cannot be loaded.
tExportResult RunExportModule(tVideoExporter &exporter);

} // namespace vocora
