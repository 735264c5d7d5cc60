// The song editor on a song of 4 parts x 500 lines: the time from creating
// the editor to its window shown and painted on the X server (goal 300 ms),
// and the time of each page change until the new page is painted (goal
// 50 ms). Runs itself under xvfb-run; `--inner` measures.

#include "bench/WindowTiming.h"
#include "editor/SongEditor.h"

#include <QApplication>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vocora;
using bench::Ms;
using bench::Settle;
using bench::tClock;

constexpr int kParts = 4;
constexpr int kLinesPerPart = 500;
constexpr int kRuns = 5;

void FillSong(tVocoraData &song)
{
    // The song may already have parts, so this only adds parts until there are kParts.
    while (song.Count() < kParts)
        song.AddPart();
    for (int p = 0; p < kParts; ++p)
        for (int i = 0; i < kLinesPerPart; ++i) {
            tTimingsLineType &line = *song.GetPart(p)->AddLine();
            line.SetNewLineDefaults();
            // Each char is widened to one char16_t; this is correct only because the text is plain
            // ASCII.
            const std::string text = "Part " + std::to_string(p + 1) + " line " + std::to_string(i + 1) +
                                     " twinkle twinkle little star how I wonder";
            line.SetWideText(std::u16string(text.begin(), text.end()));
        }
}

int Measure()
{
    // QApplication keeps references to argc and argv, so they are locals that stay alive until the
    // function returns.
    int argc = 1;
    char name[] = "bench_editor";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);

    std::vector<double> built, open, pages;
    for (int run = 0; run < kRuns; ++run) {
        tVocoraData song;
        FillSong(song);
        // The clock starts before construction, so the shown time includes the build time recorded
        // just after.
        const auto start = tClock::now();
        TSongEdit form(nullptr, &song);
        built.push_back(Ms(start));
        form.show();
        // If the window is never exposed, the measurement gives up and 1 becomes the process exit
        // code.
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        Settle(form);
        open.push_back(Ms(start));
        // Each run makes six page changes, so the five runs give 30 page samples.
        for (int page : {kPageSongMedia, kPageSongLyrics, kPageLyricsColours, kPageSongInformation, kPageSongLyrics,
                         kPageLyricsColours}) {
            const auto from = tClock::now();
            form.ShowPage(page);
            Settle(form);
            pages.push_back(Ms(from));
        }
        form.hide();
    }
    std::sort(built.begin(), built.end());
    std::sort(open.begin(), open.end());
    // Index size/2 is the middle value of the 5 runs; for the 30 page samples it is the upper of
    // the two middle values.
    std::printf("  editor built (before showing):     median %.1f ms, worst %.1f ms\n", built[built.size() / 2],
                built.back());
    std::sort(pages.begin(), pages.end());
    std::printf("  editor shown, 4 parts x 500 lines: median %.1f ms, worst %.1f ms (goal 300 ms)\n",
                open[open.size() / 2], open.back());
    std::printf("  page change painted:              median %.1f ms, worst %.1f ms (goal 50 ms)\n",
                pages[pages.size() / 2], pages.back());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Without --inner, the program prints the heading and hands off to RunUnderXvfb with its own
    // path.
    if (argc >= 2 && std::string(argv[1]) == "--inner")
        return Measure();
    std::printf("Song editor on a song of %d parts x %d lines (Xvfb, %d runs)\n", kParts, kLinesPerPart, kRuns);
    return vocora::bench::RunUnderXvfb(argv[0], "bench_editor");
}
