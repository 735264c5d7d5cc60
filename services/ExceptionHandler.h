#pragma once
// The one handler of errors that escape to the message loop: it tells the
// user once per burst, lets them quit, carry on or silence an error for good,
// and offers to send a report with VocoraBugReport.

#include <cstdint>
#include <functional>
#include <string>

namespace vocora {

struct tCaughtError {
    std::string ClassName;
    std::string Message;
    bool FromMaskedEdit = false; // an input error of a masked edit field
};

// The class name without a first letter "T" (either case), ": ", the message.
std::string ErrorKeyText(const tCaughtError &error);

// The questions and actions of the handler (message boxes, the reporter).
class tExceptionPrompts {
public:
    enum class tChoice { Abort, Retry, Ignore };
    virtual ~tExceptionPrompts() = default;
    virtual void ShowMaskedEditMessage(const std::string &message) = 0;
    virtual tChoice AskAbortRetryIgnore(const std::string &keyText) = 0;
    virtual bool ConfirmQuit() = 0;         // OK true, Cancel false
    virtual bool AskReport() = 0;           // "Report Problem?"
    virtual void RunReporter(const tCaughtError &error) = 0; // waits, pumping messages
    virtual void Quit(int exitCode) = 0;
};

// The errors silenced for good (settings key Exceptions).
class tIgnoreList {
public:
    virtual ~tIgnoreList() = default;
    virtual bool IsSilenced(const std::string &keyText) = 0;
    virtual void Silence(const std::string &keyText) = 0; // failures swallowed
};

class tExHandler {
public:
    // `ticks` answers the system tick count in milliseconds.
    tExHandler(tExceptionPrompts &prompts, tIgnoreList &ignoreList, std::function<uint32_t()> ticks);

    void HandleError(const tCaughtError &error);

    uint32_t LastErrorTick = 0;
    bool HadError = false;

private:
    tExceptionPrompts &prompts_;
    tIgnoreList &ignoreList_;
    std::function<uint32_t()> ticks_;
};

inline constexpr uint32_t kErrorBurstMs = 500;

} // namespace vocora
