#include "players/MyMediaPlayer.h"

#include "document/VocoraData.h"
#include "platform/Bitmap.h"
#include "platform/Text.h"
#include "platform/mci/CdSource.h"
#include "players/DirectShowPlayer.h"
#include "players/MCIPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// From the last "." of the file's name, dot included; empty without one.
std::string ExtensionOf(const std::string &fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot);
}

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
    if (PlayerSettingsSaver())
        PlayerSettingsSaver()(CurrentPlayerSettings());
}

std::string NoTranslation(std::string_view text)
{
    return std::string(text);
}

std::string PlayerName(uint8_t id)
{
    switch (id) {
    case kPlayerWinamp: return "Nullsoft Winamp";
    case kPlayerQuickTime: return "Apple Quicktime";
    case kPlayerWMP: return "Windows Media Player";
    case kPlayerMCI: return "MCI Player";
    case kPlayerDirectShow: return "DirectShow";
    default: return {};
    }
}

tPlayerTimingFlags &PlayerTimingFlags()
{
    static tPlayerTimingFlags flags;
    return flags;
}

int32_t SongTimeFromEngine(int32_t engineMs)
{
    if (!PlayerTimingFlags().AdjustOtherPlayers)
        return engineMs;
    return int32_t(std::trunc(engineMs / kWinampClockRatio - kWinampClockLeadMs));
}

int32_t EngineTimeFromSong(int32_t songMs)
{
    if (!PlayerTimingFlags().AdjustOtherPlayers)
        return songMs;
    return int32_t(std::trunc(songMs * kWinampClockRatio));
}

tPlayerOrder PlayerOrderFromText(std::string_view text)
{
    std::string digits(text);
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
        const auto *at = std::find(std::begin(kDigitToPlayer), std::end(kDigitToPlayer), id);
        text.push_back(at == std::end(kDigitToPlayer) ? '0' : char('1' + (at - std::begin(kDigitToPlayer))));
    }
    return text;
}

tPlayer::tPlayer(std::string_view extensionSetting) : Extensions_(SplitPipeList(extensionSetting)) {}

bool tPlayer::PlaysExtension(std::string_view extension) const
{
    return std::any_of(Extensions_.begin(), Extensions_.end(),
                       [&](const std::string &e) { return SameTextIgnoringCase(e, extension); });
}

std::vector<std::unique_ptr<tPlayer>> MakeBackEnds(const tPlayerEnvironment &env)
{
    std::vector<std::unique_ptr<tPlayer>> players;
    players.push_back(std::make_unique<tMCIPlayer>(env));
    players.push_back(std::make_unique<tDirectShowPlayer>(env));
    return players;
}

tMyMediaPlayer::tMyMediaPlayer(const tPlayerEnvironment &env) : tMyMediaPlayer(env, MakeBackEnds(env)) {}

tMyMediaPlayer::tMyMediaPlayer(const tPlayerEnvironment &env, std::vector<std::unique_ptr<tPlayer>> players)
    : Env_(env), Players_(std::move(players))
{
    RefreshCDDrives();
    CurrentPlayer = nullptr;
    PlayerOrder = Env_.Settings->PlayerOrder;
    PlayerTimingFlags() = tPlayerTimingFlags{true, false};
}

tMyMediaPlayer::~tMyMediaPlayer()
{
    CloseCurrent();
}

tPlayer *tMyMediaPlayer::FindPlayer(uint8_t id) const
{
    for (const auto &p : Players_)
        if (p->PlayerID() == id)
            return p.get();
    return nullptr;
}

bool tMyMediaPlayer::IsPlayerAvailable(uint8_t id) const
{
    tPlayer *p = FindPlayer(id);
    return p && p->IsAvailable();
}

std::string tMyMediaPlayer::TakeLastError()
{
    return std::exchange(LastError, {});
}

void tMyMediaPlayer::CloseCurrent()
{
    if (!CurrentPlayer)
        return;
    PreferredPlayerID = 0;
    CurrentPlayer->Close();
    CurrentPlayer = nullptr;
}

bool tMyMediaPlayer::SelectPlayer(uint8_t id)
{
    tPlayer *p = FindPlayer(id);
    if (!p) {
        LastError = Env_.Translate("Unable to find a suitable player to play cd tracks");
        return false;
    }
    CurrentPlayer = p;
    if (!p->IsEnabled() || !p->IsAvailable()) {
        LastError.clear();
        CurrentPlayer = nullptr;
        return false;
    }
    return true;
}

// The preferred back end first, then the order; the first success ends it.
template <class Try>
bool tMyMediaPlayer::TryCandidates(Try tryOne)
{
    bool opened = PreferredPlayerID != 0 && tryOne(PreferredPlayerID);
    for (size_t i = 0; !opened && i < PlayerOrder.size(); ++i)
        opened = PlayerOrder[i] != 0 && tryOne(PlayerOrder[i]);
    PreferredPlayerID = 0;
    return opened;
}

bool tMyMediaPlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    PlayerOrder = Env_.Settings->PlayerOrder;
    CloseCurrent();
    const std::string extension = ExtensionOf(fileName);
    LastError.clear();
    const bool opened = TryCandidates([&](uint8_t id) {
        tPlayer *p = FindPlayer(id);
        if (!p || !p->PlaysExtension(extension) || !SelectPlayer(id))
            return false;
        if (p->OpenFile(fileName, parent, background)) {
            LastError.clear();
            return true;
        }
        LastError = p->LastError;
        return false;
    });
    if (!opened && LastError.empty())
        LastError = Env_.Translate("Unable to find a suitable player for files of type") + " " + extension;
    return opened;
}

bool tMyMediaPlayer::OpenCDTrack(int track, tVideoParent *parent, tColour background)
{
    PlayerOrder = Env_.Settings->PlayerOrder;
    RefreshCDDrives();
    CloseCurrent();
    LastError.clear();
    if (CDDriveLetter == ' ') {
        PreferredPlayerID = 0;
        return false;
    }
    std::string reason;
    const bool opened = TryCandidates([&](uint8_t id) {
        tPlayer *p = FindPlayer(id);
        if (!p || !p->CanPlayCDs() || !SelectPlayer(id))
            return false;
        if (p->OpenCDTrack(track, CDDriveLetter, parent, background))
            return true;
        if (!p->LastError.empty())
            reason = p->LastError;
        return false;
    });
    // The back end's reason is the most useful thing to show for a failed track.
    if (!opened && !reason.empty())
        LastError = reason;
    return opened;
}

bool tMyMediaPlayer::OpenSong(const tVocoraData *song, tVideoParent *parent)
{
    if (!song)
        return false;
    PlayerTimingFlags() = tPlayerTimingFlags{song->TweakWinampTimings != 0, song->AdjustWMPTimings != 0};
    PreferredPlayerID = song->PreferredPlayer;
    switch (song->MediaIsFile) {
    case 0:
        return OpenCDTrack(song->CDTrackNumber, parent, song->BackgroundColour);
    case 1: {
        const std::string file = song->MediaFileName.Str();
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            return OpenFile(file, parent, song->BackgroundColour);
        LastError = Env_.Translate("The file could not be found") + "...";
        PreferredPlayerID = 0;
        return false;
    }
    default:
        PreferredPlayerID = 0;
        return false;
    }
}

std::vector<std::string> CDDriveRoots()
{
    std::vector<std::string> roots;
    for (const auto &drive : mci::ListCDDrives())
        roots.push_back(std::string(1, drive.Letter) + ":\\");
    return roots;
}

char ChooseCDDriveLetter(char wanted, const std::vector<std::string> &roots)
{
    const std::string root = std::string(1, wanted) + ":\\";
    if (std::find(roots.begin(), roots.end(), root) != roots.end())
        return wanted;
    return roots.empty() ? ' ' : roots.front()[0];
}

void tMyMediaPlayer::RefreshCDDrives()
{
    CDDrives = CDDriveRoots();
    CDDriveLetter = ChooseCDDriveLetter(Env_.Settings->DefaultCDROM, CDDrives);
}

uint8_t tMyMediaPlayer::PlayerID() { return CurrentPlayer ? CurrentPlayer->PlayerID() : 0; }
int32_t tMyMediaPlayer::GetPosition() { return CurrentPlayer ? CurrentPlayer->GetPosition() : 0; }
int32_t tMyMediaPlayer::GetLength() { return CurrentPlayer ? CurrentPlayer->GetLength() : 0; }
bool tMyMediaPlayer::IsPlaying() { return CurrentPlayer && CurrentPlayer->IsPlaying(); }
bool tMyMediaPlayer::IsPaused() { return CurrentPlayer && CurrentPlayer->IsPaused(); }
tOverlaySurface *tMyMediaPlayer::OverlayDC() { return CurrentPlayer ? CurrentPlayer->OverlayDC() : nullptr; }
tColour tMyMediaPlayer::OverlayColorKey() { return CurrentPlayer ? CurrentPlayer->OverlayColorKey() : 0; }
int tMyMediaPlayer::VideoWidth() { return CurrentPlayer ? CurrentPlayer->VideoWidth() : 0; }
int tMyMediaPlayer::VideoHeight() { return CurrentPlayer ? CurrentPlayer->VideoHeight() : 0; }
bool tMyMediaPlayer::CanChangeRate() { return CurrentPlayer && CurrentPlayer->CanChangeRate(); }
double tMyMediaPlayer::GetRate() { return CurrentPlayer ? CurrentPlayer->GetRate() : 1.0; }

void tMyMediaPlayer::SetPosition(int32_t position)
{
    if (CurrentPlayer)
        CurrentPlayer->SetPosition(position);
}
void tMyMediaPlayer::Play()
{
    if (CurrentPlayer)
        CurrentPlayer->Play();
}
void tMyMediaPlayer::Pause()
{
    if (CurrentPlayer)
        CurrentPlayer->Pause();
}
void tMyMediaPlayer::Stop()
{
    if (CurrentPlayer)
        CurrentPlayer->Stop();
}
void tMyMediaPlayer::SetVideoRect(const tMyRect &rect)
{
    if (CurrentPlayer)
        CurrentPlayer->SetVideoRect(rect);
}
void tMyMediaPlayer::RefreshVideo()
{
    if (CurrentPlayer)
        CurrentPlayer->RefreshVideo();
}
void tMyMediaPlayer::ActivateVideo()
{
    if (CurrentPlayer)
        CurrentPlayer->ActivateVideo();
}
void tMyMediaPlayer::HideCursor()
{
    if (CurrentPlayer)
        CurrentPlayer->HideCursor();
}
void tMyMediaPlayer::SetRate(double rate)
{
    if (CurrentPlayer)
        CurrentPlayer->SetRate(rate);
}

} // namespace vocora
