/*
 * Sends port messages for four playback moments, gated by the external-control settings, and turns
 * test-button, data-box and shortcut checks into notices. The notices carry text, caption and
 * flags for the caller to show. It also looks up sound effects by shortcut.
 */
#include "playback/ExternalControl.h"

#include "playback/PortMessageIO.h"
#include "services/Translation.h"

namespace vocora {
namespace {

constexpr const char *kEventNames[kExternalEventCount] = {"Karaoke Screen Appears", "Karaoke Song Starts",
                                                          "Karaoke Song Stops", "Karaoke Screen Disappears"};
// The keys the playback window keeps for itself.
constexpr uint16_t kPlaybackKeys[] = {kKeyEnter, kKeyEscape, kKeySpace, kKeyLeft, kKeyUp, kKeyDown};

} // namespace

const char *ExternalEventName(int index)
{
    // An index outside 0 to 3 gives an empty name rather than reading past the table.
    return index >= 0 && index < kExternalEventCount ? kEventNames[index] : "";
}

bool ExternalEventWanted(const tExternalControlOptions &settings, tExternalEvent event)
{
    const auto i = static_cast<size_t>(event);
    // All three must hold: the master switch is on, the event lies within the Enable list, and its
    // flag is set.
    return settings.EnableControls && i < settings.Enable.size() && settings.Enable[i];
}

bool RaiseExternalEvent(const tExternalControlOptions &settings, tExternalEvent event)
{
    if (!ExternalEventWanted(settings, event))
        return false;
    return SendPortMessage(settings.EnablePort, settings.SendData[static_cast<size_t>(event)]);
}

tNotice SendTestMessage(const std::string &portName, std::string_view hexText)
{
    if (SendPortMessage(portName, hexText))
        return {Translate("Message sent to device sucessfully") + "...", Translate("Test Message"),
                MB_ICONINFORMATION};
    return {Translate("An error occured when attempting to send the message to this device..."),
            Translate("Test Message"), MB_ICONWARNING};
}

std::optional<tNotice> CheckDataBox(std::string_view text)
{
    // The OddLength case breaks out of the switch to share the final return, which also covers any
    // value the switch does not name.
    switch (CheckHexMessage(text)) {
    case tHexCheck::Ok:
        return std::nullopt;
    case tHexCheck::NotHex:
        return tNotice{Translate("Invalid data entered in box, must be HEX only") + " (0123456789ABCDEF)",
                       Translate("Error"), MB_ICONWARNING};
    case tHexCheck::OddLength:
        break;
    }
    return tNotice{Translate("Invalid data entered, incorrect number of letters"), Translate("Error"),
                   MB_ICONWARNING};
}

// Playback keys are compared with the whole shortcut, so only a bare key clashes. Example:
// Shift+Enter is 13 | 8192 = 8205, which is not 13 and passes. The entry being edited, at `index`,
// is skipped so it does not clash with itself.
tShortcutCheck CheckSoundEffectShortcut(const std::vector<tSoundEffect> &effects, int index, uint16_t shortcut)
{
    for (uint16_t key : kPlaybackKeys)
        if (shortcut == key)
            return tShortcutCheck::UsedByPlayback;
    for (size_t i = 0; i < effects.size(); ++i)
        if (static_cast<int>(i) != index && effects[i].Shortkey == shortcut)
            return tShortcutCheck::AlreadyAssigned;
    return tShortcutCheck::Ok;
}

std::optional<tNotice> ShortcutNotice(tShortcutCheck check)
{
    switch (check) {
    case tShortcutCheck::Ok:
        return std::nullopt;
    case tShortcutCheck::UsedByPlayback:
        return tNotice{Translate("This shortcut is already used to control Vocora during playback"),
                       Translate("Error"), MB_ICONWARNING};
    case tShortcutCheck::AlreadyAssigned:
        break;
    }
    return tNotice{Translate("This keyboard shortcut is already in use"), Translate("Error"), MB_ICONWARNING};
}

// Compares the full 16-bit value, key and every modifier flag, and returns the first match.
const tSoundEffect *FindSoundEffect(const std::vector<tSoundEffect> &effects, uint16_t shortcut)
{
    for (const tSoundEffect &effect : effects)
        if (effect.Shortkey == shortcut)
            return &effect;
    return nullptr;
}

} // namespace vocora
