// vocora ended by a signal while it plays a song with embedded media takes
// the media copy along, and its exit status still tells the signal.
#include "document/VocoraData.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

TEST(PlayFromTheCommandLine, ASignalTakesTheMediaCopyAlong)
{
    // Two scratch folders: dir holds the song, the WAV and the child's config and data homes,
    // while tmp becomes the child's TMPDIR so its media copy lands where only this test looks.
    tTempDir dir, tmp;
    mci::fixtures::WriteWav(dir / "tone.wav", 2.0);
    tVocoraData song;
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((dir / "tone.wav").string());
    ASSERT_EQ(song.SaveToFile(dir / "song.vrd"), 0);
    // The per-user folder under tmp where the media copy is expected; the test waits for a .wav to
    // appear there, then requires the folder to be empty after the signal.
    const fs::path ours = tmp / ("vocora-" + std::to_string(::getuid()));

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.Path.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Ignored dispositions survive exec, so each of the three signals is set back to
            // default before the program starts.
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                ::signal(s, SIG_DFL);
            const std::string songPath = (dir / "song.vrd").string();
            ::execl(VOCORA_PROGRAM, VOCORA_PROGRAM, songPath.c_str(), "/PLAY", nullptr);
            ::_exit(127);
        }
        // The song is loaded (its media copied out) before the requester
        // asks for the medium, and waits there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool copied = false;
        // Polls every 20 ms for up to 30 s; the error_code overload keeps the iterator from
        // throwing while the folder does not exist yet.
        while (!copied && std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            for (const auto &entry : fs::directory_iterator(ours, ec))
                copied = copied || entry.path().extension() == ".wav";
            if (!copied)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, copied ? signal : SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(copied) << signal << ": the media copy is made in our folder";
        // The exit status must report death by that same signal, not a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(fs::is_empty(ours)) << signal;
    }
}
