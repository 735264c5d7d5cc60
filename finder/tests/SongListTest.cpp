// The song selector's list: parent entry, folders, songs with their titles
// from the song records, and the two sort orders.

#include "finder/SongList.h"
#include "document/Records.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vocora {
namespace {

using test::tTempDir;
using test::WriteSong;

// Collects each entry's title in list order, so one comparison checks which entries exist and
// their order.
std::vector<std::string> Titles(const tFileList &list)
{
    std::vector<std::string> out;
    for (const auto &f : list.Items)
        out.push_back(f->Title);
    return out;
}

TEST(SongList, ParentFirstThenFoldersThenSongsByArtistKeepingFolderOrder)
{
    tTempDir dir;
    // zeta is created before Alpha, so Alpha coming first shows that folders are put in name order
    // regardless of letter case.
    std::filesystem::create_directories(dir / "zeta");
    std::filesystem::create_directories(dir / "Alpha");
    WriteSong(dir / "1.vrd", {.Name = "Yellow", .Artist = "same"});
    WriteSong(dir / "2.vrd", {.Name = "Blue", .Artist = "Same"});
    WriteSong(dir / "3.vrd", {.Name = "aqua", .Artist = "Other", .MediaFile = "", .CDTrack = 4});
    WriteSong(dir / "4.vrd", {.Name = "Ελλάδα", .Artist = "Άλφα", .Wide = true});
    // A .vrd file holding no song record is still listed, titled by its name without the extension
    // and with an empty artist, which sorts it ahead of every artist; notes.txt gets no entry.
    std::ofstream(dir / "Broken Song.vrd") << "not a song";
    std::ofstream(dir / "notes.txt") << "x";

    tFileList list;
    ASSERT_EQ(ReadSongFolder(dir.Path.string(), true, list, {}), 0);
    // Songs follow the artist ignoring case: empty, Other, same/Same, Άλφα; same and Same tie, and
    // Yellow from 1.vrd stays ahead of Blue from 2.vrd.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"<parent directory>", "Alpha", "zeta", "Broken Song", "aqua",
                                                      "Yellow", "Blue", "Ελλάδα"}));
    EXPECT_EQ(list.Get(0)->Path, dir.Path.parent_path().string() + "/");
    EXPECT_EQ(list.Get(1)->Path, (dir / "Alpha/").string());
    EXPECT_TRUE(list.Get(1)->IsFolder);
    EXPECT_EQ(list.Get(1)->Hint, "Go into the folder called Alpha");
    EXPECT_EQ(list.Get(3)->Artist, "");
    EXPECT_EQ(list.Get(3)->Hint, "File: \"Broken Song.vrd\" using ");
    EXPECT_EQ(list.Get(4)->Hint, "File: \"3.vrd\" using CD \"\" Track 4");
    // 1.vrd sets no media file, so music.mp3 comes from WriteSong; the type is the upper-cased
    // extension.
    EXPECT_EQ(list.Get(5)->Hint, "File: \"1.vrd\" using file \"music.mp3\" of type \"MP3\"");
    EXPECT_EQ(list.Get(7)->Artist, "Άλφα");

    // Sort(false) orders the songs by title ignoring case, while the parent entry and the folders
    // stay first.
    list.Sort(false);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"<parent directory>", "Alpha", "zeta", "aqua", "Blue",
                                                      "Broken Song", "Yellow", "Ελλάδα"}));
}

TEST(SongList, TheRootLeadsToTheDriveList)
{
    // The root has no parent folder, so its parent is ".", which the root's parent entry carries
    // as the way to the drive list.
    EXPECT_EQ(ParentFolder("/"), ".");
    EXPECT_EQ(ParentFolder("/home"), "/");
    EXPECT_EQ(ParentFolder("/home/user/songs/"), "/home/user/");
    tFileList list;
    ReadSongFolder("/", true, list, {});
    EXPECT_EQ(list.Get(0)->Title, "<parent directory>");
    EXPECT_EQ(list.Get(0)->Path, ".");

    tTempDir dir;
    std::ofstream(dir / "mounts") << "/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n"
                                     "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n";
    ReadDriveList(list, {}, (dir / "mounts").string());
    // The proc line gives no entry, the root is titled just "/", and other drives show the mount
    // point with the device in parentheses.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"/", "/media/My Disk (/dev/sdb1)"}));
    EXPECT_EQ(list.Get(1)->Path, "/media/My Disk/");
    EXPECT_EQ(list.Get(1)->Hint, "Go into the drive called /media/My Disk/");
}

TEST(SongList, EmbeddedMediaIsSaidSo)
{
    tSongRecord record{};
    record.MediaIsFile = 1;
    record.EmbedMedia = 1;
    // The type is the extension upper-cased, so Ogg becomes OGG, even behind a Windows-style
    // folder path.
    record.MediaFileName.Set("C:\\Music\\song.Ogg");
    EXPECT_EQ(SongSourceText(record, {}), "embedded media file of type \"OGG\"");
    record.MediaIsFile = 0;
    // With MediaIsFile cleared, the CD text is used, showing the zeroed record's empty CD name and
    // track 0.
    EXPECT_EQ(SongSourceText(record, {}), "CD \"\" Track 0");
}

} // namespace
} // namespace vocora
