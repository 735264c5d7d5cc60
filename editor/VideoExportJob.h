#pragma once
// The song editor's video export: the export run on a worker thread while the
// window stays responsive, its progress and outcome read from the window's
// thread, and the choices of the export dialog turned into the export's
// options.

#include "exporter/VideoExporter.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vocora {

// The picture sizes and frame rates the dialog offers, and its defaults.
struct tVideoSize {
    int32_t Width, Height;
};
inline constexpr tVideoSize kExportSizes[] = {{640, 360}, {854, 480}, {1280, 720}, {1920, 1080}};
inline constexpr int kDefaultExportSize = 2;
inline constexpr int kExportFrameRates[] = {24, 25, 30, 50, 60};
inline constexpr int kDefaultExportFrameRate = 2;

// Where the video goes unless the user says otherwise: beside the song, with
// the song's name; "karaoke.mp4" for a song not saved yet.
std::filesystem::path DefaultVideoTarget(const std::filesystem::path &songFile);

class tVideoExportJob {
public:
    // Starts the export. The song must stay as it is until the job finishes.
    tVideoExportJob(const tVocoraData &song, tExportOptions options);
    // Stops a running export and waits for it.
    ~tVideoExportJob();
    tVideoExportJob(const tVideoExportJob &) = delete;
    tVideoExportJob &operator=(const tVideoExportJob &) = delete;

    void Stop() { exporter_.Stop(); }
    bool Finished() const { return finished_.load(); }
    tExportProgress Progress() const;
    // Once finished.
    tExportResult Result() const;

private:
    tVideoExporter exporter_;
    mutable std::mutex lock_;
    tExportProgress progress_;
    tExportResult result_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace vocora
