/*
 * Builds the form-encoded text of a crash report and sends it through a step machine that
 * tBugReport::Step advances once per call. step_ runs from 0 to 6 through setup, connecting,
 * opening the request and transmitting, then through the read steps until the answer ends in "OK"
 * and three characters, then kCompleteStep. The two exchange steps keep exchanging_ set while the
 * HTTP exchange runs, so the same step is polled again on each call. A failure asks the
 * tReporterUi through Fail without moving step_, so OK repeats that step and Cancel makes Step
 * return false.
 */
#include "bugreport/BugReport.h"

#include "platform/SystemInfo.h"

#include <cctype>
#include <charconv>

namespace vocora {
namespace {

constexpr int kMaxProgress = 9;
constexpr size_t kAnswerTail = 5; // "OK" and three digits

std::optional<long> ParseNumber(const std::string &text)
{
    long value = 0;
    // The whole text must be read: "12a" stops early and "" is rejected, and out-of-range values
    // fail too; a leading "-" is accepted.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<tReportInput> ParseReporterArguments(const std::vector<std::string> &args, long ownProcessId)
{
    if (args.size() != 4)
        return std::nullopt;
    tReportInput input{args[0], args[1], args[2], 0};
    const auto pid = ParseNumber(args[3]);
    // This id picks whose windows are listed when the report is built in step 1.
    input.ProcessId = pid && *pid != 0 ? *pid : ownProcessId;
    return input;
}

std::string EncodeFormValue(std::string_view value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if (std::isalnum(b) && b < 0x80) {
            out += c;
        } else {
            out += '%';
            // The high nibble comes first, then the low one: 0x2E gives "2" then "E".
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string BuildReportText(const tReportInput &input, const std::string &os, const std::string &servicePack,
                            const std::vector<tDesktopWindow> &windows)
{
    // windows= holds the total count. A visible window "Main" of class "TForm" becomes
    // win0=Main+%28TForm%29, and a hidden one ends in "+++hidden".
    std::string text = "valid=2&version=" + EncodeFormValue(input.Version) + "&msg=" + EncodeFormValue(input.Message) +
                       "&class=" + EncodeFormValue(input.ClassName) + "&os=" + EncodeFormValue(os) +
                       "&sp=" + EncodeFormValue(servicePack) + "&windows=" + std::to_string(windows.size());
    // Hidden windows first, numbered from 0, then the visible ones.
    int number = 0;
    // number keeps counting across both passes, so the win indexes run from 0 to windows.size() -
    // 1 with no gaps.
    for (bool visible : {false, true}) {
        for (const auto &w : windows) {
            if (w.Visible != visible)
                continue;
            text += "&win" + std::to_string(number++) + "=" +
                    EncodeFormValue(w.Title + " (" + w.ClassName + ")" + (visible ? "" : "   hidden"));
        }
    }
    return text;
}

std::optional<int> LocalVersionNumber(const std::string &version)
{
    const size_t first = version.find('.');
    std::string digits = version.substr(0, first);
    if (first != std::string::npos) {
        const size_t second = version.find('.', first + 1);
        digits += version.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    // An empty version or one like "2.x" leaves text that does not parse, so there is no number
    // and no version prompt.
    const auto n = ParseNumber(digits);
    // long may be wider than int, so values outside int's range are refused before the cast.
    if (!n || *n > 0x7FFFFFFF || *n < -0x7FFFFFFF)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<int> LatestVersionInAnswer(const std::string &answer)
{
    if (answer.size() < kAnswerTail)
        return std::nullopt;
    const std::string tail = answer.substr(answer.size() - kAnswerTail);
    if (tail.compare(0, 2, "OK") != 0)
        return std::nullopt;
    // Only the last three characters are parsed: an answer ending in "OK123" gives 123.
    const auto n = ParseNumber(tail.substr(2));
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

tBugReport::tBugReport(tReportInput input, tBugReportServer server, tReporterUi &ui)
    : input_(std::move(input)), server_(std::move(server)), ui_(ui)
{
}

bool tBugReport::Fail(const char *question)
{
    // OK tries the same step again on the next tick; Cancel ends the reporter.
    return ui_.AskRetry(question);
}

void tBugReport::CompareVersions()
{
    const auto latest = LatestVersionInAnswer(answer_);
    const auto local = LocalVersionNumber(input_.Version);
    // The download question is asked before DownloadPage is checked, so with an empty page the
    // user is still asked but nothing opens.
    if (latest && local && *latest > *local && ui_.AskDownload() && !server_.DownloadPage.empty())
        ui_.OpenDownloadPage(server_.DownloadPage);
}

void tBugReport::Cancel()
{
    // Once cancelled_ is set, every later Step returns false at once; http_.Cancel ends any
    // exchange still under way.
    cancelled_ = true;
    exchanging_ = false;
    http_.Cancel();
}

// A step that starts an exchange with the server and then stays on until
// the exchange has ended.
bool tBugReport::ExchangeStep(const char *status, int progress, const std::function<bool()> &start,
                              const char *question)
{
    // start runs once per exchange. If it fails, exchanging_ stays false, so a retry calls start
    // again.
    if (!exchanging_) {
        ui_.ShowStep(status, progress);
        if (!start())
            return Fail(question);
        exchanging_ = true;
    }
    switch (http_.Progress()) {
    case tHttpProgress::Working:
        return true;
    case tHttpProgress::Failed:
        // Clearing the flag makes a retry start a fresh exchange rather than poll the failed one.
        exchanging_ = false;
        return Fail(question);
    case tHttpProgress::Succeeded:
        break;
    }
    // On success the step moves on and returns true, so the next tick runs the following step.
    exchanging_ = false;
    ++step_;
    return true;
}

bool tBugReport::Step()
{
    if (cancelled_)
        return false;
    switch (step_) {
    case 0:
        ui_.ShowStep("Starting Up...", 1);
        break;
    case 1:
        ui_.ShowStep("Creating report...", 2);
        report_ = BuildReportText(input_, SystemVersionText(), DistributionText(), ListProcessWindows(input_.ProcessId));
        break;
    case 2:
        ui_.ShowStep("Determing internet settings...", 3);
        // A host that is empty or all whitespace after trimming ends the reporter here, before
        // anything is opened.
        if (server_.Http.Host.empty()) {
            ui_.ShowNoServer();
            return false;
        }
        if (!http_.OpenInternet("Vocora-Bug-Report"))
            return Fail("Unable to connect to the internet.  Would you like to try again?");
        break;
    case 3:
        return ExchangeStep("Connecting to bug-report server...", 4, [this] { return http_.Connect(server_.Http); },
                            "Unable to connect to the bug-report server.  Would you like to try again?");
    case 4:
        ui_.ShowStep("Begin sending report, please wait...", 5);
        if (!http_.OpenRequest("/errorreport.php"))
            return Fail("Unable to start sending report to the bug-report server.  Would you like to try again?");
        break;
    case 5:
        ui_.ShowStep("Finalizing report, please wait...", 6);
        if (!http_.AddHeader("Content-Type: application/x-www-form-urlencoded"))
            return Fail("Unable to finalize report to the bug-report server.  Would you like to try again?");
        break;
    case 6:
        // An answer with a status other than 2xx fails here too: the report
        // did not arrive, whatever the answer's text says.
        return ExchangeStep(
            "Transmitting report, please wait...", 7,
            [this] {
                // Clearing the answer stops a retried transmission from keeping bytes left over
                // from an earlier attempt.
                answer_.clear();
                return http_.Send(report_, kMaxAnswerBytes);
            },
            "Unable to transmit the report to the bug-report server.  Would you like to try again?");
    // Reached only after the read at step 29 found no "OK". The message is shown, and the next
    // tick shows "Complete." at full progress.
    case kUnknownAnswerStep:
        ui_.ShowUnknownResponse();
        step_ = kCompleteStep;
        return true;
    case kCompleteStep:
        ui_.ShowStep("Complete.", kMaxProgress);
        return false;
    // Only steps 7 to 29 land here, because step_ only ever grows. Each tick appends up to 100
    // bytes, so there are at most 23 reads and 2300 bytes. A read that returns nothing still uses
    // up a step.
    default: // reading the answer
        ui_.ShowStep("Closing...", 8);
        answer_ += http_.Read(kAnswerReadSize);
        ++reads_;
        // Only the last five bytes of everything read so far are tested, so an answer that arrives
        // in pieces matches once its end has come.
        if (answer_.size() >= kAnswerTail && answer_.compare(answer_.size() - kAnswerTail, 2, "OK") == 0) {
            CompareVersions();
            step_ = kCompleteStep;
            return true;
        }
        break;
    }
    ++step_;
    return true;
}

} // namespace vocora
