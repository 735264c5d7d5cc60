/*
 * Tests text helpers that touch ASCII only: the case changes and case-blind comparisons, splitting
 * and joining lists cut at '|', and Trim of white space at the ends.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace vocora {
namespace {

TEST(TextCase, OnlyAsciiLettersChangeCase)
{
    // Bytes above 0x7F pass through unchanged, whatever encoding they belong to.
    EXPECT_EQ(UpperCase("ab.Mp3 \xC3\xA9\xE9"), "AB.MP3 \xC3\xA9\xE9") << "UTF-8 and Windows-1252 bytes stay";
    EXPECT_EQ(LowerCase("COM1 \xC3\x89"), "com1 \xC3\x89");
    EXPECT_TRUE(SameTextIgnoringCase(".MP3", ".mp3"));
    EXPECT_FALSE(SameTextIgnoringCase(".mp3", ".mp"));
    EXPECT_FALSE(SameTextIgnoringCase("\xC3\xA9", "\xC3\x89")) << "no folding beyond ASCII";
    EXPECT_TRUE(StartsWithIgnoringCase("@tMy Song", "@T"));
    // A text shorter than the prefix never matches.
    EXPECT_FALSE(StartsWithIgnoringCase("@", "@T"));
}

// An empty text and a lone bar both give one empty entry: only a single trailing bar is dropped,
// while inner and leading empty entries stay.
TEST(PipeList, CutsAtEveryBarAndDropsOnlyATrailingOne)
{
    using V = std::vector<std::string>;
    const struct {
        const char *Text;
        V Entries;
    } cases[] = {
        {"", V{""}},
        {".wmv|.avi", V{".wmv", ".avi"}},
        {".wmv|", V{".wmv"}},
        {".a||.b", V{".a", "", ".b"}},
        {"|.a", V{"", ".a"}},
        {"|", V{""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitPipeList(c.Text), c.Entries) << '"' << c.Text << '"';
    EXPECT_EQ(JoinPipeList(SplitPipeList(".wmv|.avi|.asf")), ".wmv|.avi|.asf");
    // Joining no entries gives the empty text, which splits back into one empty entry, not none.
    EXPECT_EQ(JoinPipeList({}), "");
}

TEST(Trim, DropsAsciiWhiteSpaceAtBothEndsOnly)
{
    EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
    EXPECT_EQ(Trim(" \t\r\n"), "");
    EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x") << "a UTF-8 no-break space is text";
}

} // namespace
} // namespace vocora
