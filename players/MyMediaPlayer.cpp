/*
 * Keeps one slot per back end, either from the back-end table or from players handed to the
 * constructor, and picks which back end opens each song, file or CD track. Every open first
 * reloads the trial order from the settings and closes the current back end. TryCandidates then
 * tries the song's preferred back end and afterwards the order, and MayPlay filters by settings
 * before FindPlayer builds anything. The chosen back end becomes CurrentPlayer, every playback,
 * video, rate and key call forwards to it, and LastError keeps the last failure's message until
 * TakeLastError takes it.
 */
#include "players/MyMediaPlayer.h"

#include "document/VocoraData.h"
#include "platform/Text.h"
#include "players/BackEndLoader.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace vocora {
namespace {

// From the last "." of the file's name, dot included; empty without one.
std::string ExtensionOf(const std::string &fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/song" gives an empty extension,
    // while "a/song.MP3" gives ".MP3".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot);
}

} // namespace

// The delegated constructor's body (drive scan, order, timing flags) runs first, with no given
// players; this loop then adds one untried, player-less slot per table descriptor.
tMyMediaPlayer::tMyMediaPlayer(const tPlayerEnvironment &env) : tMyMediaPlayer(env, {})
{
    for (const auto &d : BackEndTable())
        Slots_.push_back({d.Id, &d, false, nullptr});
}

// Given players are marked as tried, so FindPlayer never calls CreateBackEnd for them and their
// null descriptor is never read.
tMyMediaPlayer::tMyMediaPlayer(const tPlayerEnvironment &env, std::vector<std::unique_ptr<tPlayer>> players)
    : Env_(env)
{
    for (auto &p : players) {
        const uint8_t id = p->PlayerID();
        Slots_.push_back({id, nullptr, true, std::move(p)});
    }
    RefreshCDDrives();
    CurrentPlayer = nullptr;
    PlayerOrder = Env_.Settings->PlayerOrder;
    // These flags are process-wide, so constructing any chooser resets them for all; OpenSong sets
    // them again from each song.
    PlayerTimingFlags() = tPlayerTimingFlags{true, false};
}

tMyMediaPlayer::~tMyMediaPlayer()
{
    CloseCurrent();
}

tPlayer *tMyMediaPlayer::FindPlayer(uint8_t id) const
{
    for (tSlot &slot : Slots_) {
        if (slot.Id != id)
            continue;
        // Slots_ is mutable so this const lookup can build the back end on first request. Tried
        // stays set even when CreateBackEnd returns null, so a failed back end is not attempted
        // again and later lookups return null.
        if (!slot.Tried) {
            slot.Tried = true;
            slot.Player = CreateBackEnd(*slot.Descriptor, Env_);
        }
        return slot.Player.get();
    }
    // An id with no slot, such as 0, gives null.
    return nullptr;
}

// Without making the back end: a table back end whose settings rule the
// medium out is never loaded.
bool tMyMediaPlayer::MayPlay(uint8_t id, const std::string &extension, bool cd) const
{
    for (const tSlot &slot : Slots_) {
        if (slot.Id != id)
            continue;
        // Once tried, only whether the back end exists counts; the enabled switch and extension
        // list are checked later by SelectPlayer and PlaysExtension.
        if (slot.Tried)
            return slot.Player != nullptr;
        const tBackEndSettings &s = Env_.Settings->BackEnd(id);
        // For a CD, the descriptor must offer CD play and the user's flag must allow it. For a
        // file, the extension is matched case-insensitively against the user's "|"-separated list.
        if (cd)
            return slot.Descriptor->PlaysCDs() && s.PlayCDs;
        return ExtensionListHas(SplitPipeList(s.Extensions), extension);
    }
    return false;
}

bool tMyMediaPlayer::IsPlayerAvailable(uint8_t id) const
{
    tPlayer *p = FindPlayer(id);
    return p && p->IsAvailable();
}

bool tMyMediaPlayer::UsesNewerWMPControl() const
{
    tPlayer *p = FindPlayer(kPlayerWMP);
    return p && p->UsesNewerControl();
}

std::string tMyMediaPlayer::TakeLastError()
{
    // Returns the message and leaves LastError empty, so each message is handed out once.
    return std::exchange(LastError, {});
}

void tMyMediaPlayer::CloseCurrent()
{
    // With nothing open this does nothing, so the destructor and repeated calls have no further
    // effect.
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
    // CurrentPlayer is set before the checks and reset to null when the back end is switched off
    // or its engine is missing. That case clears LastError so OpenFile can fall back to its
    // generic message.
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
    // A zero id is skipped, both as the preference and in the order, and the preference is cleared
    // whether or not anything opened. Example: with preference 3 and order {1,5,3,4,2}, 3 is tried
    // first, then 1, 5, 3 again, 4 and 2, until one succeeds.
    bool opened = PreferredPlayerID != 0 && tryOne(PreferredPlayerID);
    for (size_t i = 0; !opened && i < PlayerOrder.size(); ++i)
        opened = PlayerOrder[i] != 0 && tryOne(PlayerOrder[i]);
    PreferredPlayerID = 0;
    return opened;
}

bool tMyMediaPlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    // The order is reread on each open, so a changed setting applies to the next file without
    // rebuilding the chooser.
    PlayerOrder = Env_.Settings->PlayerOrder;
    CloseCurrent();
    const std::string extension = ExtensionOf(fileName);
    LastError.clear();
    const bool opened = TryCandidates([&](uint8_t id) {
        // MayPlay runs first, so a table back end whose settings exclude this extension is never
        // built. PlaysExtension then checks the built back end's own copied list.
        tPlayer *p = MayPlay(id, extension, false) ? FindPlayer(id) : nullptr;
        if (!p || !p->PlaysExtension(extension) || !SelectPlayer(id))
            return false;
        if (p->OpenFile(fileName, parent, background)) {
            LastError.clear();
            return true;
        }
        // A later candidate may overwrite this message or clear it through SelectPlayer.
        LastError = p->LastError;
        return false;
    });
    // The generic text is used only when no back end left a reason; for "song.xyz" it is the
    // translated phrase followed by " .xyz".
    if (!opened && LastError.empty())
        LastError = Env_.Translate("Unable to find a suitable player for files of type") + " " + extension;
    return opened;
}

bool tMyMediaPlayer::OpenCDTrack(int track, tVideoParent *parent, tColour background)
{
    PlayerOrder = Env_.Settings->PlayerOrder;
    // Drives are rescanned on each open, so a drive attached since construction can be used.
    RefreshCDDrives();
    CloseCurrent();
    LastError.clear();
    // With no CD drive at all, the open fails with the preference cleared and LastError left
    // empty.
    if (CDDriveLetter == ' ') {
        PreferredPlayerID = 0;
        return false;
    }
    // Back-end reasons are collected in a local because SelectPlayer may clear LastError on a
    // later candidate; only a non-empty message replaces an earlier one.
    std::string reason;
    const bool opened = TryCandidates([&](uint8_t id) {
        tPlayer *p = MayPlay(id, {}, true) ? FindPlayer(id) : nullptr;
        if (!p || !p->CanPlayCDs() || !SelectPlayer(id))
            return false;
        // CanPlayCDs has already required CDTracks to be non-null.
        if (p->CDTracks()->OpenCDTrack(track, CDDriveLetter, parent, background))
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
    // The flags are process-wide, so opening a song changes the time conversion used by every back
    // end.
    PlayerTimingFlags() = tPlayerTimingFlags{song->TweakWinampTimings != 0, song->AdjustWMPTimings != 0};
    PreferredPlayerID = song->PreferredPlayer;
    // MediaIsFile 0 selects a CD track and 1 a file; any other value fails without a message.
    switch (song->MediaIsFile) {
    case 0:
        return OpenCDTrack(song->CDTrackNumber, parent, song->BackgroundColour);
    case 1: {
        const std::string file = song->MediaFileName.Str();
        // The error_code overload keeps a filesystem error from throwing; the file then counts as
        // not found.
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
    const tCDDrivePart *drives = CDDrivePart();
    // A missing drive part gives an empty list, which ChooseCDDriveLetter turns into ' '.
    return drives ? drives->DriveRoots() : std::vector<std::string>{};
}

char ChooseCDDriveLetter(char wanted, const std::vector<std::string> &roots)
{
    // Example: wanted 'E' with roots {"D:\\","F:\\"} gives 'D'. A wanted value of 0 (none set)
    // builds a root that no drive has, so the first root wins.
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

// The neutral answers: no back end, or a back end without the part.
uint8_t tMyMediaPlayer::PlayerID() { return CurrentPlayer ? CurrentPlayer->PlayerID() : 0; }
int32_t tMyMediaPlayer::GetPosition() { return CurrentPlayer ? CurrentPlayer->GetPosition() : 0; }
int32_t tMyMediaPlayer::GetLength() { return CurrentPlayer ? CurrentPlayer->GetLength() : 0; }
bool tMyMediaPlayer::IsPlaying() { return CurrentPlayer && CurrentPlayer->IsPlaying(); }
bool tMyMediaPlayer::IsPaused() { return CurrentPlayer && CurrentPlayer->IsPaused(); }

tPlayerVideo *tMyMediaPlayer::Video() { return CurrentPlayer ? CurrentPlayer->Video() : nullptr; }
tPlayerRate *tMyMediaPlayer::Rate() { return CurrentPlayer ? CurrentPlayer->Rate() : nullptr; }

// The overlay and video-size answers need both a current back end and its video part; otherwise
// the answer is null or 0.
tOverlaySurface *tMyMediaPlayer::OverlayDC() { return Video() ? Video()->OverlayDC() : nullptr; }
tColour tMyMediaPlayer::OverlayColorKey() { return Video() ? Video()->OverlayColorKey() : 0; }
int tMyMediaPlayer::VideoWidth() { return Video() ? Video()->VideoWidth() : 0; }
int tMyMediaPlayer::VideoHeight() { return Video() ? Video()->VideoHeight() : 0; }
bool tMyMediaPlayer::CanChangeRate() { return Rate() && Rate()->CanChangeRate(); }
tPlayerKey *tMyMediaPlayer::Key() { return CurrentPlayer ? CurrentPlayer->Key() : nullptr; }
bool tMyMediaPlayer::CanChangeKey() { return Key() && Key()->CanChangeKey(); }
int tMyMediaPlayer::GetKey() { return Key() ? Key()->GetKey() : 0; }
void tMyMediaPlayer::SetKey(int semitones)
{
    // The request is clamped to kMinKey..kMaxKey, so 9 becomes 6 and -10 becomes -6. Nothing is
    // set when the back end has no key part or cannot change key.
    if (CanChangeKey())
        Key()->SetKey(std::clamp(semitones, kMinKey, kMaxKey));
}
// Without a rate part the answer is 1.0, normal speed.
double tMyMediaPlayer::GetRate() { return Rate() ? Rate()->GetRate() : 1.0; }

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
    if (Video())
        Video()->SetVideoRect(rect);
}
void tMyMediaPlayer::RefreshVideo()
{
    if (Video())
        Video()->RefreshVideo();
}
void tMyMediaPlayer::ActivateVideo()
{
    if (Video())
        Video()->ActivateVideo();
}
void tMyMediaPlayer::HideCursor()
{
    if (Video())
        Video()->HideCursor();
}
void tMyMediaPlayer::SetRate(double rate)
{
    if (Rate())
        Rate()->SetRate(rate);
}

} // namespace vocora
