/*
 * Checks conversions between Windows-1252, UTF-8 and UTF-16, and UTF-8 validation. Unmappable
 * characters become '?' with the lossy flag set, and invalid sequences become U+FFFD.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace vocora;

TEST(CodePage, Cp1252HighRangeRoundTripsThroughUtf16)
{
    std::string all;
    // The string starts at byte 1, so byte b sits at index b − 1 in the wide text.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string wide = Cp1252ToUtf16(all);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC'); // euro sign
    EXPECT_EQ(wide[0x99 - 1], u'\u2122'); // trade mark
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    // lossy starts true, so the check below shows that the call clears it.
    bool lossy = true;
    EXPECT_EQ(Utf16ToCp1252(wide, &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    bool lossy = false;
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE6\x97\xA5", &lossy), "caf\xE9 ?");
    EXPECT_TRUE(lossy);
}

TEST(CodePage, Utf8AndUtf16ConvertBothWaysIncludingSurrogatePairs)
{
    const std::string text = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xA4"; // A é 日 🎤
    const std::u16string wide = Utf8ToUtf16(text);
    // The fourth character lies outside the basic plane and takes a surrogate pair, so four
    // characters give five UTF-16 units, with the high surrogate at index 3.
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[3], 0xD83C);
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(CodePage, InvalidSequencesAreReplacedNotTrusted)
{
    struct Case {
        const char *bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong '/'
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
        if (!c.valid) {
            EXPECT_NE(Utf8ToUtf16(c.bytes).find(u'\uFFFD'), std::u16string::npos);
        }
    }
    // A lone low surrogate is replaced when written out as UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(CodePage, FileNamesShowAsUtf8OrElseAsWindowsText)
{
    // A name that is valid UTF-8 is kept as it is; one that is not is read as Windows-1252 and
    // converted.
    EXPECT_EQ(FileNameBytesToUtf8("/m\xC3\xBAsica/a.mp3"), "/m\xC3\xBAsica/a.mp3");
    EXPECT_EQ(FileNameBytesToUtf8("C:\\M\xFAsica\\a.mp3"), "C:\\M\xC3\xBAsica\\a.mp3");
}
