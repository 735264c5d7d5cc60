/*
 * Holds the process-wide player state (default and current settings, the optional saver, the
 * timing flags) as function-local statics, together with the conversions that depend on it. Song
 * and engine times convert through a fixed ratio and lead only while AdjustOtherPlayers is set.
 * The trial order converts between the "Player2Order" digit text and back-end identifiers. The
 * tPlayer base reads its enabled and CD switches from the settings on each call but copies its
 * extension list once, at construction.
 */
#include "players/Player.h"

#include "platform/Text.h"

#include "platform/Bitmap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace vocora {
namespace {

// A song timed on Winamp's clock reads the other engines' times through this
// factor and lead.
constexpr double kWinampClockRatio = 1.0037265208;
constexpr int32_t kWinampClockLeadMs = 400;

// "Player2Order" digit → back-end identifier; index 0 is the digit '1'.
constexpr uint8_t kDigitToPlayer[5] = {kPlayerWinamp, kPlayerMCI, kPlayerWMP, kPlayerQuickTime, kPlayerDirectShow};
constexpr std::string_view kDigitsAppendedInOrder = "14532";

} // namespace

const tPlayerSettings &DefaultPlayerSettings()
{
    static const tPlayerSettings defaults;
    return defaults;
}

tPlayerSettings &CurrentPlayerSettings()
{
    static tPlayerSettings settings;
    return settings;
}

namespace {
// A function-local static exists before any caller sets it, and stays empty until
// SetPlayerSettingsSaver.
std::function<void(const tPlayerSettings &)> &PlayerSettingsSaver()
{
    static std::function<void(const tPlayerSettings &)> saver;
    return saver;
}
} // namespace

void SetPlayerSettingsSaver(std::function<void(const tPlayerSettings &)> saver)
{
    PlayerSettingsSaver() = std::move(saver);
}

void SavePlayerSettings()
{
    // Without a saver, saving does nothing.
    if (PlayerSettingsSaver())
        PlayerSettingsSaver()(CurrentPlayerSettings());
}

std::string NoTranslation(std::string_view text)
{
    return std::string(text);
}

tPlayerTimingFlags &PlayerTimingFlags()
{
    static tPlayerTimingFlags flags;
    return flags;
}

double KeyPitchFactor(int semitones)
{
    return std::pow(2.0, semitones / 12.0);
}

int32_t SongTimeFromEngine(int32_t engineMs, const tPlayerTimingFlags &flags)
{
    if (!flags.AdjustOtherPlayers)
        return engineMs;
    // This direction divides and then subtracts the lead, while EngineTimeFromSong only
    // multiplies; converting a song time to engine time and back therefore gives about 400 ms
    // less. Both directions truncate toward zero.
    return int32_t(std::trunc(engineMs / kWinampClockRatio - kWinampClockLeadMs));
}

int32_t EngineTimeFromSong(int32_t songMs, const tPlayerTimingFlags &flags)
{
    if (!flags.AdjustOtherPlayers)
        return songMs;
    return int32_t(std::trunc(songMs * kWinampClockRatio));
}

tPlayerOrder PlayerOrderFromText(std::string_view text)
{
    std::string digits(text);
    // Every digit 1 to 5 ends up present, so at least five characters exist to index. Example:
    // "52" becomes "52143", which reads as DirectShow, MCI, Winamp, QuickTime, Windows Media
    // Player.
    for (char d : kDigitsAppendedInOrder)
        if (digits.find(d) == std::string::npos)
            digits.push_back(d);
    tPlayerOrder order{};
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = digits[i] >= '1' && digits[i] <= '5' ? kDigitToPlayer[digits[i] - '1'] : uint8_t(kPlayerNone);
    return order;
}

std::string PlayerOrderToText(const tPlayerOrder &order)
{
    std::string text;
    for (uint8_t id : order) {
        // An identifier not in the table, including 0, writes '0', which reading turns back into
        // 0.
        const auto *at = std::find(std::begin(kDigitToPlayer), std::end(kDigitToPlayer), id);
        text.push_back(at == std::end(kDigitToPlayer) ? '0' : char('1' + (at - std::begin(kDigitToPlayer))));
    }
    return text;
}

tPlayer::tPlayer(uint8_t id, const tPlayerEnvironment &env)
    : Id_(id), Settings_(env.Settings), Timing_(env.Timing),
      Extensions_(SplitPipeList(env.Settings->BackEnd(id).Extensions))
{
}

bool tPlayer::IsEnabled() const
{
    // Read from the settings on each call, so switching a back end on or off takes effect without
    // rebuilding it.
    return Settings_->BackEnd(Id_).Enabled;
}

bool tPlayer::CanPlayCDs()
{
    return CDTracks() && Settings_->BackEnd(Id_).PlayCDs;
}

bool ExtensionListHas(const std::vector<std::string> &list, std::string_view extension)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string &e) { return SameTextIgnoringCase(e, extension); });
}

bool tPlayer::PlaysExtension(std::string_view extension) const
{
    return ExtensionListHas(Extensions_, extension);
}

} // namespace vocora
