/*
 * Loads back-end shared libraries from the back-end folder and caches the outcome under each
 * module's full path. A path is opened at most once per process, and a failure and its message are
 * remembered as well. LoadBackEndModule, BackEndLoadError, CreateBackEnd and the part lookups all
 * go through Load. Descriptors without a Module never touch the cache. Setting a different folder
 * affects only paths computed afterwards; modules already loaded stay cached under their old
 * paths.
 */
#include "players/BackEndLoader.h"

#include "services/LoadableModule.h"
#include "services/ProgramInfo.h"

#include <map>

namespace vocora {
namespace {

// Module is null when loading failed, and Error then holds the reason.
struct tLoadedModule {
    const tBackEndModule *Module = nullptr;
    std::string Error;
};

// An empty path means the default folder under the library folder.
std::filesystem::path &FolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

// By the module's full path; a module stays loaded for the rest of the run
// (its back ends' code and its engines' threads may live that long).
std::map<std::string, tLoadedModule> &Loaded()
{
    static std::map<std::string, tLoadedModule> loaded;
    return loaded;
}

// For example, Module "mpv" gives <folder>/vocora_backend_mpv.so.
std::filesystem::path ModulePath(const tBackEndDescriptor &d)
{
    return BackEndFolder() / ("vocora_backend_" + std::string(d.Module) + ".so");
}

tLoadedModule &Load(const tBackEndDescriptor &d)
{
    const std::string path = ModulePath(d).string();
    // try_emplace adds an empty entry only the first time a path is seen, so a failed load is not
    // retried later.
    auto [at, isNew] = Loaded().try_emplace(path);
    tLoadedModule &m = at->second;
    if (!isNew)
        return m;
    m.Module = LoadModuleTable<tBackEndModule>(
        path, VOCORA_BACK_END_ENTRY,
        [&](const tBackEndModule &module) {
            // The module's table is accepted only when its Version matches this build's and its
            // PlayerID is the descriptor's Id.
            return module.Version == kBackEndModuleVersion && module.PlayerID == d.Id;
        },
        "not a back-end module of this build", m.Error);
    return m;
}

} // namespace

std::filesystem::path BackEndFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    return GetLibraryFolder() / "backends";
}

void SetBackEndFolder(const std::filesystem::path &folder)
{
    FolderOverride() = folder;
}

const tBackEndModule *LoadBackEndModule(const tBackEndDescriptor &descriptor)
{
    return descriptor.Module ? Load(descriptor).Module : nullptr;
}

std::string BackEndLoadError(const tBackEndDescriptor &descriptor)
{
    if (!descriptor.Module)
        return descriptor.Factory ? "" : std::string(descriptor.Name) + " is not part of this build";
    return Load(descriptor).Error;
}

std::unique_ptr<tPlayer> CreateBackEnd(const tBackEndDescriptor &descriptor, const tPlayerEnvironment &env)
{
    // A factory takes precedence over a module, even when the descriptor names both.
    if (descriptor.Factory)
        return descriptor.Factory(env);
    const tBackEndModule *module = LoadBackEndModule(descriptor);
    return module ? module->Create(env) : nullptr;
}

const tSoundPart *SoundPart()
{
    // Walks the table in order and loads each named module along the way. The first one that
    // offers a sound part wins.
    for (const auto &d : BackEndTable())
        if (const tBackEndModule *m = LoadBackEndModule(d); m && m->Sound)
            return m->Sound;
    return nullptr;
}

const tCDDrivePart *CDDrivePart()
{
    // Same walk as SoundPart, looking for the first module that offers a CD-drive part.
    for (const auto &d : BackEndTable())
        if (const tBackEndModule *m = LoadBackEndModule(d); m && m->CDDrives)
            return m->CDDrives;
    return nullptr;
}

} // namespace vocora
