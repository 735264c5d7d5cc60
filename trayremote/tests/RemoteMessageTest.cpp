#include "trayremote/RemoteMessage.h"

#include <gtest/gtest.h>

#include <climits>

using namespace vocora;

TEST(RemoteMessageLine, ANumberALineAndNothingElse)
{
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
    for (int message : {0, 1, -1, 40, INT_MIN, INT_MAX})
        EXPECT_EQ(ParseRemoteMessageLine(RemoteMessageLine(message)), message);
}
