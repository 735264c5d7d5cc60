/*
 * Tests the playlist reader and writer of tBatchKaraokeFile and the port-message helpers. The
 * playlist tests write files into a temporary folder, load them back, and check the flags, the
 * entries, the failure text and the count. The port test opens a pseudo-terminal pair, maps a port
 * name to its slave side, and reads from the master side what SendPortMessage wrote. It changes
 * the process-wide mapping held by tPortDevices and resets it before it ends.
 */
#include "playback/BatchKaraokeFile.h"
#include "playback/PortMessageIO.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

using namespace vocora;
namespace fs = std::filesystem;

namespace {
// The folder name includes the process id, so test processes running side by side each get their
// own folder. The folder and everything in it are removed when the object goes out of scope.
struct tTemp {
    fs::path Dir = fs::temp_directory_path() / ("vocora-playback-" + std::to_string(::getpid()));
    tTemp() { fs::create_directories(Dir); }
    ~tTemp() { fs::remove_all(Dir); }
};
// Reads in binary mode so that "\r\n" comes back byte for byte for the exact comparisons below.
std::string ReadAll(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(Playlist, RoundTripWithFlagsAndWindowsLineEnds)
{
    tTemp t;
    tBatchKaraokeFile list;
    list.Shuffle = true;
    list.Entries = {tBatchKaraokeFile::MakeEntry(true, "/songs/one.vrd"), tBatchKaraokeFile::MakeEntry(false, "/songs/two.vrd")};
    ASSERT_TRUE(list.SavePlaylist(t.Dir / "a.vpl"));
    // After the % sign, the first digit is Shuffle (1) and the second is SecondFlag (0). Each
    // entry line starts with its own flag digit, followed by its path.
    EXPECT_EQ(ReadAll(t.Dir / "a.vpl"), "Vocora Playlist File. %10\r\n1/songs/one.vrd\r\n0/songs/two.vrd\r\n");

    tBatchKaraokeFile again;
    ASSERT_TRUE(again.LoadPlaylist(t.Dir / "a.vpl"));
    EXPECT_TRUE(again.Shuffle);
    EXPECT_FALSE(again.SecondFlag);
    EXPECT_EQ(again.Entries, list.Entries);
    EXPECT_TRUE(tBatchKaraokeFile::AsksForMedia(again.Entries[0]));
    EXPECT_EQ(tBatchKaraokeFile::EntryPath(again.Entries[1]), "/songs/two.vrd");

    tBatchKaraokeFile empty;
    ASSERT_TRUE(empty.SavePlaylist(t.Dir / "e.vpl"));
    // An empty list still writes the header, with both flag digits 0.
    EXPECT_EQ(ReadAll(t.Dir / "e.vpl"), "Vocora Playlist File. %00\r\n");
}

TEST(Playlist, HeadersAndLineEndsAsAStringListReadsThem)
{
    tTemp t;
    // Loads is the expected return value of LoadPlaylist. Entries is the expected entry count
    // afterwards.
    struct Case {
        std::string Text;
        bool Loads, Shuffle, Second;
        size_t Entries;
    } cases[] = {
        {"Vocora Playlist File. %1", true, true, false, 0},
        {"Vocora Playlist File. %01\nA\rB\r\nC", true, false, true, 3},
        {"vocora playlist file. %11\r\n0x.vrd\r\n", false, false, false, 0},
        {"Vocora Playlist File.", false, false, false, 0},
        {"", false, false, false, 0},
    };
    // "%1" loads with only Shuffle set, so a missing second digit reads as false. "\n", "\r" and
    // "\r\n" each end a line, which gives three entries. The header must match case exactly. A
    // header without % fails, and so does an empty file.
    for (const auto &c : cases) {
        std::ofstream(t.Dir / "c.vpl", std::ios::binary | std::ios::trunc) << c.Text;
        tBatchKaraokeFile list;
        // Seeding a stale entry shows that a load replaces the entries, and that a failed load
        // leaves none.
        list.Entries = {"0stale"};
        EXPECT_EQ(list.LoadPlaylist(t.Dir / "c.vpl"), c.Loads) << c.Text;
        EXPECT_EQ(list.Entries.size(), c.Entries) << c.Text;
        if (c.Loads) {
            EXPECT_EQ(list.Shuffle, c.Shuffle) << c.Text;
            EXPECT_EQ(list.SecondFlag, c.Second) << c.Text;
        }
    }
    tBatchKaraokeFile list;
    // Both a file that does not exist and a directory make the load fail.
    EXPECT_FALSE(list.LoadPlaylist(t.Dir / "missing.vpl"));
    EXPECT_FALSE(list.LoadPlaylist(t.Dir));
}

TEST(Playlist, PastWhatAPlaylistHoldsIsRefusedNamingTheLimit)
{
    tTemp t;
    const std::string header = "Vocora Playlist File. %00\r\n";
    std::string songs;
    for (int i = 0; i < 100000; ++i)
        songs += "0/s.vrd\r\n";
    // A file far larger than any playlist is not read at all; lines (blank
    // ones too) are counted as they come, never all held first.
    std::ofstream(t.Dir / "large.vpl", std::ios::binary) << header;
    // The file is padded to (16 << 20) + 1 = 16,777,217 bytes, one byte past the 16 MB limit.
    fs::resize_file(t.Dir / "large.vpl", (16 << 20) + 1);
    // Exactly 100000 songs load. One more song fails. So do 200000 blank lines, because blank
    // lines count toward the limit. Each failure text begins with the file's name.
    const struct {
        const char *Name;
        std::string Text;
        std::string Failure;
    } cases[] = {
        {"full.vpl", header + songs, ""},
        {"long.vpl", header + songs + "0/one-more.vrd\r\n", "long.vpl: more than 100000 songs, the most a playlist may hold"},
        {"blank.vpl", header + std::string(200000, '\n'), "blank.vpl: more than 100000 songs, the most a playlist may hold"},
        {"large.vpl", "", "large.vpl: larger than 16 MB, the most a playlist may hold"},
    };
    for (const auto &c : cases) {
        // large.vpl has empty Text, so it is not rewritten and keeps its padded size.
        if (!c.Text.empty())
            std::ofstream(t.Dir / c.Name, std::ios::binary) << c.Text;
        tBatchKaraokeFile list;
        EXPECT_EQ(list.LoadPlaylist(t.Dir / c.Name), c.Failure.empty()) << c.Name;
        EXPECT_EQ(list.LoadFailure, c.Failure) << c.Name;
        // After any failed load, Count() is 0.
        EXPECT_EQ(list.Count(), c.Failure.empty() ? 100000 : 0) << c.Name;
    }
}

TEST(PortMessages, HexTextToBytesAndBack)
{
    // "414" has an odd trailing digit, which is dropped, so only 0x41 = 65 comes out.
    EXPECT_EQ(DecodeHexMessage("0a0d"), (std::vector<uint8_t>{10, 13}));
    EXPECT_EQ(DecodeHexMessage("414"), (std::vector<uint8_t>{65}));
    EXPECT_TRUE(DecodeHexMessage("").empty());
    EXPECT_EQ(HexPairToByte('f', 'F'), 255);
    // 'G' counts as -1, so the high nibble gives -1 * 16 + 0 = -16, which is 240 as uint8_t.
    EXPECT_EQ(HexPairToByte('G', '0'), static_cast<uint8_t>(-16)) << "a digit outside the set counts as -1";
    // Encoding writes uppercase hex and always appends CR LF (0A0D), even for empty text.
    EXPECT_EQ(EncodeMessageText("AB"), "41420A0D");
    EXPECT_EQ(EncodeMessageText(""), "0A0D");
    // Upper- and lowercase hex digits are both accepted. An odd length is reported separately from
    // non-hex characters.
    EXPECT_EQ(CheckHexMessage("0F0a"), tHexCheck::Ok);
    EXPECT_EQ(CheckHexMessage("0G"), tHexCheck::NotHex);
    EXPECT_EQ(CheckHexMessage("0F0"), tHexCheck::OddLength);
}

TEST(PortMessages, TheBytesArriveOnAPseudoTerminalInOneWrite)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    // The line's own settings are left alone by the writer: make it a raw line
    // as a serial port for a device would be.
    const int configure = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    // cfmakeraw turns off output processing, so a "\n" written to the line is not turned into
    // "\r\n" and the bytes read below match the message exactly.
    termios raw{};
    ::tcgetattr(configure, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(configure, TCSANOW, &raw);
    tPortDevices::Instance().MapPort("COM2", slave);

    // "48690a0d" decodes to 'H', 'i', LF, CR.
    EXPECT_TRUE(SendPortMessage("COM2", "48690a0d"));
    pollfd p{master, POLLIN, 0};
    // Waits at most 1000 ms for the bytes to become readable.
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    char got[16] = {};
    const ssize_t n = ::read(master, got, sizeof got);
    ASSERT_EQ(n, 4) << "all bytes in one piece";
    EXPECT_EQ(std::string(got, 4), "Hi\n\r");

    EXPECT_TRUE(SendPortMessage("COM2", "")) << "an empty message is a success";
    // Unmapped names and raw device paths are refused. A mapped path that cannot be opened also
    // fails.
    EXPECT_FALSE(SendPortMessage("COM5", "00")) << "not one of the ports";
    EXPECT_FALSE(SendPortMessage("/dev/null", "00")) << "a device path is not a port name";
    tPortDevices::Instance().MapPort("COM3", "/nonexistent/tty");
    EXPECT_FALSE(SendPortMessage("COM3", "00"));
    // Clears the mapping so that later tests see the default port devices.
    tPortDevices::Instance().ResetMapping();
    ::close(configure);
    ::close(master);
}
