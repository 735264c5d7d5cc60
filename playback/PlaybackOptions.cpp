#include "playback/PlaybackOptions.h"

namespace vocora {
namespace {

tPlaybackOptionsSaver &Saver()
{
    static tPlaybackOptionsSaver saver;
    return saver;
}

} // namespace

tPlaybackOptions &PlaybackOptions()
{
    static tPlaybackOptions options;
    return options;
}

void SetPlaybackOptionsSaver(tPlaybackOptionsSaver saver)
{
    Saver() = std::move(saver);
}

void SavePlaybackOptions()
{
    if (Saver())
        Saver()(PlaybackOptions());
}

} // namespace vocora
