/*
 * Follows media embedded in a song file through its life. Saving copies the referenced file into
 * the song in chunks and reports progress, and loading writes it back out to a temporary copy
 * named by process and by load. That copy is deleted when the document is reset, is handed a new
 * copy, or is destroyed. The failure paths run in forked children whose file size limit turns
 * writes into EFBIG, and they expect the earlier song file unchanged byte for byte, with no
 * temporary file left over.
 */
#include "testsupport/SongFileBuilder.h"
#include "document/VocoraData.h"
#include "document/EmbeddedData.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;
using namespace vocora::test;
namespace fs = std::filesystem;

namespace {
// Writes mediaBytes to dir/mediaName, points a new document at it with embedding on, and saves it
// as song.vrd; an ASSERT here only leaves this helper, so a caller goes on after a failed save.
void SaveSongWithMedia(const tTempDir &dir, const std::string &mediaName, const std::string &mediaBytes)
{
    std::ofstream(dir / mediaName, std::ios::binary) << mediaBytes;
    tVocoraData doc;
    doc.MediaIsFile = doc.EmbedMedia = true;
    doc.MediaFileName.Set((dir / mediaName).string());
    ASSERT_EQ(doc.SaveToFile(dir / "song.vrd"), 0);
}
} // namespace

TEST(EmbeddedData, TwoLoadsInTheSameSecondGetTheirOwnTemporaryMedia)
{
    tTempDir dir;
    SaveSongWithMedia(dir, "track.mp3", "MP3 bytes");
    tVocoraData a, b;
    ASSERT_EQ(a.LoadFromFile(dir / "song.vrd", true), 0);
    ASSERT_EQ(b.LoadFromFile(dir / "song.vrd", true), 0);
    ASSERT_TRUE(a.HasTempMediaFile());
    ASSERT_TRUE(b.HasTempMediaFile());
    // Two loads back to back, usually within one second, must still get distinct files in the
    // shared temporary folder.
    EXPECT_NE(a.TempMediaFile, b.TempMediaFile);
    EXPECT_EQ(a.TempMediaFile.parent_path(), TempFolderForTests());
    // The tag of the process that made it, then "~".
    const std::string name = a.TempMediaFile.filename().string();
    EXPECT_TRUE(name.starts_with(std::to_string(::getpid()) + "-")) << name;
    // The first '~' or '.' in the name must be '~', so the process tag ends before the extension
    // starts.
    EXPECT_EQ(name[name.find_first_of("~.")], '~') << name;
    // The copy keeps the extension of the stored media name.
    EXPECT_EQ(a.TempMediaFile.extension(), ".mp3");
    EXPECT_EQ(ReadFileBytes(b.TempMediaFile), "MP3 bytes");
}

TEST(EmbeddedData, TheTemporaryMediaGoesWithResetReplacementAndTheDocument)
{
    tTempDir dir;
    SaveSongWithMedia(dir, "track.ogg", "OGG");
    fs::path first, second;
    {
        tVocoraData doc;
        ASSERT_EQ(doc.LoadFromFile(dir / "song.vrd", true), 0);
        first = doc.TempMediaFile;
        ASSERT_TRUE(fs::exists(first));
        // Reset deletes the copy from disk as well as forgetting it.
        doc.Reset();
        EXPECT_FALSE(fs::exists(first));
        EXPECT_FALSE(doc.HasTempMediaFile());

        ASSERT_EQ(doc.LoadFromFile(dir / "song.vrd", true), 0);
        first = doc.TempMediaFile;
        // CreateTempMediaFile makes a new file in the temporary folder; handing it to the document
        // makes the document responsible for deleting it.
        const fs::path other = CreateTempMediaFile("x.ogg");
        doc.SetTempMediaFile(other);
        EXPECT_FALSE(fs::exists(first)) << "a new temporary file replaces the old one";
        second = other;
    }
    EXPECT_FALSE(fs::exists(second)) << "freeing the document deletes its media copy";
}

TEST(EmbeddedData, TheStoredNameCanOnlyGiveAnExtension)
{
    struct Case {
        const char *Stored;
        const char *Extension;
    } cases[] = {
        {"C:\\Karaoke\\song.MP3", ".MP3"},
        {"/music/a.b/track", ""},
        {"C:\\x.y\\..\\..\\evil", ""},
        {"song.ogg/../../../etc/passwd", ""},
        {"noext", ""},
        {"trailing.", ""},
    };
    // Whatever the stored name holds, the copy lands directly in the temporary folder and keeps
    // only a plain final extension: a last dot inside a folder part, a climb with "..", or a
    // trailing dot gives none.
    for (const auto &c : cases) {
        const fs::path p = CreateTempMediaFile(c.Stored);
        ASSERT_FALSE(p.empty()) << c.Stored;
        EXPECT_EQ(p.parent_path(), TempFolderForTests()) << c.Stored;
        EXPECT_EQ(p.extension().string(), c.Extension) << c.Stored;
        // Removed by hand, since no document owns these copies.
        fs::remove(p);
    }
}

TEST(EmbeddedData, AMediaFileThatCanNotBeOpenedIsStoredEmpty)
{
    tTempDir dir;
    tVocoraData doc;
    doc.MediaIsFile = doc.EmbedMedia = true;
    doc.MediaFileName.Set((dir / "gone.wav").string());
    ASSERT_EQ(doc.SaveToFile(dir / "song.vrd"), 0);
    // The missing file is embedded as zero bytes, and the save still succeeds.
    EXPECT_EQ(doc.EmbeddedMediaSize, 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(dir / "song.vrd", true), 0);
    ASSERT_TRUE(loaded.HasTempMediaFile());
    // Loading still creates the copy; it is simply empty.
    EXPECT_EQ(fs::file_size(loaded.TempMediaFile), 0u);
}

TEST(EmbeddedData, CopiesReportProgressAfterEveryChunk)
{
    struct tRecorder : tEmbedProgress {
        std::vector<std::pair<int64_t, int64_t>> *Calls;
        // Records each progress call as a pair of bytes done and total.
        void Update(int64_t done, int64_t total) override { Calls->push_back({done, total}); }
    };
    std::vector<std::pair<int64_t, int64_t>> calls;
    int windows = 0;
    // The factory is called once for each progress window; its two arguments are ignored here.
    SetEmbedProgressFactory([&](bool, const std::string &) {
        ++windows;
        auto r = std::make_unique<tRecorder>();
        r->Calls = &calls;
        return r;
    });
    tTempDir dir;
    // Two full chunks and 100 bytes more mean three chunk writes and three updates, with done at
    // one chunk, two chunks, then the whole size.
    const int64_t size = 2 * kEmbedChunkSize + 100;
    SaveSongWithMedia(dir, "m.wav", std::string(size, 'w'));
    EXPECT_EQ(windows, 1) << "one progress window for the whole save";
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, static_cast<int64_t>(kEmbedChunkSize));
    EXPECT_EQ(calls[0].second, size);
    EXPECT_EQ(calls[2].first, size);

    tVocoraData plain;
    calls.clear();
    // A song without media never calls the factory, so the window count stays at 1.
    ASSERT_EQ(plain.SaveToFile(dir / "plain.vrd"), 0);
    EXPECT_EQ(windows, 1) << "a song without embedded data shows no window";
    // Resetting the factory keeps the recorder, which points at this test's local vector, out of
    // later tests.
    SetEmbedProgressFactory(nullptr);
}

TEST(EmbeddedData, AnInterruptedSaveLeavesTheOldFileByteIdentical)
{
    tTempDir dir;
    SaveSongWithMedia(dir, "small.wav", "small");
    const std::string before = ReadFileBytes(dir / "song.vrd");
    std::ofstream(dir / "big.wav", std::ios::binary) << std::string(400000, 'B');

    // The process's file size limit makes the write fail for real.
    const pid_t child = ::fork();
    // In the child, SIGXFSZ is ignored so that a write past the limit returns EFBIG instead of
    // killing the process; the 200,000-byte limit is half of the 400,000-byte media, so the save
    // fails midway, and exit 0 means SaveToFile answered EFBIG.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200000, 200000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tVocoraData doc;
        doc.MediaIsFile = doc.EmbedMedia = true;
        doc.MediaFileName.Set((dir / "big.wav").string());
        ::_exit(doc.SaveToFile(dir / "song.vrd") == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports the write error";
    // The old song, saved earlier with the small media, must be unchanged.
    EXPECT_EQ(ReadFileBytes(dir / "song.vrd"), before);
    size_t files = 0;
    for ([[maybe_unused]] auto &e : fs::directory_iterator(dir.Path))
        ++files;
    // The three entries are song.vrd, small.wav and big.wav.
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

TEST(EmbeddedData, SavingWhereNoFileCanBeCreatedAnswersTheSystemError)
{
    tTempDir dir;
    tVocoraData doc;
    // The answer is the system error from creating the file, here ENOENT for the missing folder.
    EXPECT_EQ(doc.SaveToFile(dir / "missing-folder" / "song.vrd"), ENOENT);
}

namespace {
// Runs `body` in a child process whose files may not grow past `limit` bytes
// (a write past it fails with EFBIG, as on a full disk); answers its exit code.
template <typename TBody>
int InChildWithFileLimit(rlim_t limit, TBody body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal answers -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// A temporary folder that takes no more bytes fails the load with the cause,
// and leaves no short copy that a resave would store in place of the media.
TEST(EmbeddedData, MediaThatCanNotBeCopiedOutFailsTheLoad)
{
    tTempDir dir;
    SaveSongWithMedia(dir, "big.ogg", std::string(300000, 'M'));
    const fs::path temp = dir / "tmp";
    fs::create_directory(temp);
    // Our own folder in it.
    const fs::path ours = temp / ("vocora-" + std::to_string(::getuid()));
    // The child's load must copy 300,000 bytes out under a 100,000-byte limit; exit codes 1, 2 and
    // 3 tell which check failed.
    const int exit = InChildWithFileLimit(100000, [&] {
        ::setenv("TMPDIR", temp.c_str(), 1);
        tVocoraData doc;
        const int rc = doc.LoadFromFile(dir / "song.vrd", true);
        if (rc != EFBIG)
            return 1;
        // MediaCopyFailedIn must name the per-user folder "vocora-" plus the user id under TMPDIR,
        // where the copy was attempted.
        if (doc.MediaCopyFailedIn != ours)
            return 2;
        return doc.HasTempMediaFile() ? 3 : 0;
    });
    EXPECT_EQ(exit, 0);
    // The child ended without its destructors: only its lock is left.
    for (const auto &entry : fs::directory_iterator(ours))
        EXPECT_EQ(entry.path().extension(), ".lock") << "no short copy is left behind";
}

// The song's own media, kept in its temporary copy, is written whole or the
// save fails; it is never stored empty in silence.
TEST(EmbeddedData, ASaveWithoutTheSongsOwnMediaCopyFailsAndKeepsTheFile)
{
    tTempDir dir;
    SaveSongWithMedia(dir, "track.ogg", "OGG bytes");
    const std::string before = ReadFileBytes(dir / "song.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "song.vrd", true), 0);
    // The save takes the song's own media from the temporary copy, so with the copy gone it
    // answers ENOENT and leaves the old file as it was.
    fs::remove(doc.TempMediaFile); // a cleaner of the temporary folder took it
    EXPECT_EQ(doc.SaveToFile(dir / "song.vrd"), ENOENT);
    EXPECT_EQ(ReadFileBytes(dir / "song.vrd"), before);
}
