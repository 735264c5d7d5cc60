/*
 * Drives the batch playlist console through its widgets and slots. It covers building display rows
 * from saved song files, editing the list and tracking whether it is saved, and the questions
 * asked before an unsaved list is closed or replaced. It also starts a batch with an injected
 * player. Song files are written into a per-process temporary folder. tBoxAnswerer answers message
 * boxes with the given button labels in turn and records what each box said.
 */
#include "document/VocoraData.h"
#include "playback/BatchPlayConsole.h"
#include "testsupport/BoxAnswerer.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vocora;
using vocora::test::tBoxAnswerer;
namespace fs = std::filesystem;

namespace {

struct tFolder {
    // The process id keeps parallel test processes out of each other's folder; the destructor
    // removes the folder with everything written into it.
    fs::path Dir = fs::temp_directory_path() / ("vocora-console-" + std::to_string(::getpid()));
    tFolder() { fs::create_directories(Dir); }
    ~tFolder() { fs::remove_all(Dir); }
    std::string Song(const std::string &name, bool cd = false)
    {
        tVocoraData song;
        song.SetSongName(name);
        song.SetSongArtist("Artist " + name);
        song.SetAlbumName("Album");
        // A CD song has MediaIsFile 0, so its row shows the track number instead of the media
        // file.
        song.MediaIsFile = cd ? 0 : 1;
        song.CDTrackNumber = 3;
        song.MediaFileName.Set("/media/" + name + ".mp3");
        const fs::path p = Dir / (name + ".vrd");
        EXPECT_EQ(song.SaveToFile(p), 0);
        return p.string();
    }
    QString Q(const std::string &name) const { return QString::fromStdString((Dir / name).string()); }
};

// Collects the text of one column for every top-level row, in order.
QStringList Column(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

TEST(BatchConsole, RowsComeFromTheSongRecords)
{
    tFolder f;
    const auto same = [](std::string_view s) { return std::string(s); };
    // An entry's first character is its tick, "1" for ticked, and the rest is the song file's
    // path; the row's File shows only the file name.
    const tPlaylistRow file = PlaylistRow("1" + f.Song("one"), same);
    EXPECT_TRUE(file.Ticked);
    EXPECT_EQ(file.File, "one.vrd");
    EXPECT_EQ(file.Album, "Album");
    EXPECT_EQ(file.SongName, "one");
    EXPECT_EQ(file.Artist, "Artist one");
    EXPECT_EQ(file.Source, "/media/one.mp3");
    EXPECT_EQ(PlaylistRow("0" + f.Song("two", true), same).Source, "CD Track 3");

    tVocoraData wide;
    wide.Multibyte = 1;
    wide.SetSongNameWide(u"\u6b4c Song");
    ASSERT_EQ(wide.SaveToFile(f.Dir / "wide.vrd"), 0);
    // A song saved with a wide name comes back as UTF-8 text.
    EXPECT_EQ(PlaylistRow("0" + (f.Dir / "wide.vrd").string(), same).SongName, "\u6b4c Song");

    const tPlaylistRow bad = PlaylistRow("0" + (f.Dir / "missing.vrd").string(), same);
    EXPECT_FALSE(bad.Ticked);
    // A file that cannot be read still yields a row, with these placeholder texts and no source.
    EXPECT_EQ(std::vector<std::string>({bad.Album, bad.SongName, bad.Artist, bad.Source}),
              std::vector<std::string>({"Error", "Loading", "File", ""}));
}

TEST(BatchConsole, EditingTheListMarksItUnsavedAndClosingAsks)
{
    tFolder f;
    tBatchKaraokeFile list;
    list.Entries = {"1" + f.Song("one"), "0" + f.Song("two"), "0" + f.Song("three")};
    ASSERT_TRUE(list.SavePlaylist(f.Dir / "list.vpl"));

    TBatchPlayConsole console;
    EXPECT_EQ(console.windowTitle(), "Vocora Batch Play Setup");
    EXPECT_EQ(console.Status->text(), "Batch Playlist Editor - New File");
    // Loading marks the list saved and sets the status line to the playlist's path.
    ASSERT_TRUE(console.LoadPlaylistFile(f.Q("list.vpl")));
    console.show();
    EXPECT_EQ(console.Status->text(), "Playlist: " + f.Q("list.vpl"));
    EXPECT_EQ(Column(console.BatchFiles, 0), (QStringList{"one.vrd", "two.vrd", "three.vrd"}));
    EXPECT_EQ(console.BatchFiles->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(console.Saved);

    // A tick rewrites every entry's first character.
    console.BatchFiles->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Ticking a row writes "1" back into the matching playlist entry and marks the list unsaved.
    EXPECT_EQ(console.Playlist.Entries[2], "1" + f.Song("three"));
    EXPECT_FALSE(console.Saved);

    // Move: the entry and its row go together and stay selected; nothing at the ends.
    console.BatchFiles->setCurrentItem(console.BatchFiles->topLevelItem(0));
    // Moving the first row up does nothing; moving it down then swaps it with the second row, and
    // its entry moves with it.
    console.MoveSelection(-1);
    console.MoveSelection(1);
    EXPECT_EQ(Column(console.BatchFiles, 0), (QStringList{"two.vrd", "one.vrd", "three.vrd"}));
    EXPECT_EQ(console.Playlist.Entries[1], "1" + f.Song("one"));
    EXPECT_TRUE(console.BatchFiles->topLevelItem(1)->isSelected());

    // Delete asks; Cancel keeps, OK removes the selected rows.
    {
        tBoxAnswerer boxes({"Cancel", "OK"});
        // The first box is answered Cancel, so nothing is removed; the second is answered OK and
        // removes the selected row, "one.vrd".
        console.DeleteButtonClicked();
        EXPECT_EQ(console.Playlist.Count(), 3);
        console.DeleteButtonClicked();
        ASSERT_EQ(boxes.Seen.size(), 2u);
        EXPECT_EQ(boxes.Seen[0].Text, "Remove selected song(s) from the playlist? Are you sure?");
        EXPECT_EQ(boxes.Seen[0].Caption, "Remove Song(s)");
    }
    EXPECT_EQ(Column(console.BatchFiles, 0), (QStringList{"two.vrd", "three.vrd"}));
    EXPECT_EQ(console.Playlist.Count(), 2);

    // Dropped songs are added unticked, other files ignored.
    std::ofstream(f.Dir / "notes.txt") << "x";
    // Only the song file is added, unticked and at the end; the text file is skipped.
    console.FilesDropped({f.Q("notes.txt"), QString::fromStdString(f.Song("four"))});
    EXPECT_EQ(console.Playlist.Entries.back(), "0" + f.Song("four"));
    EXPECT_EQ(console.Playlist.Count(), 3);

    // Closing an unsaved list asks; Cancel keeps the console open.
    {
        tBoxAnswerer boxes({"Cancel"});
        // Escape on the list asks before closing because the list is unsaved; Cancel leaves the
        // console shown.
        QTest::keyClick(console.BatchFiles, Qt::Key_Escape);
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Caption, "Save Warning");
        EXPECT_EQ(boxes.Seen[0].Text, "Your current playlist has not been saved, exit the batch playlist editor?");
        EXPECT_TRUE(console.isVisible());
    }
    // A dropped playlist asks the same way before it replaces the list.
    {
        tBoxAnswerer boxes({"OK"});
        // Answering OK loads the dropped playlist in place of the current one; the song dropped
        // with it is not added, and the list counts as saved again.
        console.FilesDropped({f.Q("list.vpl"), QString::fromStdString(f.Song("five"))});
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Text, "Your current playlist has not been saved, load a new list?");
    }
    EXPECT_EQ(console.Playlist.Count(), 3) << "the playlist, not the song dropped with it";
    EXPECT_TRUE(console.Saved);

    // Saving writes the file and confirms.
    console.RandomOrder->setChecked(true);
    EXPECT_FALSE(console.Saved);
    {
        tBoxAnswerer boxes;
        // Saving goes to the playlist's own path, so the reload below reads the shuffle flag back.
        console.SaveButtonClicked();
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Text, "Playlist was saved sucessfully!");
    }
    tBatchKaraokeFile again;
    ASSERT_TRUE(again.LoadPlaylist(f.Dir / "list.vpl"));
    EXPECT_TRUE(again.Shuffle);
    QTest::keyClick(&console, Qt::Key_Escape);
    EXPECT_FALSE(console.isVisible()) << "a saved list closes unasked";
}

TEST(BatchConsole, StartWaitsForAPlayerThenRunsTheBatchHidden)
{
    tFolder f;
    TBatchPlayConsole console;
    console.AddSongs({QString::fromStdString(f.Song("one")), QString::fromStdString(f.Song("two"))});
    console.show();
    // Start stays disabled until a player is set.
    EXPECT_FALSE(console.StartButton->isEnabled());
    QEvent enter(QEvent::Enter);
    // The status hint comes from the Enter event sent to the button's parent widget.
    QApplication::sendEvent(console.StartButton->parentWidget(), &enter);
    EXPECT_EQ(console.Status->text(), "Start the playback (playback is not available in this build)");

    std::vector<std::string> played;
    bool hiddenWhilePlaying = true;
    // The player records each song and checks that the console is hidden and skipping is allowed
    // while it plays; returning kPlayEnded lets the batch go on.
    console.SetPlayKaraoke([&](tVocoraData &song, int, bool, bool allowSkip) {
        played.push_back(song.SongName());
        hiddenWhilePlaying = hiddenWhilePlaying && !console.isVisible() && allowSkip;
        return kPlayEnded;
    });
    ASSERT_TRUE(console.StartButton->isEnabled());
    // Pressing 9 on the list starts the batch, which plays both songs in order and then shows the
    // console again.
    QTest::keyClick(console.BatchFiles, Qt::Key_9);
    EXPECT_EQ(played, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(hiddenWhilePlaying);
    EXPECT_TRUE(console.isVisible());
    EXPECT_FALSE(console.Saved) << "the run leaves the saved state as it was";
    // The list is still unsaved, so closing asks and is answered OK.
    tBoxAnswerer boxes({"OK"});
    console.reject();
}
