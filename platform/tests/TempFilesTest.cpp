/*
 * Tests the temporary-file helpers, each test under a fresh private TMPDIR. OurTempFolder and
 * OwnTempFilePrefix must make or accept only a 0700 folder owned by the user, and must refuse a
 * link, a file, an open folder or another user's. RemoveStaleTempFiles must remove files whose
 * lock belongs to an ended process, and keep those of running processes and files no lock names.
 * Forked children play the other processes. A caught signal must remove the files registered with
 * RemoveOnSignal and still end the process by that signal.
 */
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own as $TMPDIR.
struct TempFilesTest : testing::Test {
    // The pid in the name keeps concurrent test runs out of each other's folders.
    fs::path tmp = fs::temp_directory_path() / ("vocora-tempfiles-" + std::to_string(::getpid()));
    std::string savedTmpdir;
    // The folder the code under test should use: vocora-<uid> inside TMPDIR.
    fs::path ours = tmp / ("vocora-" + std::to_string(::getuid()));

    void SetUp() override
    {
        // Removed first so that leftovers from an earlier run cannot change the result.
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        // The old value is saved for TearDown; the setenv below points every temp-folder lookup at
        // tmp.
        if (const char *t = std::getenv("TMPDIR"))
            savedTmpdir = t;
        ::setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override
    {
        // An empty saved value stands for an unset or empty TMPDIR, which is restored as unset.
        if (savedTmpdir.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTmpdir.c_str(), 1);
        fs::remove_all(tmp);
    }

    std::vector<std::string> Names(const fs::path &folder) const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Sorted so that results do not depend on directory iteration order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A child process that makes a temporary file of its own and waits: it says
// so through a pipe. Answers its pid and the file.
struct tOwner {
    pid_t Pid = -1;
    fs::path File;
};

// The child calls OwnTempFilePrefix itself, so the file carries its own pid's prefix and lock,
// then pauses until it is killed. The parent blocks in read until the child has written the path,
// so the file exists when this returns.
tOwner StartOwner(const std::string &name)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        int error = 0;
        const fs::path file = OwnTempFilePrefix(error).string() + name;
        std::ofstream(file) << "media";
        const std::string said = file.string();
        [[maybe_unused]] auto n = ::write(pipeFds[1], said.data(), said.size());
        ::close(pipeFds[1]);
        ::pause();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char said[4096];
    const ssize_t n = ::read(pipeFds[0], said, sizeof said);
    ::close(pipeFds[0]);
    // When read gets nothing, the returned path is empty and the caller's exists checks fail.
    return {pid, n > 0 ? fs::path(std::string(said, size_t(n))) : fs::path()};
}

// SIGKILL cannot be caught, so the child leaves its files behind; waitpid reaps it so that no
// zombie keeps its pid looking alive.
void Kill(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

TEST_F(TempFilesTest, OurFolderIsPrivateAndOneThatIsNotOursIsRefused)
{
    struct Case {
        const char *What;
        // Builds the case's state at ours; tmp is there for a link target outside it.
        void (*Make)(const fs::path &ours, const fs::path &tmp);
        int Error;
    } cases[] = {
        {"missing", [](const fs::path &, const fs::path &) {}, 0},
        {"ours, open to others", [](const fs::path &o, const fs::path &) { fs::create_directory(o);
                                                                            fs::permissions(o, fs::perms(0777)); },
         EPERM},
        {"a link to a folder", [](const fs::path &o, const fs::path &t) { fs::create_directory(t / "elsewhere");
                                                                          fs::create_directory_symlink(t / "elsewhere", o); },
         EPERM},
        {"a file", [](const fs::path &o, const fs::path &) { std::ofstream(o) << "x"; }, EPERM},
        {"another user's", [](const fs::path &o, const fs::path &) { fs::create_directory(o);
                                                                      [[maybe_unused]] int r = ::chown(o.c_str(), 4242, 4242); },
         EPERM},
    };
    for (const auto &c : cases) {
        // Each case starts with no folder at ours.
        fs::remove_all(ours);
        c.Make(ours, tmp);
        struct stat st {};
        if (std::string(c.What) == "another user's" && (::lstat(ours.c_str(), &st) != 0 || st.st_uid != 4242))
            continue; // only root can give a folder away; CI runs as root
        fs::path folder;
        // On refusal the folder stays empty, and OwnTempFilePrefix must give an empty prefix with
        // the same error.
        EXPECT_EQ(OurTempFolder(folder), c.Error) << c.What;
        EXPECT_EQ(folder, c.Error ? fs::path() : ours) << c.What;
        int error = 0;
        EXPECT_EQ(OwnTempFilePrefix(error).empty(), c.Error != 0) << c.What;
        EXPECT_EQ(error, c.Error) << c.What;
        if (c.Error == 0) {
            ASSERT_EQ(::lstat(ours.c_str(), &st), 0) << c.What;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.What;
            // Exactly 0700, so a newly made folder is private whatever the umask.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.What;
            EXPECT_EQ(st.st_uid, ::getuid()) << c.What;
        } else if (fs::is_directory(tmp / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(tmp / "elsewhere")) << "nothing is made through the link";
        }
        fs::remove_all(tmp / "elsewhere");
    }
}

// The sweep at a start removes what ended processes left and keeps what
// running ones use, whatever became of their pids.
TEST_F(TempFilesTest, TheSweepRemovesOnlyWhatEndedProcessesLeft)
{
    const tOwner running = StartOwner("running.ogg");
    const tOwner killed = StartOwner("killed.ogg");
    ASSERT_TRUE(fs::exists(running.File));
    ASSERT_TRUE(fs::exists(killed.File));
    ASSERT_EQ(running.File.parent_path(), ours);
    Kill(killed.Pid);
    // A lock left by an ended process that carries a pid in use now (ours).
    const std::string reused = std::to_string(::getpid()) + "-0badf00d";
    // This lock names our own live pid, yet it and its file must go, so a live pid alone keeps
    // nothing.
    std::ofstream(ours / (reused + ".lock"));
    std::ofstream(ours / (reused + "~reused.ogg")) << "media";
    // Not of our making: no lock names it.
    std::ofstream(ours / "notes.txt") << "keep";

    RemoveStaleTempFiles();
    const std::vector<std::string> left = Names(ours);
    EXPECT_TRUE(fs::exists(running.File)) << "a running process's file is kept";
    EXPECT_FALSE(fs::exists(killed.File)) << "a killed process's file goes";
    EXPECT_FALSE(fs::exists(ours / (reused + "~reused.ogg"))) << "a reused pid keeps nothing alive";
    EXPECT_TRUE(fs::exists(ours / "notes.txt"));
    EXPECT_EQ(left.size(), 3u) << "the running owner's lock and file, and the foreign file";

    // Once the last owner is killed, its lock and file go too, leaving only the file no lock
    // named.
    Kill(running.Pid);
    RemoveStaleTempFiles();
    EXPECT_EQ(Names(ours), std::vector<std::string>{"notes.txt"});
}

// SIGINT, SIGTERM and SIGHUP take the registered files along and still end
// the process with that signal; a signal the process was told to ignore
// (nohup) stays ignored.
TEST_F(TempFilesTest, ASignalRemovesTheRegisteredFilesAndEndsTheProcessAsUsual)
{
    // IgnoredBefore sets SIG_IGN before SetUpTempFiles, as a start under nohup would.
    struct Case {
        int Signal;
        bool IgnoredBefore;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const auto &c : cases) {
        const fs::path registered = tmp / "registered.tmp", forgotten = tmp / "forgotten.tmp";
        std::ofstream(registered) << "x";
        std::ofstream(forgotten) << "x";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The order matters: SetUpTempFiles first, then registration, then ForgetOnSignal takes
        // forgotten back off the list.
        if (child == 0) {
            ::signal(c.Signal, c.IgnoredBefore ? SIG_IGN : SIG_DFL);
            SetUpTempFiles();
            RemoveOnSignal(registered);
            RemoveOnSignal(forgotten);
            ForgetOnSignal(forgotten);
            ::raise(c.Signal);
            ::_exit(7);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit status 7 reaches the parent only if the raised signal did not end the child, that
        // is when it stayed ignored.
        if (c.IgnoredBefore) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << c.Signal;
            EXPECT_TRUE(fs::exists(registered)) << c.Signal;
        } else {
            // The handler must end the child by the same signal, so the parent sees the signal as
            // the cause of death.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << c.Signal;
            EXPECT_FALSE(fs::exists(registered)) << c.Signal;
        }
        EXPECT_TRUE(fs::exists(forgotten)) << c.Signal;
        // Both are removed so that the next case starts without them.
        fs::remove(registered);
        fs::remove(forgotten);
    }
}
