/*
 * Shows an escaped error at most once per burst: masked-edit errors get their own message, and
 * others are keyed by ErrorKeyText and checked against the ignore list and the burst timer.
 */
#include "services/ExceptionHandler.h"

namespace vocora {

std::string ErrorKeyText(const tCaughtError &error)
{
    std::string name = error.ClassName;
    // So "TParseError" with message "bad" keys as "ParseError: bad".
    if (!name.empty() && (name[0] == 'T' || name[0] == 't'))
        name.erase(0, 1);
    return name + ": " + error.Message;
}

tExHandler::tExHandler(tExceptionPrompts &prompts, tIgnoreList &ignoreList, std::function<uint32_t()> ticks)
    : prompts_(prompts), ignoreList_(ignoreList), ticks_(std::move(ticks))
{
}

void tExHandler::HandleError(const tCaughtError &error)
{
    if (error.FromMaskedEdit) {
        prompts_.ShowMaskedEditMessage(error.Message);
        return;
    }
    const std::string key = ErrorKeyText(error);
    // The unsigned tick difference below stays right when the counter wraps.
    bool showIt = !ignoreList_.IsSilenced(key);
    // A burst of errors is shown once.
    if (showIt && HadError && ticks_() - LastErrorTick < kErrorBurstMs)
        showIt = false;

    if (showIt) {
        bool quit = false;
        switch (prompts_.AskAbortRetryIgnore(key)) {
        case tExceptionPrompts::tChoice::Abort:
            if (!prompts_.ConfirmQuit())
                return; // carry on as if nothing had been asked
            quit = true;
            break;
        case tExceptionPrompts::tChoice::Ignore:
            ignoreList_.Silence(key);
            break;
        case tExceptionPrompts::tChoice::Retry:
            break;
        }
        if (prompts_.AskReport())
            prompts_.RunReporter(error);
        if (quit)
            prompts_.Quit(1);
    }
    // Reached by shown, silenced and suppressed errors alike, so errors under 500 ms apart extend
    // one burst; only Abort followed by Cancel skips it.
    HadError = true;
    LastErrorTick = ticks_();
}

} // namespace vocora
