#pragma once
// External control: the four playback moments that write their message to
// the port, the checks of the preferences' test buttons and data boxes, and
// the rules of the sound-effect shortcuts.

#include "platform/MessageBoxFlags.h"
#include "playback/PlaybackOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

enum class tExternalEvent : int {
    ScreenAppears = 0,    // the playback window starts showing its screen
    SongStarts = 1,       // just before the media is told to play
    SongStops = 2,        // the window starts closing, before the media stops
    ScreenDisappears = 3, // the window's run has ended and the media stopped
};

// "Karaoke Screen Appears" ... by event index 0 to 3 (untranslated).
const char *ExternalEventName(int index);

// Sent only while the master switch and the event's own flag are on.
bool ExternalEventWanted(const tExternalControlOptions &settings, tExternalEvent event);
// Writes the event's message to the port when wanted; every failure is
// silent, as playback must go on. True when a message was written.
bool RaiseExternalEvent(const tExternalControlOptions &settings, tExternalEvent event);

// A message box to show: translated text and caption, and the box's flags.
struct tNotice {
    std::string Text;
    std::string Caption;
    unsigned Flags = MB_OK;
};

// A test button: sends the data box's text to the port chosen and says how
// that went.
tNotice SendTestMessage(const std::string &portName, std::string_view hexText);
// A data box losing the focus: the complaint about its text, if any.
std::optional<tNotice> CheckDataBox(std::string_view text);

// Sound-effect shortcuts: the key code in the low byte plus these flags.
enum : uint16_t { kShortcutShift = 8192, kShortcutCtrl = 16384, kShortcutAlt = 32768 };
inline constexpr uint16_t kShortcutKeyMask = 0xFF;
// The keys that control playback (Windows key codes, as shortcuts keep them).
enum : uint16_t {
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyDown = 40
};
enum class tShortcutCheck { Ok, UsedByPlayback, AlreadyAssigned };
// The shortcut chosen for entry `index`: Enter, Escape, Space, Left, Up and
// Down without modifiers belong to the playback window; no two entries share
// a shortcut.
tShortcutCheck CheckSoundEffectShortcut(const std::vector<tSoundEffect> &effects, int index, uint16_t shortcut);
std::optional<tNotice> ShortcutNotice(tShortcutCheck check);
// The first effect with this key and shift state, or nullptr.
const tSoundEffect *FindSoundEffect(const std::vector<tSoundEffect> &effects, uint16_t shortcut);

} // namespace vocora
