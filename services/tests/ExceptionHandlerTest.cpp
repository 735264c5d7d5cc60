/*
 * Checks the exception handler's decisions by driving it with a scripted implementation of its
 * prompts and ignore list, and checks the crash recorder across a forked process. tScript counts
 * every prompt it is asked and answers from its public fields, so each test sets the answers first
 * and inspects the counters afterwards. The fixture hands the same tScript to tExHandler as both
 * prompts and ignore list, together with a clock that reads the fixture's now, so a test moves
 * time forward simply by adding to now between HandleError calls.
 */
#include "services/CrashRecord.h"
#include "services/ExceptionHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;

namespace {

// Each override counts its calls; the answers come from Choice, ConfirmAnswer and ReportAnswer,
// QuitCode stays -1 until Quit is called, and Silence and IsSilenced share the Silenced set by
// key.
struct tScript : tExceptionPrompts, tIgnoreList {
    tChoice Choice = tChoice::Retry;
    bool ConfirmAnswer = true, ReportAnswer = false;
    int Boxes = 0, Confirms = 0, ReportQuestions = 0, Reports = 0, MaskedMessages = 0, QuitCode = -1;
    std::set<std::string> Silenced;

    void ShowMaskedEditMessage(const std::string &) override { ++MaskedMessages; }
    tChoice AskAbortRetryIgnore(const std::string &) override
    {
        ++Boxes;
        return Choice;
    }
    bool ConfirmQuit() override
    {
        ++Confirms;
        return ConfirmAnswer;
    }
    bool AskReport() override
    {
        ++ReportQuestions;
        return ReportAnswer;
    }
    void RunReporter(const tCaughtError &) override { ++Reports; }
    void Quit(int code) override { QuitCode = code; }
    bool IsSilenced(const std::string &key) override { return Silenced.count(key) > 0; }
    void Silence(const std::string &key) override { Silenced.insert(key); }
};

struct ExHandlerTest : testing::Test {
    tScript script;
    uint32_t now = 10000;
    // The clock lambda captures this and reads now on every call, so a later now += 100 is seen by
    // the handler. script and now are declared above handler, so both are constructed before the
    // handler takes them.
    tExHandler handler{script, script, [this] { return now; }};
    const tCaughtError error{"TListError", "List index out of bounds (3)"};
};

} // namespace

// For the two single-word type names the first character is dropped ("TListError" becomes
// "ListError"), while the namespace-qualified name is kept whole; message and name are joined by
// ": ".
TEST(ExceptionHandler, ErrorKeyText)
{
    EXPECT_EQ(ErrorKeyText({"TListError", "List index out of bounds (3)"}), "ListError: List index out of bounds (3)");
    EXPECT_EQ(ErrorKeyText({"tiny_error", "x"}), "iny_error: x");
    EXPECT_EQ(ErrorKeyText({"std::runtime_error", "disk full"}), "std::runtime_error: disk full");
}

// A repeat 100 after the first error shows no box; at 700 after the first, another box appears.
// Each box shown also led to one report question, so the suppressed repeat asked nothing either.
TEST_F(ExHandlerTest, ABurstOfErrorsIsShownOnce)
{
    handler.HandleError(error);
    now += 100;
    handler.HandleError(error);
    EXPECT_EQ(script.Boxes, 1);
    now += 600;
    handler.HandleError(error);
    EXPECT_EQ(script.Boxes, 2);
    EXPECT_EQ(script.ReportQuestions, 2);
}

// Abort followed by a refused confirmation neither asks about a report nor quits, and leaves
// HadError unset.
TEST_F(ExHandlerTest, AbortThenCancelCarriesOnWithoutAReportQuestion)
{
    script.Choice = tExceptionPrompts::tChoice::Abort;
    script.ConfirmAnswer = false;
    handler.HandleError(error);
    EXPECT_EQ(script.Confirms, 1);
    EXPECT_EQ(script.ReportQuestions, 0);
    EXPECT_EQ(script.QuitCode, -1);
    EXPECT_FALSE(handler.HadError) << "as if nothing had been asked";
}

// A confirmed Abort with a yes to the report question runs the reporter once and then calls Quit
// with 1.
TEST_F(ExHandlerTest, AbortConfirmedReportsAndThenQuitsWithCodeOne)
{
    script.Choice = tExceptionPrompts::tChoice::Abort;
    script.ReportAnswer = true;
    handler.HandleError(error);
    EXPECT_EQ(script.Reports, 1);
    EXPECT_EQ(script.QuitCode, 1);
}

// Ignore still asks the report question once; the same type and message later brings neither box
// nor question, but a different message counts as a different key and shows a box again.
TEST_F(ExHandlerTest, IgnoreSilencesExactlyThatError)
{
    script.Choice = tExceptionPrompts::tChoice::Ignore;
    handler.HandleError(error);
    EXPECT_EQ(script.ReportQuestions, 1);
    now += 1000;
    handler.HandleError(error);
    EXPECT_EQ(script.Boxes, 1) << "silenced: no box, no question";
    EXPECT_EQ(script.ReportQuestions, 1);
    now += 1000;
    handler.HandleError({"TListError", "List index out of bounds (4)"});
    EXPECT_EQ(script.Boxes, 2) << "another message is another error";
}

TEST_F(ExHandlerTest, AMaskedEditErrorIsOnlyAMessage)
{
    // The third field marks a masked-edit error, which only produces the masked message: no box
    // and no HadError.
    handler.HandleError({"EDBEditError", "Invalid input value", true});
    EXPECT_EQ(script.MaskedMessages, 1);
    EXPECT_EQ(script.Boxes, 0);
    EXPECT_FALSE(handler.HadError);
}

TEST(CrashRecord, AFatalSignalLeavesARecordForTheNextStart)
{
    // The path carries this test process's id, so runs in parallel do not share one record file.
    const auto path = std::filesystem::temp_directory_path() / ("vocora-crash-" + std::to_string(::getpid()));
    const pid_t child = ::fork();
    if (child == 0) {
        // The child installs the recorder and raises SIGSEGV; _exit(0) only runs if the signal did
        // not end the child.
        InstallCrashRecorder(path.string(), "1.2.3.0");
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // TakeCrashRecord both reads and removes the record, so the second call below finds nothing.
    const auto record = TakeCrashRecord(path.string());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Signal, SIGSEGV);
    EXPECT_EQ(record->ProcessId, child);
    EXPECT_EQ(record->Version, "1.2.3.0");
    EXPECT_EQ(record->SignalName(), "SIGSEGV");
    EXPECT_FALSE(std::filesystem::exists(path)) << "offered once";
    EXPECT_FALSE(TakeCrashRecord(path.string()));
}
