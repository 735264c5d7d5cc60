#pragma once
// The list of display monitors, their names, and the three monitor slots:
// 0 the primary monitor, 1 the playback monitor (eMultiMon\PlayMon), 2 the
// control monitor (eMultiMon\CtrlMon). Plain C++: the window layer hands in
// an enumerator that reads the screens.

#include "platform/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

struct tMyMonitor {
    std::string DeviceName;   // the screen's name
    tMyRect Bounds;          // in virtual-desktop pixels
    std::string DeviceString; // manufacturer and model when known
    uint32_t StateFlags = 0;
    bool Primary = false;
};

enum : int { kPrimarySlot = 0, kPlaybackSlot = 1, kControlSlot = 2 };

class tMonitorList {
public:
    // Answers the screens in the system's order; the one flagged primary is
    // put first.
    using tEnumerator = std::function<std::vector<tMyMonitor>()>;
    using tTranslator = std::function<std::string(std::string_view)>;

    void SetEnumerator(tEnumerator enumerator) { enumerator_ = std::move(enumerator); }
    void SetTranslator(tTranslator translator) { translate_ = std::move(translator); }

    // Rebuilds the list, puts all slots on the first monitor and applies the
    // remembered playback and control names again.
    void RefreshMonitors();

    int Count() const { return static_cast<int>(monitors_.size()); }
    const std::vector<tMyMonitor> &Monitors() const { return monitors_; }

    std::string DisplayName(int index) const;
    std::string ShortName(int index) const;
    int FindMonitor(std::string_view name) const; // -1 when unknown, case ignored

    // The monitors the user chose (eMultiMon\\PlayMon and CtrlMon), which
    // RefreshSlots puts the slots back on after reading the monitors afresh.
    void SetChosenMonitors(std::string playback, std::string control);
    void RefreshSlots();

    void SetPlaybackMonitor(std::string_view name);
    void SetControlMonitor(std::string_view name);
    const std::string &PlaybackName() const { return playbackName_; }
    const std::string &ControlName() const { return controlName_; }

    tMyRect Slot(int slot) const;
    int SlotLeft(int slot) const { return Slot(slot).Left; }
    int SlotTop(int slot) const { return Slot(slot).Top; }
    int SlotWidth(int slot) const { return Slot(slot).Width(); }
    int SlotHeight(int slot) const { return Slot(slot).Height(); }
    // The primary monitor for an index outside the list.
    tMyRect MonitorRect(int index) const;
    bool SameMonitor(int slotA, int slotB) const;

    // Monitor texts pass through the program's translation.
    std::string Translate(std::string_view text) const;

private:
    void SetSlot(int slot, std::string &rememberedName, std::string_view name);

    tEnumerator enumerator_;
    tTranslator translate_;
    std::vector<tMyMonitor> monitors_;
    tMyRect slots_[3];
    std::string chosenPlayback_;
    std::string chosenControl_;
    std::string playbackName_;
    std::string controlName_;
};

// The process-wide monitor list.
tMonitorList &MonitorList();

struct tMonPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const tMonPoint &) const = default;
};

// Where a window of the given size goes to sit centred on the rectangle.
tMonPoint CentredPosition(const tMyRect &slot, int width, int height);

// Places the small monitor pictures of the preferences in a panel of the given
// client size: one rectangle per monitor, in list order.
std::vector<tMyRect> MonitorPictureLayout(const std::vector<tMyMonitor> &monitors, int screenWidth,
                                           int screenHeight, int clientWidth, int clientHeight);

} // namespace vocora
