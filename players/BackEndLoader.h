#pragma once
// Finds and loads the back-end modules, each once per process, on first use.
// A module that is missing, or whose engine libraries are, leaves its back end
// simply unavailable.

#include "players/BackEndModule.h"

#include <filesystem>
#include <string>

namespace vocora {

// lib/vocora/backends/ beside the program's bin/ folder.
std::filesystem::path BackEndFolder();
// Tests point the loader elsewhere (an empty path restores the default).
void SetBackEndFolder(const std::filesystem::path &folder);

// The module of a descriptor, loaded now if need be; null when it cannot be.
const tBackEndModule *LoadBackEndModule(const tBackEndDescriptor &descriptor);
// Why the last load of that module failed; empty when it loaded.
std::string BackEndLoadError(const tBackEndDescriptor &descriptor);

// A new instance of the back end: from its factory, else from its module;
// null when neither is there.
std::unique_ptr<tPlayer> CreateBackEnd(const tBackEndDescriptor &descriptor, const tPlayerEnvironment &env);

// The first module that offers each part: only the MCI module does today.
const tSoundPart *SoundPart();
const tCDDrivePart *CDDrivePart();

} // namespace vocora
