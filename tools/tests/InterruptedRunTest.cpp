// A resave ended by a signal while its temporary files exist leaves nothing
// behind and the old song in place; one killed outright leaves its files to
// the next start, which removes them, while a running one's files are kept.
#include "document/VocoraData.h"
#include "testsupport/SongFileBuilder.h"
#include "testsupport/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

namespace {

constexpr size_t kMediaBytes = 8 << 20;

// Every name below `folder`, sorted.
std::vector<std::string> Tree(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

enum class tMoment {
    CopyingTheMediaOut, // the load writes the media copy
    WritingTheSong,     // the save reads the media copy into the new song
};

// Starts vocora-tool with `args` and $TMPDIR = `tmp`, as an interactive shell
// does (the signals at their default), and stops it at `moment`: the first
// time a file in `watched` is written (or read). Answers its pid, or -1 when
// it ended before.
pid_t StartAndStopAt(const std::vector<std::string> &args, const fs::path &tmp,
                     const std::vector<fs::path> &watched, tMoment moment)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    for (const fs::path &folder : watched)
        ::inotify_add_watch(watch, folder.c_str(), moment == tMoment::CopyingTheMediaOut ? IN_MODIFY : IN_ACCESS);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
        std::vector<char *> argv{const_cast<char *>(VOCORA_TOOL)};
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VOCORA_TOOL, argv.data());
        ::_exit(127);
    }
    // A file's event, not the folder's own (a sweep reads the folder).
    bool seen = false;
    pollfd ready{watch, POLLIN, 0};
    while (!seen && ::poll(&ready, 1, 20000) == 1) {
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            seen = seen || (event->len > 0 && !(event->mask & IN_ISDIR));
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::kill(pid, seen ? SIGSTOP : SIGKILL);
    ::close(watch);
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    return seen && WIFSTOPPED(status) ? pid : -1;
}

// A stopped child is not left behind by a failed check.
struct tChild {
    pid_t Pid;
    ~tChild()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }
};

} // namespace

TEST(InterruptedRun, NothingIsLeftAndTheOldSongStays)
{
    tTempDir songs, tmp;
    const fs::path ours = tmp / ("vocora-" + std::to_string(::getuid()));
    ::mkdir(ours.c_str(), 0700);
    std::ofstream(songs / "a.ogg", std::ios::binary) << std::string(kMediaBytes, 'O');
    tVocoraData song;
    song.SetSongName("Long Media");
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((songs / "a.ogg").string());
    ASSERT_EQ(song.SaveToFile(songs / "in.vrd"), 0);
    fs::remove(songs / "a.ogg");
    const std::string oldSong = "the old song";

    struct Case {
        int Signal;
        tMoment Moment;
    } cases[] = {
        {SIGTERM, tMoment::CopyingTheMediaOut}, {SIGTERM, tMoment::WritingTheSong},
        {SIGINT, tMoment::WritingTheSong},      {SIGHUP, tMoment::CopyingTheMediaOut},
        {SIGKILL, tMoment::CopyingTheMediaOut}, {SIGKILL, tMoment::WritingTheSong},
    };
    for (const auto &c : cases) {
        const std::string row = std::string(strsignal(c.Signal)) +
                                (c.Moment == tMoment::WritingTheSong ? " while writing" : " while copying");
        std::ofstream(songs / "out.vrd") << oldSong;
        const pid_t pid = StartAndStopAt({"resave", (songs / "in.vrd").string(), (songs / "out.vrd").string()},
                                         tmp.Path, {tmp.Path, ours}, c.Moment);
        ASSERT_GT(pid, 0) << row << ": the resave ended before it could be stopped";
        tChild child{pid};
        const std::vector<std::string> inUse = Tree(tmp.Path);
        ASSERT_GT(inUse.size(), 1u) << row << ": its media copy exists";

        // Another run's sweep keeps the files of a process that still runs.
        ASSERT_EQ(RunTool("info " + Quote(songs / "in.vrd"), "TMPDIR=" + Quote(tmp.Path) + " ").Exit, 0);
        EXPECT_EQ(Tree(tmp.Path), inUse) << row;

        ::kill(pid, c.Signal);
        ::kill(pid, SIGCONT);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        child.Pid = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << row << ": the exit status tells the signal";
        EXPECT_EQ(ReadFileBytes(songs / "out.vrd"), oldSong) << row;
        EXPECT_EQ(FolderNames(songs.Path), (std::vector<std::string>{"in.vrd", "out.vrd"}))
            << row << ": nothing beside the target";
        if (c.Signal == SIGKILL) {
            // Nothing can run at SIGKILL: the next start removes what it left.
            EXPECT_GT(Tree(tmp.Path).size(), 1u) << row;
            ASSERT_EQ(RunTool("info " + Quote(songs / "in.vrd"), "TMPDIR=" + Quote(tmp.Path) + " ").Exit, 0);
        }
        EXPECT_EQ(Tree(tmp.Path), std::vector<std::string>{ours.filename().string()}) << row;
    }
}

// A folder of our name that is not ours (here a link) is named in a warning
// and nothing is written through it.
TEST(InterruptedRun, ATempFolderThatIsNotOursIsNamedAndLeftAlone)
{
    tTempDir songs, tmp;
    const fs::path ours = tmp / ("vocora-" + std::to_string(::getuid()));
    fs::create_directory(tmp / "elsewhere");
    fs::create_directory_symlink(tmp / "elsewhere", ours);
    std::ofstream(songs / "a.ogg", std::ios::binary) << std::string(5000, 'O');
    tVocoraData song;
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((songs / "a.ogg").string());
    ASSERT_EQ(song.SaveToFile(songs / "in.vrd"), 0);

    const tRun run = RunTool("resave " + Quote(songs / "in.vrd") + " " + Quote(songs / "out.vrd"),
                             "TMPDIR=" + Quote(tmp.Path) + " ");
    EXPECT_NE(run.Out.find(ours.string() + ": is a symbolic link, not a folder of our own; temporary files can not "
                                            "be made there"),
              std::string::npos)
        << run.Out;
    EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
    EXPECT_TRUE(fs::is_symlink(ours));
}
