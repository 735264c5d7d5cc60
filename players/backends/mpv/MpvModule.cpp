// The libmpv module: the Windows Media Player back end.
#include "players/BackEndModule.h"
#include "players/backends/mpv/WindowsMediaPlayer.h"

namespace vocora {
namespace {

const tBackEndModule kModule{
    .PlayerID = kPlayerWMP,
    .Create = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> { return std::make_unique<tWMPPlayer>(env); },
};

} // namespace
} // namespace vocora

extern "C" __attribute__((visibility("default"))) const vocora::tBackEndModule *VocoraBackEndModule()
{
    return &vocora::kModule;
}
