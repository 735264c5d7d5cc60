#pragma once
// The crash reporter's work: the report built from the failed program's
// details, sent to the bug-report server in steps the window shows, and the
// server's answer read for the latest version.

#include "platform/DesktopWindows.h"
#include "platform/HttpPost.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vocora {

struct tReportInput {
    std::string Message;
    std::string ClassName;
    std::string Version; // dotted, e.g. 2.2.8.43
    long ProcessId = 0;
};

// Exactly four arguments, else nothing. A process id that is not a number,
// or is 0, becomes `ownProcessId`.
std::optional<tReportInput> ParseReporterArguments(const std::vector<std::string> &args, long ownProcessId);

// Spaces become "+", letters and digits stay, every other byte is %XX.
std::string EncodeFormValue(std::string_view value);

std::string BuildReportText(const tReportInput &input, const std::string &os, const std::string &servicePack,
                            const std::vector<tDesktopWindow> &windows);

// The number compared with the server's: the text before the first "." and
// the text between the first and second "." read as one integer ("2.2.8.43"
// gives 22, "10.4" gives 104, "3" gives 3).
std::optional<int> LocalVersionNumber(const std::string &version);

// "OK" and three digits at the end of the answer: the latest version.
std::optional<int> LatestVersionInAnswer(const std::string &answer);

// Where reports go; nothing is sent while Host is empty.
struct tBugReportServer {
    tHttpServer Http;
    std::string DownloadPage;
};

// What the reporter's window does for the steps.
class tReporterUi {
public:
    virtual ~tReporterUi() = default;
    virtual void ShowStep(const std::string &status, int progress) = 0;
    // OK/Cancel with caption "Warning": true repeats the step.
    virtual bool AskRetry(const std::string &question) = 0;
    virtual void ShowUnknownResponse() = 0;
    // No server set up: said once, then the reporter ends without sending.
    virtual void ShowNoServer() = 0;
    // Yes/No "New Version Available"; on Yes the page is opened.
    virtual bool AskDownload() = 0;
    virtual void OpenDownloadPage(const std::string &address) = 0;
};

inline constexpr int kFirstReadStep = 7;
inline constexpr int kLastReadStep = 29;
inline constexpr int kUnknownAnswerStep = 30;
inline constexpr int kCompleteStep = 31;
// The answer is read in pieces of this size, one a step; all the steps
// together read at most kMaxAnswerBytes, so no more is ever taken in.
inline constexpr size_t kAnswerReadSize = 100;
inline constexpr size_t kMaxAnswerBytes = kAnswerReadSize * (kLastReadStep - kFirstReadStep + 1);

class tBugReport {
public:
    tBugReport(tReportInput input, tBugReportServer server, tReporterUi &ui);

    // Runs the current step; false once the reporter is done (the window
    // closes). A step that talks to the server never waits for it: it is
    // run again on the next tick until its exchange has ended.
    bool Step();
    // The user gave up: the exchange under way ends, nothing more is sent.
    void Cancel();
    int StepNumber() const { return step_; }
    const std::string &ReportText() const { return report_; }
    const std::string &Answer() const { return answer_; }
    int Reads() const { return reads_; }

private:
    bool Fail(const char *question);
    bool ExchangeStep(const char *status, int progress, const std::function<bool()> &start, const char *question);
    void CompareVersions();

    tReportInput input_;
    tBugReportServer server_;
    tReporterUi &ui_;
    tHttpPost http_;
    int step_ = 0;
    bool exchanging_ = false;
    bool cancelled_ = false;
    int reads_ = 0;
    std::string report_;
    std::string answer_;
};

} // namespace vocora
