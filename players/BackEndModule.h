#pragma once
// What a back-end module hands the program when it is loaded: the factory of
// its back end and the parts it offers besides (the system sound, the list of
// CD drives). Modules and program are built together from one tree, so the
// C++ types cross the boundary as they are; the version only guards against
// a module left over from another build.

#include "players/Player.h"

#include <memory>
#include <string>
#include <vector>

namespace vocora {

inline constexpr int kBackEndModuleVersion = 1;

// Sounds played and forgotten (sound effects); a new one replaces the last.
struct tSoundPart {
    bool (*Play)(const std::string &path) = nullptr; // true when the sound started
    void (*Stop)() = nullptr;
    bool (*Playing)() = nullptr;
};

// The system's CD drives.
struct tCDDrivePart {
    // The root ("D:\\") of every CD-ROM drive, in letter order.
    std::vector<std::string> (*DriveRoots)() = nullptr;
};

struct tBackEndModule {
    int Version = kBackEndModuleVersion;
    uint8_t PlayerID = kPlayerNone;
    std::unique_ptr<tPlayer> (*Create)(const tPlayerEnvironment &env) = nullptr;
    const tSoundPart *Sound = nullptr;
    const tCDDrivePart *CDDrives = nullptr;
};

} // namespace vocora

// Every module defines this one function.
#define VOCORA_BACK_END_ENTRY "VocoraBackEndModule"
extern "C" const vocora::tBackEndModule *VocoraBackEndModule();
