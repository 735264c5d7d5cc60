/*
 * Checks that tAtomicFile changes the target only when Commit succeeds. Until then the target
 * keeps its old bytes, and nothing is left beside it when the writer is destroyed, fails or is
 * killed. Write and WriteAt stage the bytes; Open returns an errno value, and Commit returns 0 or
 * the error of a write that failed. Links are followed to the real file, devices and FIFOs get the
 * finished bytes written into them, and targets that may not be written are refused at Open with
 * the error CheckWriteTarget gives. Each test uses its own per-process folder, removed at
 * TearDown.
 */
#include "platform/AtomicFile.h"
#include "platform/WriteTarget.h"
#include "testsupport/TargetFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct AtomicFileTest : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vocora-atomic-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Counts the entries in the test folder; after a save it must equal the number of files the
    // test made, so a leftover temporary file would show up here.
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};
} // namespace

TEST_F(AtomicFileTest, CommitReplacesTheTargetWithEverythingWritten)
{
    const fs::path target = dir / "song.vrd";
    std::ofstream(target) << "old contents";
    tAtomicFile f;
    ASSERT_EQ(f.Open(target), 0);
    std::string big(200000, 'x');
    ASSERT_TRUE(f.Write("HEAD", 4));
    ASSERT_TRUE(f.Write(big.data(), big.size()));
    // WriteAt patches bytes already written without moving the position, so after 4 + 200000 bytes
    // it still reports 200004.
    ASSERT_TRUE(f.WriteAt(0, "head", 4));
    EXPECT_EQ(f.Position(), 200004);
    EXPECT_EQ(ReadAll(target), "old contents") << "the target changes only at Commit";
    ASSERT_EQ(f.Commit(), 0);
    EXPECT_EQ(ReadAll(target), "head" + big);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, AbortLeavesTheTargetAndNoTemporaryFile)
{
    const fs::path target = dir / "song.vrd";
    std::ofstream(target) << "keep me";
    {
        tAtomicFile f;
        ASSERT_EQ(f.Open(target), 0);
        f.Write("partial", 7);
    } // destroyed without Commit
    EXPECT_EQ(ReadAll(target), "keep me");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, AWriteErrorFailsTheCommitAndKeepsTheOldFile)
{
    const fs::path target = dir / "song.vrd";
    std::ofstream(target) << "the user's song";
    // A real write error: the file size limit of the process (in a child).
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's 100000-byte file-size limit makes the 300000-byte write fail for real.
        // SIGXFSZ is ignored so the write returns EFBIG instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tAtomicFile f;
        if (f.Open(target) != 0)
            ::_exit(2);
        std::string big(300000, 'y');
        const bool wrote = f.Write(big.data(), big.size());
        // The exit code carries the result: 0 only if Write failed and Commit reported EFBIG, 1
        // otherwise, 2 if Open failed; _exit keeps the child from running the parent's teardown.
        const int commit = f.Commit();
        ::_exit(!wrote && commit == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(target), "the user's song");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, OpenInAMissingFolderReportsTheSystemError)
{
    tAtomicFile f;
    // Open reports the errno of the failing call, here ENOENT for the missing folder.
    EXPECT_EQ(f.Open(dir / "no-such-folder" / "x.vrd"), ENOENT);
}

// Committing through a symbolic link puts the new contents into the file it points to and leaves
// the link in place.
TEST_F(AtomicFileTest, ALinkStaysALinkToTheNewContents)
{
    const fs::path real = dir / "real.vrd";
    const fs::path link = dir / "link.vrd";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    tAtomicFile f;
    ASSERT_EQ(f.Open(link), 0);
    f.Write("new", 3);
    ASSERT_EQ(f.Commit(), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "new");
}

// What may not be written is refused at Open and left exactly as it was.
TEST_F(AtomicFileTest, TargetsThatMayNotBeWrittenAreRefusedUntouched)
{
    const fs::path readOnly = dir / "read-only.vrd";
    std::ofstream(readOnly) << "keep";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path folder = dir / "folder.vrd";
    fs::create_directory(folder);
    const fs::path socket = dir / "socket.vrd";
    // A bound Unix socket leaves a socket node on disk to use as a target.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const fs::path linkToReadOnly = dir / "link.vrd";
    fs::create_symlink(readOnly, linkToReadOnly);

    const struct {
        fs::path Target;
        int Error;
    } cases[] = {{readOnly, EACCES}, {linkToReadOnly, EACCES}, {folder, EISDIR}, {socket, ENOTSUP}};
    for (const auto &c : cases) {
        tAtomicFile f;
        EXPECT_EQ(f.Open(c.Target), c.Error) << c.Target;
        EXPECT_FALSE(f.Write("x", 1)) << c.Target;
        EXPECT_NE(f.Commit(), 0) << c.Target;
        EXPECT_EQ(CheckWriteTarget(c.Target), c.Error) << c.Target;
    }
    ::close(s);
    EXPECT_EQ(ReadAll(readOnly), "keep");
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
    EXPECT_TRUE(fs::is_socket(socket));
    // The four entries are the read-only file, the folder, the socket and the link.
    EXPECT_EQ(FilesInDir(), 4u) << "no temporary file beside them";
}

// A device or a FIFO gets the finished bytes (headers patched at the end
// included) and stays what it was; a write that fails there reaches Commit.
TEST_F(AtomicFileTest, DevicesAndFifosAreWrittenIntoNotReplaced)
{
    const fs::path fifo = dir / "pipe";
    const std::string big(300000, 'z');
    {
        tFifoReader reader(fifo);
        tAtomicFile f;
        ASSERT_EQ(f.Open(fifo), 0);
        ASSERT_TRUE(f.Write("HEAD", 4));
        ASSERT_TRUE(f.Write(big.data(), big.size()));
        // A pipe cannot be rewritten, so the patch is only possible if the bytes are held until
        // Commit; the reader must see "head", not "HEAD".
        ASSERT_TRUE(f.WriteAt(0, "head", 4));
        EXPECT_EQ(f.Commit(), 0);
        EXPECT_EQ(reader.Finish(), "head" + big);
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    {
        // An abandoned write puts nothing into the pipe.
        tFifoReader reader(fifo);
        {
            tAtomicFile f;
            ASSERT_EQ(f.Open(fifo), 0);
            f.Write("partial", 7);
        }
        EXPECT_EQ(reader.Finish(), "");
    }
    EXPECT_EQ(FilesInDir(), 1u);

    // A write to the "null" node succeeds and Commit returns 0, while the "full" node below fails
    // with ENOSPC, which Commit reports; both nodes stay character devices.
    const fs::path null = DeviceNode(dir, "null", 3);
    tAtomicFile toNull;
    ASSERT_EQ(toNull.Open(null), 0);
    toNull.Write("x", 1);
    EXPECT_EQ(toNull.Commit(), 0);
    EXPECT_TRUE(fs::is_character_file(null));

    const fs::path full = DeviceNode(dir, "full", 7);
    tAtomicFile toFull;
    ASSERT_EQ(toFull.Open(full), 0);
    toFull.Write("x", 1);
    EXPECT_EQ(toFull.Commit(), ENOSPC);
    EXPECT_TRUE(fs::is_character_file(full));
}

// A save cut short by any signal, SIGKILL included, leaves the old file and
// nothing beside it: the new file has no name until Commit.
TEST_F(AtomicFileTest, ASaveKilledMidwayLeavesNothingBesideTheTarget)
{
    const fs::path target = dir / "song.vrd";
    std::ofstream(target) << "old contents";
    // Both an uncatchable signal and one with the default action are tried. The child resets
    // SIGTERM so it surely terminates, and it reaches _exit(3) only if Open or Write failed.
    for (const int signal : {SIGKILL, SIGTERM}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGTERM, SIG_DFL);
            tAtomicFile f;
            if (f.Open(target) == 0 && f.Write(std::string(300000, 'n').data(), 300000))
                ::raise(signal);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the signal itself rather than exited.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(ReadAll(target), "old contents") << signal;
        EXPECT_EQ(FilesInDir(), 1u) << signal;
    }
}
