// A FIFO named where a file is expected: every reader answers at once, naming
// the cause, instead of waiting for a writer that never comes; the program
// itself starts and says so.
#include "document/GraphicsImporter.h"
#include "document/VocoraData.h"
#include "importers/KOKImporter.h"
#include "importers/LRCImporter.h"
#include "importers/MIDIImporter.h"
#include "platform/SystemInfo.h"
#include "playback/BatchKaraokeFile.h"
#include "services/CrashRecord.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "voicesuppressor/VoiceSuppression.h"

#include "testsupport/Deadline.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Read by StartAndWaitFor, which copies the test's own environment into the child's and drops only
// the two XDG variables it sets itself.
extern char **environ;

using namespace vocora;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first, because some cases name nested paths such as
// "Languages/deutsch.ini". A failed mkfifo is only recorded as a non-fatal expectation, and the
// path is returned either way.
fs::path MakeFifo(const fs::path &path)
{
    fs::create_directories(path.parent_path());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

// Lets the three importers, which share one signature, fit the case table. It imports into a
// throwaway song with empty progress and no form, then turns the result into the string that the
// cases compare.
std::string ImportText(tImportResult (*import)(const fs::path &, tVocoraData &, const tImportProgress &, tImportForm *),
                       const fs::path &file)
{
    tVocoraData song;
    return ImportErrorText(import(file, song, {}, nullptr));
}

// Collects what RemoveVoice reports through Error so that the case can compare it. The other two
// overrides answer fixed values.
class tSilentClient : public tVoiceRemClient {
public:
    // Texts are appended without a separator, so two reports would run together and fail the
    // comparison.
    std::string Errors;
    void Error(const std::string &text) override { Errors += text; }
    bool Progress(const tVoiceRemProgress &) override { return false; }
    bool DeletePartialOutput() override { return true; }
};

} // namespace

// Each reader gets a deadline. Opening a FIFO for reading without a writer blocks under POSIX, so
// a reader that opens it blindly fails the assertion instead of hanging the run.
TEST(NonRegularFiles, EveryReaderRefusesAFifoAtOnce)
{
    test::tTempDir dir;
    // A song that names a FIFO as its background loads without it.
    const fs::path background = MakeFifo(dir / "background.png");
    {
        tVocoraData song;
        song.BackgroundEnabled = 1;
        song.EmbedBackground = 0;
        song.BackgroundFileName.Set(background.string());
        ASSERT_EQ(song.SaveToFile(dir / "with-background.vrd"), 0);
    }
    // Reader only labels failures. File is relative to dir, and empty means the background FIFO
    // above. Read's string must equal Expected exactly.
    const struct {
        const char *Reader;
        fs::path File;
        std::function<std::string(const fs::path &)> Read;
        std::string Expected;
    } cases[] = {
        {"song", "song.vrd",
         [](const fs::path &f) {
             tVocoraData song;
             return SystemErrorText(song.LoadFromFile(f, true));
         },
         "not a regular file"},
        {"song record of the search", "found.vrd",
         [](const fs::path &f) {
             tSongRecord record;
             // The bool is put into words so that this case fits the string comparison.
             return std::string(QuickReadSongRecord(f, record) ? "read" : "refused");
         },
         "refused"},
        {"background named by a song", "",
         [&](const fs::path &) {
             tVocoraData song;
             const int result = song.LoadFromFile(dir / "with-background.vrd", true);
             // Load result and byte count are joined: "0, 0 bytes" means the load returned 0 and
             // BackgroundStream stayed empty.
             return std::to_string(result) + ", " + std::to_string(song.BackgroundStream.size()) + " bytes";
         },
         "0, 0 bytes"},
        {"picture", "picture.png",
         [](const fs::path &f) {
             tBitmap bitmap;
             std::string error;
             // The return value is ignored; only the error text is compared.
             LoadPictureFile(f, bitmap, tPixelFormat::pf24bit, &error);
             return error;
         },
         "not a regular file"},
        {"LRC import", "lyrics.lrc", [](const fs::path &f) { return ImportText(ImportLrcFile, f); },
         "File was not found or could not be opened: not a regular file"},
        {"KOK import", "lyrics.kok", [](const fs::path &f) { return ImportText(ImportKokFile, f); },
         "File was not found or could not be opened: not a regular file"},
        {"MIDI import", "song.kar", [](const fs::path &f) { return ImportText(ImportMidiFile, f); },
         "File was not found or could not be opened: not a regular file"},
        {"playlist", "list.vpl",
         [](const fs::path &f) {
             tBatchKaraokeFile playlist;
             return std::string(playlist.LoadPlaylist(f) ? "loaded" : playlist.LoadFailure);
         },
         "list.vpl: not a regular file"},
        {"language file", "Languages/deutsch.ini",
         [](const fs::path &f) {
             tTranslator translator;
             // Given the FIFO's folder and the name "deutsch", so that Languages/deutsch.ini is
             // the file LoadLanguage reaches.
             translator.Configure(f.parent_path(), "deutsch");
             return std::string(translator.LoadLanguage() ? "loaded" : translator.LoadFailure());
         },
         "deutsch.ini: not a regular file"},
        {"settings file", "config/Vocora.ini",
         [](const fs::path &f) {
             // Neither read nor written over.
             tSettingsStore store(f);
             store.WriteText("MiscSettings", "Language", "deutsch");
             // Flush returning false gives ", kept" after the read failure. The is_fifo check
             // after the call confirms the FIFO was not replaced.
             return store.ReadFailure() + (store.Flush() ? ", written" : ", kept");
         },
         (dir / "config/Vocora.ini").string() + ": not a regular file; it is left as it is, kept"},
        {"crash record", "crash.txt",
         [](const fs::path &f) { return std::string(TakeCrashRecord(f.string()) ? "a record" : "none"); }, "none"},
        {"wave of the voice suppressor", "vocals.wav",
         [&](const fs::path &f) {
             tSilentClient client;
             // Only the input is a FIFO; the output path in dir is an ordinary name.
             RemoveVoice(f.string(), (dir / "out.wav").string(), {}, client);
             return client.Errors;
         },
         "Error opening input file"},
    };
    for (const auto &c : cases) {
        // An empty File reuses the background FIFO made before the loop; every other case gets a
        // fresh FIFO.
        const fs::path file = c.File.empty() ? background : MakeFifo(dir.Path / c.File);
        const auto answer = test::RunWithDeadline([&] { return c.Read(file); });
        // The ASSERT ends the whole test at the first reader that has not answered in time.
        ASSERT_TRUE(answer.has_value()) << c.Reader << ": still waiting on the FIFO";
        EXPECT_EQ(*answer, c.Expected) << c.Reader;
        // Nothing was put in its place.
        EXPECT_TRUE(fs::is_fifo(file)) << c.Reader;
    }
}

#ifdef VOCORA_PROGRAM
namespace {

// Starts vocora with `arguments` and the settings of `home`, and answers what
// it wrote to its error output until `expected` appeared there or the
// deadline passed. The program is ended either way: its windows stay open.
std::string StartAndWaitFor(const std::vector<std::string> &arguments, const fs::path &home,
                            const std::string &expected)
{
    // The child's error output is redirected into out[1], and the parent reads it from out[0].
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    // The child drops its copy of the read end; only the parent reads.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("XDG_CONFIG_HOME=") && !std::string_view(*e).starts_with("XDG_DATA_HOME="))
            env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    // offscreen lets the program start without a display.
    env.push_back("QT_QPA_PLATFORM=offscreen");
    // posix_spawn wants non-const char pointers. They point into env and args, which must outlive
    // the spawn, and that is why `arguments` is copied.
    std::vector<char *> envp, argv{const_cast<char *>(VOCORA_PROGRAM)};
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, VOCORA_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return "not started";
    }
    std::string said;
    // One 20-second budget covers all reads: each poll waits only for what is left of it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find(expected) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        // Stops on timeout or on a poll error.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // 0 means the child's side of the pipe closed, and a negative value is a read error.
        if (n <= 0)
            break;
        said.append(buffer, static_cast<size_t>(n));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
    return said;
}

} // namespace

TEST(NonRegularFiles, TheProgramStartsAndSaysWhichFileItCannotRead)
{
    test::tTempDir dir;
    const fs::path song = MakeFifo(dir / "song.vrd");
    const std::string songMessage = "vocora: " + song.string() + ": not a regular file";
    // The song message carries the full path, so it is built from song.string().
    EXPECT_NE(StartAndWaitFor({song.string(), "/PLAY"}, dir.Path, songMessage).find(songMessage), std::string::npos);

    const fs::path playlist = MakeFifo(dir / "list.vpl");
    // The playlist message names only the file, unlike the song message.
    const std::string playlistMessage = "vocora: list.vpl: not a regular file";
    EXPECT_NE(StartAndWaitFor({playlist.string(), "/SHOW"}, dir.Path, playlistMessage).find(playlistMessage),
              std::string::npos);

    // The settings file (of a user who has none yet otherwise): the program
    // starts with the defaults and leaves it be.
    const fs::path home = dir / "home";
    // Placed where the program looks under XDG_CONFIG_HOME, which StartAndWaitFor points at
    // home/config.
    const fs::path settings = MakeFifo(home / "config" / "Morvane Software" / "Vocora.ini");
    const std::string settingsMessage = "vocora: " + settings.string() + ": not a regular file; it is left as it is";
    EXPECT_NE(StartAndWaitFor({}, home, settingsMessage).find(settingsMessage), std::string::npos);
    // Checked after the program has been killed, so the FIFO survived the whole run.
    EXPECT_TRUE(fs::is_fifo(settings));
}
#endif
