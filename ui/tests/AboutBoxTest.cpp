/*
 * Checks the About box built as TAboutfm: its title, size, first tab, version label, library list
 * and credits. It also checks the layout of the credits text, the history text with its fallback,
 * that the LICENSES file matches the library credits, and the animated logo. Plain is an identity
 * translation, so every expected string is the untranslated English.
 */
#include "ui/AboutBox.h"

#include "services/ProgramInfo.h"
#include "ui/BitmapAnimator.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vocora;

namespace {
std::string Plain(std::string_view text)
{
    return std::string(text);
}
} // namespace

TEST(AboutBox, VersionCreditsAndLibraries)
{
    TAboutfm about;
    EXPECT_EQ(about.windowTitle(), "Vocora - About");
    EXPECT_EQ(about.size(), QSize(513, 353));
    EXPECT_EQ(about.Pages->currentIndex(), 0);
    EXPECT_EQ(about.Pages->tabText(0), "&About Vocora");
    EXPECT_EQ(about.Version->text().toStdString(), "v" + GetProgramVersion());
    EXPECT_EQ(about.Libraries->topLevelItemCount(), static_cast<int>(LibraryCredits().size()));
    EXPECT_EQ(about.Credits->toPlainText().toStdString(), CreditsText(Plain));
}

TEST(AboutBox, CreditGroupsAreHeadingsWithTabbedNames)
{
    const std::string text = CreditsText(Plain);
    EXPECT_TRUE(text.starts_with("Ideas and Programming\n\t\t"));
    EXPECT_NE(text.find("\t\t\nBeta/Bug Testing\n"), std::string::npos);
    EXPECT_NE(text.find("3rd Party Components\n\t\tUnicode Support:\n\t\thttps://"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\t\t\n"));
}

TEST(AboutBox, HistoryFromWhatsNewOrTheTwoNotAvailableLines)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/";
    EXPECT_EQ(HistoryText(path, Plain), "History not available...\n\nUnable to find file \"WHATSNEW.TXT\"...");
    // The file is written in lower case while the fallback names WHATSNEW.TXT; HistoryText is
    // expected to find it under the lower-case name.
    std::ofstream(path + "whatsnew.txt") << "1.01\n - first\n";
    EXPECT_EQ(HistoryText(path, Plain), "1.01\n - first\n");
}

// The LICENSES file names every library of the About box with its licence.
TEST(AboutBox, LicencesFileListsEveryLibrary)
{
    std::ifstream in(std::string(VOCORA_SOURCE_DIR) + "/LICENSES");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    for (const tLibraryCredit &library : LibraryCredits()) {
        const std::string line = std::string(library.Name) + " ";
        // The entry runs from the newline before the library's name line to the next blank line,
        // or to the end of the file when no blank line follows; the licence must appear inside it.
        const size_t at = text.str().find("\n" + line);
        ASSERT_NE(at, std::string::npos) << library.Name;
        const std::string entry = text.str().substr(at, text.str().find("\n\n", at + 1) - at);
        EXPECT_NE(entry.find(library.Licence), std::string::npos) << library.Name;
    }
}

TEST(AboutBox, TheLogoIsTheProgramsLogoAnimation)
{
    TAboutfm about;
    const tBitmapAnimator *logo = about.frmVocora;
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Frames(), 19);
    EXPECT_EQ(logo->FrameRate(), 24);
    EXPECT_EQ(logo->ClickUrl(), QString(kMakerWebSite));
    EXPECT_EQ(logo->toolTip(), "Click to visit the Vocora website...");
    // frmVocora's pace: frame 10 is held from 800 ms on.
    EXPECT_EQ(logo->FrameAt(900), 10);
    // geometry is in the parent's coordinates, which are the coordinates the parent's rect uses,
    // so the logo must lie wholly inside the parent.
    EXPECT_TRUE(logo->parentWidget()->rect().contains(logo->geometry())) << "inside its frame";
}
