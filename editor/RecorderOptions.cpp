/*
 * Keeps one options record and one saver as function-local statics; saving does nothing until a
 * saver has been set.
 */
#include "editor/RecorderOptions.h"

namespace vocora {

namespace {
tRecorderOptionsSaver &Saver()
{
    static tRecorderOptionsSaver saver;
    return saver;
}
} // namespace

tRecorderOptions &RecorderOptions()
{
    static tRecorderOptions options;
    return options;
}

void SetRecorderOptionsSaver(tRecorderOptionsSaver saver) { Saver() = std::move(saver); }

void SaveRecorderOptions()
{
    if (Saver())
        Saver()(RecorderOptions());
}

} // namespace vocora
