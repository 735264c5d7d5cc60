/*
 * Runs a tVideoExporter on its own thread from the moment the job is built and hands its progress
 * and result to the window's thread under one mutex. finished_ is set only after the result is
 * stored, so a caller that sees Finished true reads the final result.
 */
#include "editor/VideoExportJob.h"

#include "exporter/ExporterLoader.h"

namespace vocora {

std::filesystem::path DefaultVideoTarget(const std::filesystem::path &songFile)
{
    // An empty path means the song has not been saved yet.
    if (songFile.empty())
        return "karaoke.mp4";
    std::filesystem::path target = songFile;
    return target.replace_extension(".mp4");
}

tVideoExportJob::tVideoExportJob(const tVocoraData &song, tExportOptions options) : exporter_(song, std::move(options))
{
    exporter_.Progress = [this](const tExportProgress &p) {
        std::lock_guard lock(lock_);
        progress_ = p;
    };
    thread_ = std::thread([this] {
        tExportResult result = RunExportModule(exporter_);
        {
            std::lock_guard lock(lock_);
            result_ = std::move(result);
        }
        finished_.store(true);
    });
}

tVideoExportJob::~tVideoExportJob()
{
    exporter_.Stop();
    if (thread_.joinable())
        thread_.join();
}

tExportProgress tVideoExportJob::Progress() const
{
    std::lock_guard lock(lock_);
    return progress_;
}

tExportResult tVideoExportJob::Result() const
{
    std::lock_guard lock(lock_);
    return result_;
}

} // namespace vocora
