/*
 * Tests the reporter's core without a window: form encoding, version and answer parsing, argument
 * parsing, the report text, and whole runs against a reference server, a hostile server and no
 * server at all, and finally the built program run as a separate process. tScriptedUi stands in
 * for the window, answering the reporter's questions from its fields and recording every call.
 * RunToEnd drives tBugReport::Step the way the window's timer does. Each run uses loopback
 * settings with 2-second time-outs, so a failing case ends quickly instead of hanging.
 */
#include "bugreport/BugReport.h"
#include "testsupport/HostileHttpServer.h"
#include "testsupport/ProcessStatus.h"
#include "tools/BugReportServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vocora;

namespace {

// Answers the reporter's questions as a test says and records what it was asked.
struct tScriptedUi : tReporterUi {
    // Both answers default to false, so a question is answered Cancel or No unless a test says
    // otherwise.
    bool RetryAnswer = false;
    bool DownloadAnswer = false;
    std::vector<std::string> Retries;
    std::vector<std::string> Statuses;
    // Counts of the calls that take no text, checked against how often the reporter should have
    // shown each message.
    int Unknown = 0, NoServer = 0, DownloadOffers = 0;
    std::string Opened;

    void ShowStep(const std::string &status, int) override { Statuses.push_back(status); }
    bool AskRetry(const std::string &q) override
    {
        Retries.push_back(q);
        return RetryAnswer;
    }
    void ShowUnknownResponse() override { ++Unknown; }
    void ShowNoServer() override { ++NoServer; }
    bool AskDownload() override
    {
        ++DownloadOffers;
        return DownloadAnswer;
    }
    void OpenDownloadPage(const std::string &address) override { Opened = address; }
};

// Plain HTTP on the loopback with 2-second connect and transfer time-outs. The slow-server case
// depends on the transfer time-out being shorter than that server's 4000 ms delay.
tBugReportServer LoopbackServer(int port)
{
    tBugReportServer server;
    server.Http.Host = "127.0.0.1:" + std::to_string(port);
    server.Http.Https = false;
    server.Http.ConnectTimeoutSeconds = 2;
    server.Http.TransferTimeoutSeconds = 2;
    server.DownloadPage = "https://example.invalid/download";
    return server;
}

// The message holds a space and an ampersand, so every run also checks that form encoding survives
// the trip to the server.
tReportInput Input(const std::string &version = "2.2.8.43")
{
    return {"Access violation at a b&c", "EAccessViolation", version, 1};
}

// Runs the report to its end, a step a millisecond as the window's timer
// would (a step waiting for the server is run again until it is done).
void RunToEnd(tBugReport &report)
{
    // Step returns false once the report is over. The 30-second cap keeps a reporter that never
    // finishes from hanging the test run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (report.Step() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(BugReport, FormEncoding)
{
    // A space becomes '+' and '&' becomes %26. In the next case only letters and digits pass
    // unchanged: '.', '-', '_', '~' and '/' are all escaped.
    EXPECT_EQ(EncodeFormValue("a b&c"), "a+b%26c");
    EXPECT_EQ(EncodeFormValue("Az09.-_~/"), "Az09%2E%2D%5F%7E%2F");
    // A multi-byte UTF-8 character is escaped byte by byte, with upper-case hex.
    EXPECT_EQ(EncodeFormValue("\xC3\xA9"), "%C3%A9");
}

TEST(BugReport, VersionNumbersAndAnswers)
{
    struct Case {
        const char *Version;
        std::optional<int> Number;
    } cases[] = {{"3", 3}, {"10.4", 104}, {"2.2.8.43", 22}, {"0.01", 1}, {"x.y", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(LocalVersionNumber(c.Version), c.Number) << c.Version;
    // The answer must end in "OK" and exactly three digits: "Thanks!\nOK023" gives 23, while a
    // trailing newline, two digits or no OK give no version.
    EXPECT_EQ(LatestVersionInAnswer("Thanks!\nOK023"), 23);
    EXPECT_EQ(LatestVersionInAnswer("OK023\n"), std::nullopt);
    EXPECT_EQ(LatestVersionInAnswer("OK02"), std::nullopt);
    EXPECT_EQ(LatestVersionInAnswer("ERROR"), std::nullopt);
}

TEST(BugReport, ArgumentsAndTheReportText)
{
    // Only exactly four arguments are accepted. A process id that is not a positive number, such
    // as "abc" or "0", falls back to the caller's own pid, 7.
    EXPECT_FALSE(ParseReporterArguments({"a", "b", "c"}, 7));
    EXPECT_FALSE(ParseReporterArguments({"a", "b", "c", "1", "e"}, 7));
    EXPECT_EQ(ParseReporterArguments({"m", "k", "1.0", "abc"}, 7)->ProcessId, 7);
    EXPECT_EQ(ParseReporterArguments({"m", "k", "1.0", "0"}, 7)->ProcessId, 7);
    EXPECT_EQ(ParseReporterArguments({"m", "k", "1.0", "4242"}, 7)->ProcessId, 4242);

    // The expected text lists the hidden, untitled window first, as " (QWidget)   hidden", and
    // then the visible ones in their given order, each as "title (class)".
    const std::vector<tDesktopWindow> windows = {
        {"Song Editor", "TSongEdit", true}, {"", "QWidget", false}, {"Main Menu", "TMainCTRL", true}};
    EXPECT_EQ(BuildReportText({"m 1", "k", "2.0", 1}, "Linux.6.1", "Debian 12", windows),
              "valid=2&version=2%2E0&msg=m+1&class=k&os=Linux%2E6%2E1&sp=Debian+12&windows=3"
              "&win0=+%28QWidget%29+++hidden&win1=Song+Editor+%28TSongEdit%29&win2=Main+Menu+%28TMainCTRL%29");
    EXPECT_EQ(BuildReportText({"m", "k", "2", 1}, "o", "s", {{"A", "B", true}}),
              "valid=2&version=2&msg=m&class=k&os=o&sp=s&windows=1&win0=A+%28B%29");
}

TEST(BugReport, ANewerVersionOnTheServerIsOffered)
{
    struct Case {
        const char *Answer;
        int Offers;
    } cases[] = {{"Thank you\nOK023", 1}, {"OK022", 0}};
    for (const auto &c : cases) {
        tReferenceBugServer server({0, c.Answer, 0});
        ASSERT_TRUE(server.Listen());
        server.Start();
        tScriptedUi ui;
        ui.DownloadAnswer = true;
        tBugReport report(Input(), LoopbackServer(server.Port()), ui);
        RunToEnd(report);
        EXPECT_EQ(ui.DownloadOffers, c.Offers) << c.Answer;
        // A page is opened only when a download was offered and accepted; DownloadAnswer is true
        // here.
        EXPECT_EQ(ui.Opened.empty(), c.Offers == 0);
        EXPECT_TRUE(ui.Retries.empty());
        // Once the report is delivered, the last status shown is "Complete.", and the server has
        // parsed exactly one report whose fields come back decoded as they were sent.
        EXPECT_EQ(ui.Statuses.back(), "Complete.");
        ASSERT_EQ(server.Reports().size(), 1u);
        const auto fields = server.Reports()[0];
        EXPECT_EQ(fields.at("msg"), "Access violation at a b&c");
        EXPECT_EQ(fields.at("class"), "EAccessViolation");
        EXPECT_EQ(fields.at("version"), "2.2.8.43");
        EXPECT_FALSE(fields.at("os").empty());
    }
}

TEST(BugReport, AnAnswerThatNeverEndsInOkIsReadTwentyThreeTimes)
{
    // "ERROR" never ends in OK, so the reporter keeps reading until its limit of 23 reads and then
    // shows the unknown-response message once.
    tReferenceBugServer server({0, "ERROR", 0});
    ASSERT_TRUE(server.Listen());
    server.Start();
    tScriptedUi ui;
    tBugReport report(Input(), LoopbackServer(server.Port()), ui);
    RunToEnd(report);
    EXPECT_EQ(report.Reads(), 23);
    EXPECT_EQ(ui.Unknown, 1);
    EXPECT_EQ(ui.DownloadOffers, 0);
}

TEST(BugReport, AServerThatIsDownOrSlowAsksAndNeverHangs)
{
    // Down: nothing listens on the port any more.
    int port;
    {
        // This server listens and is destroyed at the end of the block, which leaves a port that
        // nothing listens on any more.
        tReferenceBugServer gone({0, "OK000", 0});
        ASSERT_TRUE(gone.Listen());
        port = gone.Port();
    }
    tScriptedUi ui;
    tBugReport down(Input(), LoopbackServer(port), ui);
    RunToEnd(down);
    ASSERT_EQ(ui.Retries.size(), 1u);
    EXPECT_EQ(ui.Retries[0], "Unable to connect to the bug-report server.  Would you like to try again?");
    // RetryAnswer is false, so the single retry question is answered Cancel and the report stops
    // at step 3, where connecting failed.
    EXPECT_EQ(down.StepNumber(), 3) << "Cancel ends the reporter at the failed step";

    // Slow: the answer comes after the transfer time-out.
    tReferenceBugServer slow({0, "OK000", 4000});
    ASSERT_TRUE(slow.Listen());
    slow.Start();
    tScriptedUi slowUi;
    tBugReport late(Input(), LoopbackServer(slow.Port()), slowUi);
    const auto start = std::chrono::steady_clock::now();
    RunToEnd(late);
    // The answer comes after 4 s but the transfer time-out is 2 s, so the run must end sooner,
    // through the retry question rather than the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ASSERT_EQ(slowUi.Retries.size(), 1u);
    EXPECT_EQ(slowUi.Retries[0], "Unable to transmit the report to the bug-report server.  Would you like to try again?");
}

TEST(BugReport, AHostileServerNeitherSwellsTheReporterNorPassesForADeliveredReport)
{
    using tManner = test::tHostileHttpServer::tManner;
    const struct {
        const char *Name;
        tManner Manner;
        std::vector<std::string> Retries;
        int Unknown;
    } cases[] = {
        // Read no further than the answer can matter, then given up on.
        {"an endless answer", tManner::EndlessAnswer, {}, 1},
        // Not delivered, whatever its text says: the user may try again.
        {"a server error", tManner::ServerError,
         {"Unable to transmit the report to the bug-report server.  Would you like to try again?"}, 0},
    };
    // Answers are kept to at most 2300 bytes; the check below holds the reporter's stored answer
    // to this limit.
    EXPECT_EQ(kMaxAnswerBytes, 2300u);
    for (const auto &c : cases) {
        test::tHostileHttpServer server(c.Manner);
        tScriptedUi ui;
        tBugReport report(Input(), LoopbackServer(server.Port()), ui);
        // VmHWM is the process's peak resident memory. Growth of less than 32 MiB shows that an
        // endless answer was not kept in memory.
        const long peakKb = test::ProcessStatusKb("VmHWM");
        const auto start = std::chrono::steady_clock::now();
        RunToEnd(report);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.Name;
        EXPECT_EQ(ui.Retries, c.Retries) << c.Name;
        EXPECT_EQ(ui.Unknown, c.Unknown) << c.Name;
        EXPECT_EQ(ui.DownloadOffers, 0) << c.Name;
        // A run that ends in a retry question keeps the transmitting status as its last, while a
        // run that was given up on ends with "Complete.".
        EXPECT_EQ(ui.Statuses.back(), c.Retries.empty() ? "Complete." : "Transmitting report, please wait...");
        EXPECT_LE(report.Answer().size(), kMaxAnswerBytes) << c.Name;
        EXPECT_LT(test::ProcessStatusKb("VmHWM") - peakKb, 32 * 1024) << c.Name;
        if (c.Manner == tManner::EndlessAnswer) {
            EXPECT_TRUE(server.WaitUntilClosedByClient(std::chrono::seconds(1))) << "it hung up";
            // Hanging up before 16 MiB was sent shows that the reporter stopped reading near its
            // limit.
            EXPECT_LT(server.BytesSent(), 16 << 20) << "what it took before hanging up";
        }
    }
}

TEST(BugReport, NothingIsSentWithoutAServer)
{
    tScriptedUi ui;
    // A default tBugReportServer names no host, so the reporter shows the no-server message once
    // and asks nothing.
    tBugReport report(Input(), tBugReportServer{}, ui);
    RunToEnd(report);
    EXPECT_EQ(ui.NoServer, 1);
    EXPECT_TRUE(ui.Retries.empty());
}

TEST(BugReportProgram, RunsOnlyWithFourArgumentsAndSendsTheReport)
{
    // Any other number of arguments: it ends at once, showing nothing.
    const auto started = std::chrono::steady_clock::now();
    // Run with two arguments and no display. Exit status 0 within 5 s shows that it ends before it
    // needs a window.
    EXPECT_EQ(std::system((std::string("env -u DISPLAY -u QT_QPA_PLATFORM ") + BUGREPORT_PROGRAM + " one two").c_str()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    tReferenceBugServer server({0, "OK000", 0});
    ASSERT_TRUE(server.Listen());
    server.Start();
    // A config home for this test process only, holding "Morvane Software/Vocora.ini" with the
    // [BugReport] keys that the program reads through XDG_CONFIG_HOME.
    const auto home = std::filesystem::temp_directory_path() / ("vocora-bugrpt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "Morvane Software");
    std::ofstream(home / "Morvane Software" / "Vocora.ini")
        << "[BugReport]\nServer=127.0.0.1:" << server.Port() << "\nUseHTTPS=0\n";
    const std::string command = "XDG_CONFIG_HOME='" + home.string() + "' QT_QPA_PLATFORM=offscreen " +
                                BUGREPORT_PROGRAM + " 'List index out of bounds (3)' EListError 0.1.0.0 " +
                                std::to_string(::getpid()) + " >/dev/null 2>&1";
    // The offscreen platform lets the window run with no display, and its output is thrown away.
    const int status = std::system(command.c_str());
    // Removed before the assertions, so it is gone even when one of them fails.
    std::filesystem::remove_all(home);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(server.Reports().size(), 1u);
    EXPECT_EQ(server.Reports()[0].at("msg"), "List index out of bounds (3)");
    EXPECT_EQ(server.Reports()[0].at("class"), "EListError");
}
