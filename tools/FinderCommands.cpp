// find and codes: the find form's search and the code generator, for scripts.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"

#include "finder/CodeGenerator.h"
#include "finder/SongSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <thread>

namespace vocora::tool {
namespace {

bool IsFolder(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ParseLong(const std::string &text, long &value)
{
    const char *end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

} // namespace

// Exit codes: 0 when at least one song matched, 1 when none did, 2 when DIR is not a folder,
// kExitUsage for bad arguments. Errors met while walking folders never change the code.
int RunFind(const tArgs &args)
{
    static const char *usage =
        "Usage: vocora-tool find DIR TEXT [--album] [--song-name] [--file-name] [--artist] [--lyrics]\n"
        "                        [--mode contain|start|end|not] [-0|--null] [--]\n";
    std::vector<std::string> plain;
    tFindOptions options;
    // SongName is switched off here so that, once fields are named, song names are searched only
    // if --song-name is among them. It is switched back on at the end when no field was named.
    options.SongName = false;
    bool anyField = false;
    char end = '\n';
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        // After "--", as the reader reports it, every argument is plain, so a search text that
        // begins with '-' can still be given.
        if (r.OptionsEnded()) {
            plain.push_back(a);
            continue;
        }
        // Picks the option that a field flag switches on; nullptr means the argument is not a
        // field flag.
        bool *field = a == "--album" ? &options.Album
                      : a == "--song-name" ? &options.SongName
                      : a == "--file-name" ? &options.FileNameS
                      : a == "--artist" ? &options.Artists
                      : a == "--lyrics" ? &options.Lyrics
                                        : nullptr;
        if (field) {
            *field = anyField = true;
        } else if (a == "-0" || a == "--null") {
            end = '\0';
        } else if (a == "--mode" && r.HasValue()) {
            // The position in this array becomes FindMode: contain 0, start 1, end 2, not 3.
            static const char *modes[] = {"contain", "start", "end", "not"};
            const std::string &m = r.TakeValue();
            const auto at = std::find(std::begin(modes), std::end(modes), m);
            if (at == std::end(modes)) {
                std::cerr << "vocora-tool find: unknown mode '" << m << "'\n" << usage;
                return kExitUsage;
            }
            options.FindMode = static_cast<int>(at - std::begin(modes));
        } else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "vocora-tool find: unknown option '" << a << "'\n" << usage;
            return kExitUsage;
        } else {
            plain.push_back(a);
        }
    }
    // Exactly folder then text, e.g. "find songs love --album" leaves plain = {"songs", "love"}.
    if (plain.size() != 2) {
        std::cerr << usage;
        return kExitUsage;
    }
    // Without a field, the find form's own default: the song names.
    if (!anyField)
        options.SongName = true;
    if (!IsFolder(plain[0])) {
        std::cerr << "vocora-tool find: " << plain[0] << ": not a folder that can be read\n";
        return 2;
    }
    bool found = false;
    std::string out;
    tSearchHooks hooks;
    // Paths are gathered in a buffer and written once it passes 64 KiB, not one write per match.
    // What is left is written after Run returns.
    hooks.Found = [&](const tFoundSong &song) {
        found = true;
        out += song.FilePath;
        out += end;
        if (out.size() > 64 * 1024) {
            std::cout << out;
            out.clear();
        }
    };
    hooks.FolderFailed = [](const std::string &folder, int error) {
        std::cerr << "vocora-tool find: " << folder << ": " << std::strerror(error) << "\n";
    };
    // hardware_concurrency may answer 0 when it cannot tell; the clamp makes that 1 and caps
    // larger counts at 4, e.g. 8 cores give 4 threads.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    tSongSearch(plain[1], options).Run(plain[0], hooks, threads);
    std::cout << out << std::flush;
    return found ? 0 : 1;
}

int RunCodes(const tArgs &args)
{
    static const char *usage =
        "Usage: vocora-tool codes DIR -o LIST.csv [--prefix P] [--start N] [--end-with E] [--subfolders]\n"
        "                         [--force] [-v|--verbose] [--]\n";
    std::string folder, output;
    tCodeOptions options;
    bool force = false, verbose = false;
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        const bool hasValue = r.HasValue();
        // An argument is an option only before "--", and only if it starts with '-' and is longer
        // than one character.
        const bool option = !r.OptionsEnded() && a.size() > 1 && a[0] == '-';
        if (!option) {
            // A second plain argument is a usage error: codes takes exactly one folder.
            if (!folder.empty()) {
                std::cerr << usage;
                return kExitUsage;
            }
            folder = a;
        } else if (a == "-o" && hasValue)
            output = r.TakeValue();
        else if (a == "--prefix" && hasValue)
            options.Prefix = r.TakeValue();
        else if (a == "--end-with" && hasValue)
            options.EndWith = r.TakeValue();
        else if (a == "--start" && hasValue) {
            // ParseLong accepts a leading minus, so a negative start is let through, while "10x"
            // or an empty value is refused.
            if (!ParseLong(r.TakeValue(), options.StartNumber)) {
                std::cerr << "vocora-tool codes: --start needs a whole number\n";
                return kExitUsage;
            }
        } else if (a == "--subfolders")
            options.SubFolders = true;
        else if (a == "--force")
            force = true;
        else if (a == "-v" || a == "--verbose")
            verbose = true;
        else {
            std::cerr << usage;
            return kExitUsage;
        }
    }
    if (folder.empty() || output.empty()) {
        std::cerr << usage;
        return kExitUsage;
    }
    if (!IsFolder(folder)) {
        std::cerr << "vocora-tool codes: " << folder << ": not a folder that can be read\n";
        return 2;
    }
    // Everything about the catalogue is settled before the first rename.
    const tCatalogueTarget target = CheckCatalogueTarget(output);
    if (target.Problem != tTargetProblem::None) {
        std::cerr << "vocora-tool codes: " << output << ": " << CatalogueTargetText(target) << "; nothing was renamed\n";
        return kExitSystemError;
    }
    // A pending catalogue is not refused here, because the stopped run it belongs to is finished
    // below. Only a complete, existing file needs --force.
    if (target.Exists && !target.Pending && !force) {
        std::cerr << "vocora-tool codes: " << output
                  << ": the file exists (--force replaces it); nothing was renamed\n";
        return kExitSystemError;
    }

    const tCodeGenerator generator;
    const auto report = [](const tCodeResult &result) {
        for (const tCodeProblem &p : result.NotRenamed)
            std::cerr << "vocora-tool codes: " << p.File.string() << " keeps its name (" << p.NewName << ": "
                      << std::strerror(p.Error) << ")\n";
    };
    // A run that was stopped is finished first, with the plan it had.
    if (target.Pending) {
        // The stopped run is finished before a new plan is made. If its catalogue cannot be
        // written, the command ends without starting the new run.
        const tCodeResult resumed = generator.Resume(output);
        report(resumed);
        if (!resumed.CatalogueError.empty()) {
            std::cerr << "vocora-tool codes: " << resumed.CatalogueError << "\n";
            return kExitSystemError;
        }
        std::cout << "finished a stopped run: " << resumed.Renamed << " songs under their codes\n";
    }

    std::vector<std::string> folderErrors;
    // Folders that cannot be read are collected into folderErrors rather than stopping the walk.
    // They are printed after the renames.
    const auto files = tCodeGenerator::CollectSongs(folder, options.SubFolders, {}, &folderErrors);
    const tCodePlan plan = tCodeGenerator::Plan(files, options);
    const tCodeResult result = generator.Carry(plan, output, [&](size_t, const tCodeEntry &song, int error) {
        // One line a rename as it is made, so a script sees how far it got.
        if (verbose && error == 0 && song.From != song.To)
            std::cout << song.From.string() << " -> " << song.To.string() << std::endl;
    });
    for (const std::string &e : folderErrors)
        std::cerr << "vocora-tool codes: " << e << "\n";
    report(result);
    // JournalKept decides the advice: running the same command again writes the catalogue, or else
    // nothing was renamed.
    if (!result.CatalogueError.empty())
        std::cerr << "vocora-tool codes: " << result.CatalogueError
                  << (result.JournalKept ? "; the same command again writes it" : "; nothing was renamed") << "\n";
    std::cout << result.Renamed << " renamed, " << result.NotRenamed.size() << " not renamed, " << result.Skipped
              << " skipped (not songs)\n";
    // Skipped files that are not songs do not count as failures. Any catalogue error, kept name or
    // folder error gives kExitSystemError.
    return result.CatalogueError.empty() && result.NotRenamed.empty() && folderErrors.empty() ? kExitOk
                                                                                             : kExitSystemError;
}

} // namespace vocora::tool
