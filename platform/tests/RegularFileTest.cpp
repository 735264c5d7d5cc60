/*
 * Tests tRegularFile::Open and ReadRegularFile. Only regular files open; a missing path, a folder,
 * a FIFO or a device each give their own error and leave the file closed with size 0. Each open
 * runs under a deadline, so one that blocks fails the test instead of hanging it.
 */
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"

#include "testsupport/Deadline.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <sys/stat.h>

using namespace vocora;

TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaits)
{
    test::tTempDir dir;
    std::ofstream(dir / "song.lrc", std::ios::binary) << "[00:01]la";
    // A FIFO with no writer would block an ordinary read-only open, so this case shows that Open
    // returns at once.
    ASSERT_EQ(::mkfifo((dir / "fifo.lrc").c_str(), 0600), 0);
    const struct {
        std::filesystem::path Path;
        int Error;
        int64_t Size;
    } cases[] = {
        {dir / "song.lrc", 0, 9},
        {dir / "missing.lrc", ENOENT, 0},
        {dir.Path, EISDIR, 0},
        {dir / "fifo.lrc", kErrorNotRegularFile, 0},
        {"/dev/null", kErrorNotRegularFile, 0},
    };
    for (const auto &c : cases) {
        // The error, size and open state are packed into one string, so a single comparison checks
        // all three and an empty answer means the deadline ran out.
        const auto answer = test::RunWithDeadline([&] {
            tRegularFile file;
            const int error = file.Open(c.Path);
            return std::to_string(error) + " " + std::to_string(file.Size()) + " " + (file.IsOpen() ? "open" : "closed");
        });
        ASSERT_TRUE(answer) << c.Path << " blocked";
        EXPECT_EQ(*answer, std::to_string(c.Error) + " " + std::to_string(c.Size) + " " + (c.Error ? "closed" : "open"))
            << c.Path;
    }
    EXPECT_EQ(SystemErrorText(kErrorNotRegularFile), "not a regular file");
}

TEST(RegularFile, ReadsAWholeFileWithinItsLimit)
{
    test::tTempDir dir;
    std::ofstream(dir / "list.vpl", std::ios::binary) << std::string(100, 'x');
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(dir / "list.vpl", 100, bytes), 0);
    EXPECT_EQ(bytes, std::string(100, 'x'));
    // A limit one byte under the file's size fails with EFBIG and leaves the output empty rather
    // than holding part of the file.
    EXPECT_EQ(ReadRegularFile(dir / "list.vpl", 99, bytes), EFBIG);
    EXPECT_TRUE(bytes.empty());
    std::vector<uint8_t> none;
    // The vector overload is refused by file type as well.
    EXPECT_EQ(ReadRegularFile("/dev/zero", 100, none), kErrorNotRegularFile);
}
