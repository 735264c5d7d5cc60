// The libVLC module: the QuickTime back end.
#include "players/BackEndModule.h"
#include "players/backends/vlc/QuickTimePlayer.h"

namespace vocora {
namespace {

const tBackEndModule kModule{
    .PlayerID = kPlayerQuickTime,
    .Create = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> {
        return std::make_unique<tQuicktimePlayer>(env);
    },
};

} // namespace
} // namespace vocora

extern "C" __attribute__((visibility("default"))) const vocora::tBackEndModule *VocoraBackEndModule()
{
    return &vocora::kModule;
}
