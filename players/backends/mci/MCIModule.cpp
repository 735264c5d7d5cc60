// The MCI module: its back end, and the device layer's simple sound and CD
// drive list for the rest of the program.
#include "platform/mci/CdSource.h"
#include "platform/mci/SimpleSound.h"
#include "players/BackEndModule.h"
#include "players/backends/mci/MCIPlayer.h"

namespace vocora {
namespace {

std::vector<std::string> DriveRoots()
{
    std::vector<std::string> roots;
    for (const auto &drive : mci::ListCDDrives())
        roots.push_back(std::string(1, drive.Letter) + ":\\");
    return roots;
}

const tSoundPart kSound{mci::PlaySoundAsync, mci::StopSound, mci::SoundPlaying};
const tCDDrivePart kCDDrives{DriveRoots};
const tBackEndModule kModule{
    .PlayerID = kPlayerMCI,
    .Create = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> { return std::make_unique<tMCIPlayer>(env); },
    .Sound = &kSound,
    .CDDrives = &kCDDrives,
};

} // namespace
} // namespace vocora

extern "C" __attribute__((visibility("default"))) const vocora::tBackEndModule *VocoraBackEndModule()
{
    return &vocora::kModule;
}
