#pragma once
// How the preferences dialog shows the settings and reads them back: the
// conversions between a control's state and a setting, kept apart from the
// window so that they can be checked without one.

#include "players/PlayerSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// MiscSettings\BounceHeightinPercent is kept in tenths of a percent and typed
// as "dd.d": 80 shows as "08.0". Reading takes the number times ten, fraction
// cut off; text that is no number gives nothing (the old value stays).
std::string BounceHeightText(int tenths);
std::optional<int> BounceHeightFromText(std::string_view text);

// The three ways of showing the coming lines, from two flags:
// MiscSettings\Multi-Line Display and PreviewMode\Enabled.
enum class tMultiLineMode { Off, Old, New };
tMultiLineMode MultiLineModeOf(bool multiLineDisplay, bool previewEnabled);
struct tMultiLineFlags {
    bool MultiLineDisplay = false;
    bool PreviewEnabled = false;
};
tMultiLineFlags MultiLineFlagsOf(tMultiLineMode mode);

// The priority track bar's label: "Sleep for: 2 milliseconds" for position 3.
std::string PriorityLabel(int position, std::string (*translate)(std::string_view));

// Adding a typed extension to a back end's list: a dot is put in front when
// missing; a lone dot is invalid and an extension the list holds already
// (same text) is refused.
enum class tExtensionCheck { Ok, Invalid, InUse };
struct tNewExtension {
    tExtensionCheck Check = tExtensionCheck::Ok;
    std::string Extension;
};
tNewExtension CheckNewExtension(std::string_view typed, const std::vector<std::string> &list);

// Moves the back end at `row` one place up (-1) or down (+1) in the trial
// order. False, order unchanged, when it would leave the list.
bool MoveOrderRow(tPlayerOrder &order, int row, int delta);

// The CD drive box: one row per drive root ("D:\"); the row of the drive
// letter in MiscSettings\DefaultCDROM, else the first row (-1 without rows).
int CDDriveRow(const std::vector<std::string> &roots, std::string_view defaultCDROM);
// The setting saved from the chosen row: its letter, empty for none.
std::string CDDriveOfRow(const std::vector<std::string> &roots, int row);

// MiscSettings\WMPForce and the version box: 9 is the second entry, any
// other value the first; the first entry saves 0.
int WMPVersionRow(int force);
int WMPForceOfRow(int row);

// The language row saved: the file name without its extension, and whether
// it differs from the language in use (letter case ignored).
std::string LanguageOfFile(std::string_view fileName);
bool LanguageChanged(std::string_view chosen, std::string_view current);

} // namespace vocora
