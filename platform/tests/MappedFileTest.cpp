/*
 * Tests tMappedFile. Opening maps a file's bytes. A moved-to object keeps them while the
 * moved-from one answers none. Opening again replaces the mapping, and an empty file opens with no
 * bytes. Every refusal gives an error code and leaves no bytes behind.
 */
#include "platform/MappedFile.h"
#include "platform/SystemInfo.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

using namespace vocora;

TEST(MappedFile, MapsTheWholeFileAndOutlivesAMove)
{
    test::tTempDir dir;
    // The explicit length of 23 keeps the embedded zero bytes, which a C string would end at.
    const std::string bytes("MThd\0\0\0\x06 and the rest\xFF", 23);
    std::ofstream(dir / "song.kar", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.kar", std::ios::binary).flush();

    tMappedFile file;
    ASSERT_EQ(file.Open(dir / "song.kar", 1 << 20), 0);
    tMappedFile moved = std::move(file);
    EXPECT_EQ(moved.Bytes(), bytes);
    EXPECT_TRUE(file.Bytes().empty());

    // Reopening the same object succeeds on a zero-length file and drops the earlier bytes.
    EXPECT_EQ(moved.Open(dir / "empty.kar", 1 << 20), 0);
    EXPECT_TRUE(moved.Bytes().empty());
}

TEST(MappedFile, RefusesWhatIsNotAReadableFileWithinTheLimit)
{
    test::tTempDir dir;
    std::ofstream(dir / "big.kar", std::ios::binary) << std::string(100, 'x');
    const struct {
        std::filesystem::path Path;
        int Error;
    } cases[] = {{dir / "missing.kar", ENOENT}, {dir.Path, EISDIR}, {"/dev/null", kErrorNotRegularFile}, {dir / "big.kar", EFBIG}};
    for (const auto &c : cases) {
        tMappedFile file;
        EXPECT_EQ(file.Open(c.Path, 99), c.Error) << c.Path;
        EXPECT_TRUE(file.Bytes().empty()) << c.Path;
    }
}
