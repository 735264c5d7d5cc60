// The code generator renames songs and writes their catalogue; whatever
// happens, every file the folder held is still there with its bytes.

#include "finder/CodeGenerator.h"
#include "document/VocoraData.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace vocora {
namespace {

using test::ReadFileBytes;
using test::tTempDir;
using test::WriteSong;

// Every file below `root`: its contents, counted.
std::multiset<std::string> Contents(const std::filesystem::path &root)
{
    // Holding contents in a multiset lets a check confirm that renames kept every file's bytes
    // whatever the files are called now; two identical files count twice.
    std::multiset<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out.insert(ReadFileBytes(e.path()));
    return out;
}

// Only the names directly inside `folder`, subfolders included as names.
std::set<std::string> Names(const std::filesystem::path &folder)
{
    std::set<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

// A run over `folder` whose catalogue goes to a folder of its own.
tCodeResult Generate(const std::filesystem::path &folder, const tCodeOptions &options)
{
    // Static, so every call in the program shares one catalogue folder and one catalogue path,
    // kept apart from the songs being coded.
    static tTempDir catalogues;
    const tCodeGenerator generator;
    const tCodeResult result = generator.Carry(
        tCodeGenerator::Plan(tCodeGenerator::CollectSongs(folder, options.SubFolders, {}, nullptr), options),
        catalogues / "list.csv");
    // Every run through this helper is expected to write its catalogue without an error text.
    EXPECT_EQ(result.CatalogueError, "");
    return result;
}

// The names in the first column of a catalogue.
std::vector<std::string> CatalogueNames(const std::filesystem::path &catalogue)
{
    std::vector<std::string> out;
    // Each line is taken to start with a quote; the name is what lies between it and the next
    // quote, so "\"K002\",\"Song 0\"" gives K002.
    std::istringstream in(ReadFileBytes(catalogue));
    for (std::string line; std::getline(in, line);)
        out.push_back(line.substr(1, line.find('"', 1) - 1));
    return out;
}

// The song files of a folder, by name without ".vrd".
std::set<std::string> SongNames(const std::filesystem::path &folder)
{
    std::set<std::string> out;
    for (const std::string &name : Names(folder))
        if (name.ends_with(".vrd"))
            out.insert(name.substr(0, name.size() - 4));
    return out;
}

// Thrown from a progress callback to break Carry off after a chosen number of renames.
struct tStopped {};

// 57 songs give three-digit codes, K001 to K057; names change and the multiset of contents does
// not.
TEST(CodeGenerator, FiftySevenSongsBecomeK001ToK057AndKeepTheirBytes)
{
    tTempDir dir;
    for (int i = 0; i < 57; ++i)
        WriteSong(dir / ("song " + std::to_string(i) + ".vrd"),
                  {.Name = "Song " + std::to_string(i), .Artist = "Artist", .MediaFile = "C:\\music\\track.mp3"});
    const auto before = Contents(dir.Path);

    const tCodeResult result = Generate(dir.Path, {.Prefix = "K", .StartNumber = 1});
    EXPECT_EQ(result.Renamed, 57);
    EXPECT_TRUE(result.NotRenamed.empty());
    std::set<std::string> expected;
    for (int i = 1; i <= 57; ++i)
        expected.insert("K" + tCodeGenerator::Code(i, 3) + ".vrd");
    EXPECT_EQ(Names(dir.Path), expected);
    EXPECT_EQ(Contents(dir.Path), before);
    ASSERT_EQ(result.Lines.size(), 57u);
    // Files go in name order: "song 0", "song 1", "song 10", ...
    EXPECT_EQ(result.Lines[0], R"("K001","Song 0","Artist","MEDIA File: .mp3")");
    EXPECT_EQ(result.Lines[2], R"("K003","Song 10","Artist","MEDIA File: .mp3")");
}

TEST(CodeGenerator, ATakenNameOrAForeignFileLeavesFilesUnderTheirOldNames)
{
    tTempDir dir;
    std::ofstream(dir / "K01.vrd") << "a foreign file that holds the first code's name";
    WriteSong(dir / "a.vrd", {.Name = "Alpha", .Artist = "Ann", .Album = "Live", .MediaFile = "", .CDTrack = 7});
    WriteSong(dir / "b.vrd", {.Name = "Beta \"quoted\"", .Artist = "Bob"});
    std::filesystem::create_directories(dir / "sub");
    WriteSong(dir / "sub" / "c.vrd", {.Name = "Gamma", .Artist = "Cy"});
    const auto before = Contents(dir.Path);

    const tCodeResult result = Generate(dir.Path, {.Prefix = "K", .StartNumber = 1, .SubFolders = true});
    // Four files: width 2. The foreign file takes no code; a.vrd's code is taken.
    EXPECT_EQ(result.Skipped, 1);
    EXPECT_EQ(result.Songs, 3);
    EXPECT_EQ(result.Renamed, 2);
    ASSERT_EQ(result.NotRenamed.size(), 1u);
    // Byte order puts the foreign K01.vrd before a.vrd; it is skipped, so a.vrd is the first song,
    // is planned as K01 and meets the existing file.
    EXPECT_EQ(result.NotRenamed[0].File, dir / "a.vrd");
    EXPECT_EQ(result.NotRenamed[0].NewName, "K01.vrd");
    EXPECT_EQ(result.NotRenamed[0].Error, EEXIST);
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"K01.vrd", "a.vrd", "K02.vrd", "sub"}));
    EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"K03.vrd"});
    EXPECT_EQ(Contents(dir.Path), before);
    // The catalogue names each file as it is now called.
    EXPECT_EQ(result.Lines, (std::vector<std::string>{R"("a","Alpha","Ann","CD: Live 7")",
                                                      R"("K02","Beta ""quoted""","Bob","MEDIA File: .mp3")",
                                                      R"("K03","Gamma","Cy","MEDIA File: .mp3")"}));

    // A second run: K02 already has its code, and a.vrd's is free now.
    const tCodeResult again = Generate(dir.Path, {.Prefix = "K", .StartNumber = 2, .SubFolders = false});
    EXPECT_TRUE(again.NotRenamed.empty());
    // In byte order K02.vrd comes before a.vrd, so with start 2 it keeps K02 and a.vrd takes K03;
    // the K03.vrd in sub lies in another folder and does not block it.
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"K01.vrd", "K02.vrd", "K03.vrd", "sub"}));
    EXPECT_EQ(Contents(dir.Path), before);
}

TEST(CodeGenerator, WithoutSubfoldersOnlyTheFolderItselfCounts)
{
    tTempDir dir;
    WriteSong(dir / "top.vrd", {.Name = "Top"});
    std::filesystem::create_directories(dir / "sub");
    WriteSong(dir / "sub" / "below.vrd", {.Name = "Below"});
    // SubFolders is left unset, so below.vrd keeps its name; start 9 and the ending "-end" give
    // X09-end.vrd.
    const tCodeResult result = Generate(dir.Path, {.Prefix = "X", .StartNumber = 9, .EndWith = "-end"});
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"X09-end.vrd", "sub"}));
    EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"below.vrd"});
}

TEST(CodeGenerator, TheCatalogueIsReplacedWholeOrNotAtAll)
{
    tTempDir dir;
    const auto catalogue = dir / "list.csv";
    // Each line is followed by CRLF, the last one included; an empty answer means the write
    // succeeded.
    EXPECT_EQ(WriteCatalogue(catalogue, {"\"K1\",\"a\"", "\"K2\",\"b\""}), "");
    EXPECT_EQ(ReadFileBytes(catalogue), "\"K1\",\"a\"\r\n\"K2\",\"b\"\r\n");
    // A folder that does not exist makes the write answer with a message.
    EXPECT_NE(WriteCatalogue(dir / "missing" / "list.csv", {"x"}), "");
    // A failed write leaves no temporary file behind.
    EXPECT_EQ(Names(dir.Path), std::set<std::string>{"list.csv"});
    EXPECT_EQ(WriteCatalogue(catalogue, {"new"}), "");
    EXPECT_EQ(ReadFileBytes(catalogue), "new\r\n");
}

TEST(CodeGenerator, RenamingNeverReplacesAFile)
{
    tTempDir dir;
    std::ofstream(dir / "a") << "A";
    std::ofstream(dir / "b") << "B";
    // When the target exists EEXIST is answered and neither file changes; a free target then takes
    // the file with its bytes.
    EXPECT_EQ(RenameWithoutReplacing(dir / "a", dir / "b"), EEXIST);
    EXPECT_EQ(ReadFileBytes(dir / "a"), "A");
    EXPECT_EQ(ReadFileBytes(dir / "b"), "B");
    EXPECT_EQ(RenameWithoutReplacing(dir / "a", dir / "c"), 0);
    EXPECT_EQ(ReadFileBytes(dir / "c"), "A");
}


TEST(CodeGenerator, AStoppedRunIsFinishedByTheNextAndTheCatalogueNeverNamesAMissingFile)
{
    // A second run over coded songs with the numbers moved down one: each
    // song takes the name the one before it had, so only what the files
    // are, not their names, tells how far a stopped run got.
    for (const size_t stopAfter : {1u, 5u, 12u}) {
        SCOPED_TRACE(stopAfter);
        // `out` keeps the catalogue and its journal away from the songs, so SongNames sees only
        // song files.
        tTempDir dir, out;
        // Numbering from 10 keeps two digits, so byte order matches creation order and song file i
        // holds "Song i".
        for (int i = 0; i < 12; ++i)
            WriteSong(dir / ("song " + std::to_string(10 + i) + ".vrd"), {.Name = "Song " + std::to_string(i)});
        const auto catalogue = out / "list.csv";
        const tCodeGenerator generator;
        const auto plan = [&](long start) {
            return tCodeGenerator::Plan(tCodeGenerator::CollectSongs(dir.Path, false, {}, nullptr),
                                        {.Prefix = "K", .StartNumber = start});
        };
        // The first run codes from 2, giving K002 to K013, so the second run with start 1 moves
        // each song onto its neighbour's name.
        ASSERT_EQ(generator.Carry(plan(2), catalogue).CatalogueError, "");
        ASSERT_EQ(CatalogueNames(catalogue).front(), "K002");
        const auto before = Contents(dir.Path);

        // A stop after a rename, as a kill would leave it.
        EXPECT_THROW(generator.Carry(plan(1), catalogue,
                                     [&](size_t done, const tCodeEntry &, int) {
                                         // `done` counts finished renames; with stopAfter 12 the
                                         // throw comes after the last of the twelve renames.
                                         if (done == stopAfter)
                                             throw tStopped{};
                                     }),
                     tStopped);
        // The stopped run leaves its journal, and even part way the catalogue lists only names
        // that exist as song files.
        EXPECT_TRUE(std::filesystem::exists(CodeJournalPath(catalogue)));
        for (const std::string &name : CatalogueNames(catalogue))
            EXPECT_TRUE(SongNames(dir.Path).contains(name)) << name << " is named but not there";

        // Resume works from the journal alone: it finishes the renames, writes the catalogue and
        // removes the journal, as the checks below confirm.
        const tCodeResult resumed = generator.Resume(catalogue);
        EXPECT_EQ(resumed.CatalogueError, "");
        EXPECT_TRUE(resumed.NotRenamed.empty());
        EXPECT_FALSE(std::filesystem::exists(CodeJournalPath(catalogue)));
        const std::vector<std::string> names = CatalogueNames(catalogue);
        std::vector<std::string> expected;
        for (int i = 1; i <= 12; ++i)
            expected.push_back("K" + tCodeGenerator::Code(i, 3));
        EXPECT_EQ(names, expected);
        EXPECT_EQ(SongNames(dir.Path), std::set<std::string>(expected.begin(), expected.end()));
        EXPECT_EQ(Contents(dir.Path), before);
        // Each row still tells its own song: song i under code i.
        const std::string text = ReadFileBytes(catalogue);
        // Reading each file's record shows the renames followed the plan, not just that the names
        // exist.
        for (int i = 0; i < 12; ++i) {
            tSongRecord record;
            ASSERT_TRUE(QuickReadSongRecord(dir / (expected[i] + ".vrd"), record));
            EXPECT_EQ(record.SongNameLow.Str(), "Song " + std::to_string(i));
            EXPECT_NE(text.find("\"" + expected[i] + "\",\"Song " + std::to_string(i) + "\""), std::string::npos);
        }
    }
}

TEST(CodeGenerator, APipeIsACatalogueStreamWithoutAJournal)
{
    tTempDir dir;
    const auto pipe = dir / "list";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Looked at without being opened: opening it would wait for a reader.
    const tCatalogueTarget target = CheckCatalogueTarget(pipe);
    EXPECT_EQ(target.Problem, tTargetProblem::None);
    EXPECT_TRUE(target.Stream);
    EXPECT_FALSE(target.Exists) << "nothing is replaced, so nothing to agree to";
    EXPECT_FALSE(target.Pending);
}

// Each case writes bytes at the journal's place and expects Resume to refuse with the journal's
// path and a cause, keep the journal, rename nothing and write no catalogue.
TEST(CodeGenerator, ADamagedJournalIsReportedAndNothingIsRenamed)
{
    tTempDir dir, out;
    WriteSong(dir / "a.vrd", {.Name = "Alpha"});
    using namespace std::string_literals;
    const auto catalogue = out / "list.csv";
    const std::string real = "VOCORA CODE JOURNAL 1\n1\0" "2\0" + (dir / "a.vrd").string() + '\0';
    // The last case ends in the s suffix, which makes a std::string of the whole literal with its
    // null bytes; literals are split so that "\0" and a following digit are not read as one octal
    // escape.
    const struct {
        std::string Bytes, Cause;
    } cases[] = {
        {"a list of songs\n", "not a journal of the code generator"},
        {real, "the journal is cut short"},
        {real + (dir / "K1.vrd").string(), "the journal is cut short"},
        {"VOCORA CODE JOURNAL 1\nx\0" "2\0a\0b\0"s, "the journal is damaged"},
    };
    for (const auto &c : cases) {
        // Written in binary so the bytes land as given; each case overwrites the one before.
        std::ofstream(CodeJournalPath(catalogue), std::ios::binary) << c.Bytes;
        const tCodeResult result = tCodeGenerator().Resume(catalogue);
        EXPECT_EQ(result.CatalogueError, CodeJournalPath(catalogue).string() + ": " + c.Cause);
        EXPECT_TRUE(result.JournalKept);
        EXPECT_EQ(Names(dir.Path), std::set<std::string>{"a.vrd"});
        EXPECT_FALSE(std::filesystem::exists(catalogue));
    }
}

TEST(CodeGenerator, WithoutItsJournalNothingIsRenamed)
{
    tTempDir dir, out;
    WriteSong(dir / "a.vrd", {.Name = "Alpha"});
    const auto catalogue = out / "list.csv";
    // The journal's own place taken by a folder: it can not be written.
    std::filesystem::create_directories(CodeJournalPath(catalogue) / "x");
    const tCodeGenerator generator;
    const tCodeResult result =
        generator.Carry(tCodeGenerator::Plan({dir / "a.vrd"}, {.Prefix = "K"}), catalogue);
    // Only the start of the message is checked: the journal's path followed by ": ", as in the
    // damaged-journal cases.
    EXPECT_NE(result.CatalogueError.find(CodeJournalPath(catalogue).string() + ": "), std::string::npos)
        << result.CatalogueError;
    // The journal could not be written, so neither the song is renamed nor a catalogue written.
    EXPECT_EQ(Names(dir.Path), std::set<std::string>{"a.vrd"});
    EXPECT_FALSE(std::filesystem::exists(catalogue));
}

} // namespace
} // namespace vocora
