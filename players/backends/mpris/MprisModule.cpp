// The MPRIS module: the Winamp back end.
#include "players/BackEndModule.h"
#include "players/backends/mpris/WinampPlayer.h"

namespace vocora {
namespace {

const tBackEndModule kModule{
    .PlayerID = kPlayerWinamp,
    .Create = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> {
        return std::make_unique<tWinampPlayer>(env);
    },
};

} // namespace
} // namespace vocora

extern "C" __attribute__((visibility("default"))) const vocora::tBackEndModule *VocoraBackEndModule()
{
    return &vocora::kModule;
}
