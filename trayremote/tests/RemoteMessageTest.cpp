/*
 * Checks the line format of remote messages in both directions: which single lines parse to which
 * int, that every written line parses back to its number, and how the reader cuts pieces into
 * lines while dropping the long ones.
 */
#include "trayremote/RemoteMessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace vocora;

TEST(RemoteMessageLine, ANumberALineAndNothingElse)
{
    // "2147483648" is INT_MAX plus one and gives no message. "-2147483648" has no newline and
    // still parses, since parsing one line does not need one.
    const struct {
        const char *Line;
        std::optional<int> Message;
    } cases[] = {
        {"7\n", 7},           {" 12 \r\n", 12},     {"-3\n", -3},         {"+4\n", 4},
        {"2147483647\n", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648\n", std::nullopt}, // beyond int
        {"\n", std::nullopt},  {"", std::nullopt}, {"7x\n", std::nullopt}, {"x7\n", std::nullopt},
        {"1 2\n", std::nullopt}, {"++1\n", std::nullopt}, {"+-1\n", std::nullopt}, {"0x10\n", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseRemoteMessageLine(c.Line), c.Message) << '"' << c.Line << '"';
    // Includes both ends of int, so RemoteMessageLine never writes more than the parser accepts.
    for (int message : {0, 1, -1, 40, INT_MIN, INT_MAX})
        EXPECT_EQ(ParseRemoteMessageLine(RemoteMessageLine(message)), message);
}

// A line too long to be a message is dropped up to its newline; what follows
// the newline is read afresh. The pieces are how the bytes arrive.
TEST(RemoteMessageReader, AnOverLongLineIsDroppedWhole)
{
    // Thirty-one letters plus "16\n" makes 34 bytes. The limit cases are 29 zeros plus "16\n" for
    // exactly 32 bytes (read as 16), and 30 zeros for 33 bytes (dropped). In "many pieces", 40
    // spaces plus "16\n" is 43 bytes and is dropped, while the split "16" and "\n" that follow
    // still make 16. In "several in one piece", the empty line gives nothing and the unterminated
    // "9" is still waiting at the end.
    const std::string a31(31, 'A');
    const struct {
        const char *Name;
        std::vector<std::string> Pieces;
        std::vector<int> Messages;
    } cases[] = {
        {"its tail is no message", {a31 + "16\n"}, {}},
        {"its tail is no message, in two pieces", {a31, "16\n"}, {}},
        {"exactly the limit", {std::string(29, '0') + "16\n"}, {16}},
        {"one byte over", {std::string(30, '0') + "16\n"}, {}},
        {"the line after it is read", {a31 + "16\n1027\n"}, {1027}},
        {"many pieces", {"10", "2", "7\n", std::string(20, ' '), std::string(20, ' '), "16\n", "16", "\n"}, {1027, 16}},
        {"a flood without a newline", {std::string(100000, '7'), std::string(100000, '7'), "\n16\n"}, {16}},
        {"several in one piece", {"7\n8\n\n9"}, {7, 8}},
        {"a line ends only at its newline", {"1", "6"}, {}},
    };
    for (const auto &c : cases) {
        // A fresh reader for each case, so bytes held back from one case cannot spill into the
        // next.
        tRemoteMessageReader reader;
        std::vector<int> messages;
        for (const auto &piece : c.Pieces)
            for (int m : reader.Feed(piece))
                messages.push_back(m);
        EXPECT_EQ(messages, c.Messages) << c.Name;
    }
}
