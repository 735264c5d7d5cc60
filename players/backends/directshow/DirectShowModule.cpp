// The DirectShow module: its back end over GStreamer.
#include "players/BackEndModule.h"
#include "players/backends/directshow/DirectShowPlayer.h"

namespace vocora {
namespace {

const tBackEndModule kModule{
    .PlayerID = kPlayerDirectShow,
    .Create = [](const tPlayerEnvironment &env) -> std::unique_ptr<tPlayer> {
        return std::make_unique<tDirectShowPlayer>(env);
    },
};

} // namespace
} // namespace vocora

extern "C" __attribute__((visibility("default"))) const vocora::tBackEndModule *VocoraBackEndModule()
{
    return &vocora::kModule;
}
