/*
 * Keeps the enumerated monitors with the primary first, names them, and maps the three slots to
 * monitor rectangles. RefreshMonitors rebuilds the list and reapplies the remembered names.
 * SetSlot changes a slot and its remembered name only when the name matches a DisplayName.
 * MonitorPictureLayout scales the union of the screen and the monitors into a panel.
 */
#include "services/MonitorList.h"

#include "platform/Text.h"

#include <algorithm>

namespace vocora {
namespace {

// When nothing can be enumerated the list still holds one monitor.
constexpr const char *kFallbackMonitorName = "Display0";
constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;
constexpr std::string_view kDevicePrefix = "\\\\.\\";

} // namespace

tMonitorList &MonitorList()
{
    static tMonitorList list;
    return list;
}

std::string tMonitorList::Translate(std::string_view text) const
{
    return translate_ ? translate_(text) : std::string(text);
}

void tMonitorList::RefreshMonitors()
{
    monitors_.clear();
    std::vector<tMyMonitor> found = enumerator_ ? enumerator_() : std::vector<tMyMonitor>{};
    for (tMyMonitor &m : found) {
        // A primary monitor is inserted at the front, so slot resets and MonitorRect's fallback
        // use it; with several flagged, the last one ends up first.
        if (m.Primary)
            monitors_.insert(monitors_.begin(), std::move(m));
        else
            monitors_.push_back(std::move(m));
    }
    // Even when nothing is enumerated, one 1024x768 primary named Display0 remains, so front()
    // below is always valid.
    if (monitors_.empty())
        monitors_.push_back({kFallbackMonitorName, {0, 0, kFallbackWidth, kFallbackHeight}, "", 0, true});
    for (tMyRect &slot : slots_)
        slot = monitors_.front().Bounds;
    // Copies are taken because SetSlot assigns to the very member the name would otherwise view.
    const std::string control = controlName_;
    const std::string playback = playbackName_;
    // A remembered name no longer found leaves its slot on the first monitor and keeps the name.
    SetControlMonitor(control);
    SetPlaybackMonitor(playback);
}

std::string tMonitorList::ShortName(int index) const
{
    if (index < 0 || index >= Count())
        return Translate("Unknown Monitor");
    std::string_view name = monitors_[static_cast<size_t>(index)].DeviceName;
    if (name.starts_with(kDevicePrefix))
        name.remove_prefix(kDevicePrefix.size());
    return std::string(name);
}

std::string tMonitorList::DisplayName(int index) const
{
    if (index < 0 || index >= Count())
        return Translate("Unknown Monitor");
    const std::string &device = monitors_[static_cast<size_t>(index)].DeviceString;
    // Gives e.g. "DISPLAY2 on <DeviceString>"; FindMonitor matches case-insensitively against this
    // full form, and the first match wins.
    return device.empty() ? ShortName(index) : ShortName(index) + " on " + device;
}

int tMonitorList::FindMonitor(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameTextIgnoringCase(DisplayName(i), name))
            return i;
    return -1;
}

void tMonitorList::SetSlot(int slot, std::string &rememberedName, std::string_view name)
{
    const int index = FindMonitor(name);
    if (index < 0)
        return;
    rememberedName = std::string(name);
    slots_[slot] = monitors_[static_cast<size_t>(index)].Bounds;
}

void tMonitorList::SetChosenMonitors(std::string playback, std::string control)
{
    chosenPlayback_ = std::move(playback);
    chosenControl_ = std::move(control);
}

void tMonitorList::RefreshSlots()
{
    RefreshMonitors();
    // Chosen names override the ones reapplied inside RefreshMonitors, but only where they match a
    // current monitor.
    SetPlaybackMonitor(chosenPlayback_);
    SetControlMonitor(chosenControl_);
}

void tMonitorList::SetPlaybackMonitor(std::string_view name)
{
    SetSlot(kPlaybackSlot, playbackName_, name);
}

void tMonitorList::SetControlMonitor(std::string_view name)
{
    SetSlot(kControlSlot, controlName_, name);
}

tMyRect tMonitorList::Slot(int slot) const
{
    // Any slot outside 0..2 answers the primary slot.
    return slot >= 0 && slot < 3 ? slots_[slot] : slots_[kPrimarySlot];
}

tMyRect tMonitorList::MonitorRect(int index) const
{
    if (index >= 0 && index < Count())
        return monitors_[static_cast<size_t>(index)].Bounds;
    return monitors_.empty() ? tMyRect{0, 0, kFallbackWidth, kFallbackHeight} : monitors_.front().Bounds;
}

bool tMonitorList::SameMonitor(int slotA, int slotB) const
{
    // Different slots count as the same monitor when their rectangles are equal.
    return slotA == slotB || Slot(slotA) == Slot(slotB);
}

tMonPoint CentredPosition(const tMyRect &slot, int width, int height)
{
    // With integer halving, an 801x601 window on a 1920x1080 rectangle at (0, 0) lands at (560,
    // 240).
    return {slot.Left + slot.Width() / 2 - width / 2, slot.Top + slot.Height() / 2 - height / 2};
}

std::vector<tMyRect> MonitorPictureLayout(const std::vector<tMyMonitor> &monitors, int screenWidth,
                                           int screenHeight, int clientWidth, int clientHeight)
{
    constexpr int kMargin = 20;
    constexpr double kShrink = 0.95;
    // The box starts as the screen rectangle at (0, 0) and grows to take in every monitor,
    // including ones at negative coordinates.
    tMyRect box{0, 0, screenWidth, screenHeight};
    for (const tMyMonitor &m : monitors) {
        box.Left = std::min(box.Left, m.Bounds.Left);
        box.Top = std::min(box.Top, m.Bounds.Top);
        box.Right = std::max(box.Right, m.Bounds.Right);
        box.Bottom = std::max(box.Bottom, m.Bounds.Bottom);
    }
    std::vector<tMyRect> placed;
    const double availW = clientWidth - kMargin;
    const double availH = clientHeight - kMargin;
    // Here the result is one default-constructed rectangle per monitor.
    if (box.Width() <= 0 || box.Height() <= 0 || availW <= 0 || availH <= 0) {
        placed.resize(monitors.size());
        return placed;
    }
    double rx = availW / box.Width();
    double ry = availH / box.Height();
    // Both ratios shrink together by 5% until the box's width times ry fits availW, then until its
    // height times rx fits availH; the larger ratio becomes the scale.
    while (box.Width() * ry > availW) {
        rx *= kShrink;
        ry *= kShrink;
    }
    while (box.Height() * rx > availH) {
        rx *= kShrink;
        ry *= kShrink;
    }
    const double scale = std::max(rx, ry);
    // Centres the scaled box in the full client size; each monitor's rectangle is its offset from
    // the box's top-left corner times scale, truncated to int.
    const int offsetX = static_cast<int>((clientWidth - box.Width() * scale) / 2);
    const int offsetY = static_cast<int>((clientHeight - box.Height() * scale) / 2);
    for (const tMyMonitor &m : monitors) {
        placed.push_back({offsetX + static_cast<int>((m.Bounds.Left - box.Left) * scale),
                          offsetY + static_cast<int>((m.Bounds.Top - box.Top) * scale),
                          offsetX + static_cast<int>((m.Bounds.Right - box.Left) * scale),
                          offsetY + static_cast<int>((m.Bounds.Bottom - box.Top) * scale)});
    }
    return placed;
}

} // namespace vocora
