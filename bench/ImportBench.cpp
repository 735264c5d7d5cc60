// Import speed: a large multi-track MIDI file and a folder of 500 KAR files,
// made here, each read by our importer and, side by side, by Python's mido
// (collecting the text and lyric events); then the batch converter over the
// folder. Prints milliseconds per file, the speed-up over mido and files per
// second.

#include "importers/GlobalImporter.h"
#include "importers/BatchConverter.h"
#include "testsupport/MidiBuilder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Also the divisor for the folder's milliseconds per file and the batch converter's files per
// second.
constexpr int kFolderFiles = 500;
// The large file is imported this many times and averaged; mido reads it only twice, as it is far
// slower.
constexpr int kLargeRepeats = 20;
// Debian's mido lives with the system Python, whatever python3 is first on PATH.
constexpr const char *kSystemPython = "/usr/bin/python3";

using tClock = std::chrono::steady_clock;

double SecondsSince(tClock::time_point start)
{
    return std::chrono::duration<double>(tClock::now() - start).count();
}

// Seconds mido takes for `repeats` reads of each file listed in `listFile`.
double MidoSeconds(const std::filesystem::path &listFile, int repeats)
{
    // The script reads the list file, and the split drops the empty string after the final newline
    // that each list line ends with; it times `repeats` passes over all files and prints the
    // elapsed seconds.
    const std::string script =
        "import mido, sys, time\n"
        "files = open(sys.argv[1]).read().split('\\n')[:-1]\n"
        "start = time.perf_counter()\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    for f in files:\n"
        "        m = mido.MidiFile(f)\n"
        "        texts = [e.text for t in m.tracks for e in t if e.type in ('text', 'lyrics')]\n"
        "print(time.perf_counter() - start)\n";
    // The script sits in double quotes, so it uses only single quotes inside; stderr is discarded,
    // so a missing mido module prints nothing.
    const std::string command = std::string(kSystemPython) + " -c \"" + script + "\" '" + listFile.string() + "' " +
                                std::to_string(repeats) + " 2>/dev/null";
    FILE *p = ::popen(command.c_str(), "r");
    if (!p)
        return -1;
    double seconds = -1;
    // No number on stdout (mido or Python missing) gives -1, which Compare reports as mido not
    // available.
    if (std::fscanf(p, "%lf", &seconds) != 1)
        seconds = -1;
    ::pclose(p);
    return seconds;
}

void Compare(const char *what, double oursMs, double midoSeconds, int files)
{
    std::printf("%-34s vocora %8.3f ms/file", what, oursMs);
    if (midoSeconds < 0) {
        std::printf("   (mido not available: install python3-mido)\n");
        return;
    }
    // `files` is the total count of reads mido made: 2 for the large file (two repeats of one
    // file), 500 for the folder. For example, 0.5 s over 500 files is 1 ms/file, and with ours at
    // 0.02 ms that prints 50x.
    const double midoMs = midoSeconds * 1000 / files;
    std::printf("   mido %9.3f ms/file   %6.0fx faster\n", midoMs, midoMs / oursMs);
}

} // namespace

int main()
{
    // The process id in the name keeps simultaneous runs from sharing files.
    const auto dir = std::filesystem::temp_directory_path() / ("vocora-import-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "kar");
    std::filesystem::create_directories(dir / "out");

    const auto large = dir / "large.mid";
    WriteFile(large, KaraokeSongFile(6000, 14, 20000));
    // A one-line list for the mido script.
    std::FILE *list = std::fopen((dir / "large.txt").c_str(), "w");
    std::fprintf(list, "%s\n", large.c_str());
    std::fclose(list);

    std::vector<std::filesystem::path> folder;
    list = std::fopen((dir / "folder.txt").c_str(), "w");
    for (int i = 0; i < kFolderFiles; ++i) {
        folder.push_back(dir / "kar" / ("song" + std::to_string(i) + ".kar"));
        // The first argument cycles through 300 to 349, so the files are not all identical.
        WriteFile(folder.back(), KaraokeSongFile(300 + i % 50, 4, 600));
        std::fprintf(list, "%s\n", folder.back().c_str());
    }
    std::fclose(list);
    std::printf("large file: %.1f MB, 17 tracks; folder: %d KAR files of about %.0f KB\n",
                std::filesystem::file_size(large) / 1048576.0, kFolderFiles,
                std::filesystem::file_size(folder[0]) / 1024.0);

    auto start = tClock::now();
    for (int i = 0; i < kLargeRepeats; ++i) {
        tVocoraData song;
        // A failed import is reported but still counted in the timing.
        if (!OpenFileByType(large, song, {}, nullptr))
            std::printf("import of the large file failed\n");
    }
    const double largeMs = SecondsSince(start) * 1000 / kLargeRepeats;
    Compare("large multi-track MIDI file:", largeMs, MidoSeconds(dir / "large.txt", 2), 2);

    start = tClock::now();
    for (const auto &file : folder) {
        tVocoraData song;
        // Failures are not checked here; every file counts toward the average.
        OpenFileByType(file, song, {}, nullptr);
    }
    const double folderMs = SecondsSince(start) * 1000 / kFolderFiles;
    Compare("folder of 500 KAR files:", folderMs, MidoSeconds(dir / "folder.txt", 1), kFolderFiles);

    start = tClock::now();
    tBatchConverter converter(folder, {}, dir / "out", {}, 1);
    // Files are converted one at a time until Done; the timing includes the converter's
    // construction.
    while (!converter.Done())
        converter.ConvertNext({}, nullptr);
    const double seconds = SecondsSince(start);
    std::printf("batch converter (import + write .vrd): %.0f files/s (%s)\n", kFolderFiles / seconds,
                converter.Summary().c_str());

    // Removes the inputs and the converted outputs.
    std::filesystem::remove_all(dir);
    return 0;
}
