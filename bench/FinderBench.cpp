// Finding and listing songs:
// - `vocora-tool find DIR WORD --lyrics` against `grep -rl WORD DIR` over the
//   same tree of 10,000 songs of 40 lines each (10 × 10 nested folders of
//   100 songs), whole processes side by side in one run (goal ratio <= 1.0);
// - the song selector's list of a folder of 2,000 songs, titles and artists
//   read from their song records, and the selector window showing it
//   (read, listed and painted, on Qt's offscreen screen; goal <= 200 ms).
// The trees are made once in the temporary folder and kept for later runs.
#include "bench/ProcessRun.h"
#include "finder/FileSelector.h"
#include "finder/SongList.h"
#include "testsupport/SongFileBuilder.h"

#include <QApplication>
#include <QListWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace vocora;
using namespace vocora::bench;
namespace fs = std::filesystem;

namespace {

const std::string kBin = VOCORA_BIN_DIR;
// In one song of 97, on its last line: grep reads those files to the end.
const std::string kWord = "zephyrine";

std::string LyricLine(int song, int line)
{
    static const char *words[] = {"love", "night", "heart", "dance", "river", "golden", "shadow", "morning",
                                  "sing", "forever", "fire", "window", "rain", "summer", "road", "home"};
    std::string text;
    for (int w = 0; w < 6; ++w) {
        if (w)
            text += ' ';
        text += words[(song * 7 + line * 3 + w * 5) % 16];
    }
    return text;
}

// Songs named song0000.vrd ... in `folder`; `lines` lines each.
void MakeSongs(const fs::path &folder, int first, int count, int lines)
{
    fs::create_directories(folder);
    for (int i = first; i < first + count; ++i) {
        test::tSongContents contents;
        contents.Name = "Song number " + std::to_string(i);
        contents.Artist = "Artist " + std::to_string(i % 37);
        contents.Parts = {{}};
        for (int l = 0; l < lines; ++l)
            contents.Parts[0].push_back(LyricLine(i, l));
        if (i % 97 == 0)
            contents.Parts[0].back() += " " + kWord;
        char name[32];
        std::snprintf(name, sizeof name, "song%05d.vrd", i);
        test::WriteSong(folder / name, contents);
    }
}

fs::path Tree(const std::string &name, const std::function<void(const fs::path &)> &make)
{
    const fs::path root = fs::temp_directory_path() / name;
    if (!fs::exists(root / "complete")) {
        fs::remove_all(root);
        std::printf("making %s ...\n", root.c_str());
        make(root);
        std::ofstream(root / "complete") << "";
    }
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path lyricsTree = Tree("vocora-bench-finder-10000", [](const fs::path &root) {
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                MakeSongs(root / ("group " + std::to_string(a)) / ("set " + std::to_string(b)), (a * 10 + b) * 100,
                          100, 40);
    });
    const tPair find = SideBySide({kBin + "/vocora-tool", "find", lyricsTree.string(), kWord, "--lyrics"},
                                  {"/usr/bin/grep", "-rl", kWord, lyricsTree.string()}, 7);
    std::printf("find --lyrics, 10,000 songs     %8.1f ms\n", find.A);
    std::printf("grep -rl, the same tree         %8.1f ms\n", find.B);
    std::printf("ratio find / grep               %8.2f     (goal <= 1.0)%s\n", find.B > 0 ? find.A / find.B : 0.0,
                find.Ok ? "" : "   (a run failed)");

    const fs::path folder = Tree("vocora-bench-selector-2000", [](const fs::path &root) {
        MakeSongs(root, 0, 2000, 40);
    });
    std::vector<double> ms;
    size_t shown = 0;
    for (int run = 0; run < 9; ++run) {
        tFileList list;
        const auto start = std::chrono::steady_clock::now();
        ReadSongFolder(folder.string(), true, list, {});
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        shown = list.Items.size();
    }
    std::printf("song list of 2,000 songs        %8.1f ms   (%zu entries)\n", Median(ms), shown);

    std::vector<double> window;
    for (int run = 0; run < 9; ++run) {
        TFileSelector selector(folder.string(), kSortByArtist);
        selector.resize(1024, 768);
        const auto start = std::chrono::steady_clock::now();
        selector.ReadFolder(folder.string());
        const QPixmap shot = selector.grab();
        window.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        shown = static_cast<size_t>(selector.List->count());
    }
    std::printf("song selector shows 2,000 songs %8.1f ms   (%zu bars; goal <= 200 ms)\n", Median(window), shown);
    return 0;
}
