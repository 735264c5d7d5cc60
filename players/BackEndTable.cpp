/*
 * Builds the table of back-end descriptors on first use and serves lookups, test registrations and
 * default settings from it. tPlayerSettings::BackEnd returns the stored settings for an id, or
 * falls back to the descriptor's defaults. The const overload keeps each fallback in a static map
 * so that the returned reference stays valid. The non-const overload copies that fallback into
 * BackEnds before returning a reference into it.
 */
#include "players/BackEndTable.h"

#include <algorithm>

namespace vocora {
namespace {

std::vector<tBackEndDescriptor> MakeTable()
{
    std::vector<tBackEndDescriptor> table;
    // Room for the tests' own, so that descriptors never move.
    table.reserve(16);
    table.push_back({
        .Id = kPlayerMCI,
        .Name = "MCI Player",
        .Label = "Try MCI Media Player (Old)",
        .DefaultExtensions = ".mid|.rmi|.mov|.mpg|.mpeg|.enc|.mpe|.m1v|.avi|.wav|.snd|.aif|.aiff|.aifc|.mp3",
        .ExtensionsKey = "UseFileExtensionsMCI",
        .EnabledKey = "Use Media Player",
        .PlayCDsKey = "MCI Play CDs",
        .OpensCDTracks = true,
        .Module = "mci",
    });
    // EnabledDefault is EngineLoads, so Defaults() leaves this back end off until the settings
    // loader has checked its engine libraries.
    table.push_back({
        .Id = kPlayerWMP,
        .Name = "Windows Media Player",
        .Label = "Try Windows Media Player",
        .DefaultExtensions = ".wav|.snd|.au|.aif|.aifc|.atff|.wma|.mid|.rmi|.wmv|.wm|.midi|.mp3|.m3u|.m1v|.mp2|.mpa|"
                             ".mp3|.mpeg|.mpg|.mov|.qt|.ra|.rm|.ram|.rmm|.avi|.asf|.asx|.wax|.wvx|.wmx|.mov|.ogg|.ogm",
        .ExtensionsKey = "UseFileExtensionsWMP",
        .EnabledKey = "Use Windows Media Player",
        .PlayCDsKey = "WMP Play CDs",
        .OpensCDTracks = true,
        .EnabledDefault = tEnabledDefault::EngineLoads,
        .EngineLibraries = {"libmpv.so.2", "libmpv.so.1"},
        .Module = "mpv",
    });
    // This entry has no PlayCDsKey, so PlaysCDs() is false and no CD flag is read or written for
    // it.
    table.push_back({
        .Id = kPlayerQuickTime,
        .Name = "Apple Quicktime",
        .Label = "Try Apple Quicktime",
        .DefaultExtensions = ".qt|.mov|.flc|.fla|.mp3|.mpg|.dv|.movie|.avi|.au|.aiff|.wav",
        .ExtensionsKey = "UseFileExtensionsQT",
        .EnabledKey = "Use Quicktime Player",
        .EnabledDefault = tEnabledDefault::EngineLoads,
        .EngineLibraries = {"libvlc.so.5"},
        .Module = "vlc",
    });
    // Winamp keeps a PlayCDsKey but has OpensCDTracks false, so PlaysCDs() is still false.
    table.push_back({
        .Id = kPlayerWinamp,
        .Name = "Nullsoft Winamp",
        .Label = "Try Winamp",
        .DefaultExtensions = ".mp3|.mp2|.mp1|.mpu|.wav|.pls|.mod|.mid|.rmi|.midi|.miz|.mdz|.stm|.stz|.s3m|.s3z|.it|"
                             ".itz|.xm|.xmz|.mtm|.ult|.669|.ogg|.voc|.au|.snd|.aif|.aiff|.wma",
        .ExtensionsKey = "UseFileExtensions",
        .EnabledKey = "Use Winamp",
        .PlayCDsKey = "Winamp Play CDs",
        .EnabledDefault = tEnabledDefault::ProgramFound,
        .Module = "mpris",
    });
    table.push_back({
        .Id = kPlayerDirectShow,
        .Name = "DirectShow",
        .Label = "Try DirectShow",
        .DefaultExtensions = ".wmv|.mpeg|.mpg|.mov|.qt|.avi",
        .ExtensionsKey = "UseFileExtensionsDS",
        .EnabledKey = "DirectShow",
        .Module = "directshow",
    });
    return table;
}

std::vector<tBackEndDescriptor> &Table()
{
    static std::vector<tBackEndDescriptor> table = MakeTable();
    return table;
}

} // namespace

// Only tEnabledDefault::On starts enabled. MCI and DirectShow start on; WMP, QuickTime and Winamp
// start off.
tBackEndSettings tBackEndDescriptor::Defaults() const
{
    // A back end whose default depends on the system starts off until the
    // application has looked (LoadSettings).
    return {DefaultExtensions, EnabledDefault == tEnabledDefault::On, true};
}

const std::vector<tBackEndDescriptor> &BackEndTable()
{
    return Table();
}

const tBackEndDescriptor *FindBackEnd(uint8_t id)
{
    const auto &table = Table();
    // A linear search by Id that returns the first match, or null when no descriptor has that Id.
    const auto at = std::find_if(table.begin(), table.end(), [id](const auto &d) { return d.Id == id; });
    return at == table.end() ? nullptr : &*at;
}

void RegisterBackEnd(tBackEndDescriptor descriptor)
{
    auto &table = Table();
    // Registering an Id that is already present replaces the older descriptor, even a built-in
    // one. The new descriptor always goes to the end.
    std::erase_if(table, [&](const auto &d) { return d.Id == descriptor.Id; });
    table.push_back(std::move(descriptor));
}

std::string PlayerName(uint8_t id)
{
    const tBackEndDescriptor *d = FindBackEnd(id);
    return d ? d->Name : "";
}

tBackEndSettingsList DefaultBackEndSettings()
{
    tBackEndSettingsList list;
    // One entry per descriptor, keyed by Id, in table order.
    for (const auto &d : BackEndTable())
        list[d.Id] = d.Defaults();
    return list;
}

const tBackEndSettings &tPlayerSettings::BackEnd(uint8_t id) const
{
    if (const auto at = BackEnds.find(id); at != BackEnds.end())
        return at->second;
    // Registered after these settings were made: its defaults, kept here so
    // that the reference stays valid.
    static std::map<uint8_t, tBackEndSettings> late;
    // Fallback defaults are computed once per id and then served from the static map.
    if (!late.contains(id)) {
        const tBackEndDescriptor *d = FindBackEnd(id);
        // An id with no descriptor gets empty extensions and both flags false.
        late[id] = d ? d->Defaults() : tBackEndSettings{"", false, false};
    }
    return late[id];
}

tBackEndSettings &tPlayerSettings::BackEnd(uint8_t id)
{
    // The fallback comes from the const overload so the defaults logic exists in one place. From
    // then on, edits go into BackEnds.
    if (!BackEnds.contains(id))
        BackEnds[id] = static_cast<const tPlayerSettings &>(*this).BackEnd(id);
    return BackEnds[id];
}

} // namespace vocora
