// The song editor's Slide Show page on a song of 200 pictures and 500
// slides: the time from choosing the page to it being painted on the X
// server (goal 200 ms), and a click on a column header re-sorting the slide
// list. Runs itself under xvfb-run; `--inner` measures.

#include "bench/WindowTiming.h"
#include "editor/SlideShowPage.h"
#include "editor/SongEditor.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vocora;
using bench::Ms;
using bench::Settle;
using bench::tClock;

constexpr int kPictures = 200;
constexpr int kSlides = 500;
constexpr int kRuns = 7;

// Every other picture's file exists; the others are missing, so both
// statuses are looked up.
void FillSong(tVocoraData &song, const std::filesystem::path &folder)
{
    for (int i = 0; i < kPictures; ++i) {
        const std::filesystem::path file = folder / ("picture" + std::to_string(i) + ".jpg");
        if (i % 2 == 0)
            std::ofstream(file) << "jpeg";
        tPictureRecord record{};
        record.PictureName.Set("Picture " + std::to_string(kPictures - i));
        record.PictureFile.Set(file.string());
        song.Pictures.AddPicture(record);
    }
    for (int j = 0; j < kSlides; ++j) {
        tSlideType slide{};
        slide.PictureIndex = static_cast<uint16_t>((j * 7) % kPictures);
        slide.StartTime = (kSlides - j) * 4000;
        slide.EndTime = slide.StartTime + 3000;
        slide.LeaveUntilRemoved = j % 5 == 0;
        slide.Transition = static_cast<uint8_t>(j % 25);
        song.Slides.AddSlide(slide);
    }
    song.SlideShowEnabled = 1;
}

// "median x ms, worst y ms" of the runs.
std::string Figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "median %.1f ms, worst %.1f ms", v[v.size() / 2], v.back());
    return text;
}

int Measure()
{
    int argc = 1;
    char name[] = "bench_slideshow_page";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::tTempDir folder;
    std::vector<double> first, again, sorted;
    for (int run = 0; run < kRuns; ++run) {
        tVocoraData song;
        FillSong(song, folder.Path);
        TSongEdit form(nullptr, &song);
        form.resize(900, 620);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        Settle(form);
        auto from = tClock::now();
        form.ShowPage(kPageSlideShow);
        Settle(form);
        first.push_back(Ms(from));
        form.ShowPage(kPageSongInformation);
        Settle(form);
        from = tClock::now();
        form.ShowPage(kPageSlideShow);
        Settle(form);
        again.push_back(Ms(from));
        from = tClock::now();
        form.SlideShow->SlidesColumnClick(2);
        Settle(form);
        sorted.push_back(Ms(from));
        form.hide();
    }
    std::printf("  Slide Show page shown and painted, first time: %s (goal 200 ms)\n", Figures(first).c_str());
    std::printf("  Slide Show page shown and painted, again:      %s (goal 200 ms)\n", Figures(again).c_str());
    std::printf("  slide list re-sorted by a column click:        %s\n", Figures(sorted).c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--inner")
        return Measure();
    std::printf("Slide Show page on a song of %d pictures and %d slides (Xvfb, %d runs)\n", kPictures, kSlides,
                kRuns);
    return vocora::bench::RunUnderXvfb(argv[0], "bench_slideshow_page");
}
