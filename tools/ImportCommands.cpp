// import, export-lrc and convert.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "importers/GlobalImporter.h"
#include "importers/LRCImporter.h"
#include "importers/BatchConverter.h"
#include "document/TemplateManager.h"
#include "services/SettingsStore.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>

namespace vocora::tool {
namespace {

// Splits "-o VALUE", "--part N", "--template NAME" (any number) and
// "--force" from the other arguments.
struct tOptions {
    // Optional, so that an option that was not given is told apart from one given an empty value.
    std::optional<std::string> Output;
    std::optional<std::string> Part;
    std::vector<std::string> Templates;
    std::vector<std::string> Files;
    bool Force = false;
    // Cleared by an unknown option or an option missing its value. Parsing still goes on, and
    // callers print usage.
    bool Valid = true;
};

// The commands that write songs take templates and --force.
tOptions ParseOptions(const tArgs &args, bool acceptPart, bool writesSongs)
{
    tOptions o;
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        // Which options take a value depends on the command: -o always, --part only with
        // acceptPart, --template only with writesSongs. For other commands those names count as
        // unknown options.
        const bool takesValue = r.Is("-o") || (acceptPart && r.Is("--part")) || (writesSongs && r.Is("--template"));
        if (writesSongs && r.Is("--force")) {
            o.Force = true;
        } else if (takesValue && r.HasValue()) {
            const std::string &value = r.TakeValue();
            if (a == "-o")
                o.Output = value;
            else if (a == "--part")
                o.Part = value;
            else
                o.Templates.push_back(value);
        } else if (takesValue || (!r.OptionsEnded() && a.size() > 1 && a[0] == '-')) {
            o.Valid = false;
        } else {
            o.Files.push_back(a);
        }
    }
    return o;
}

// The user's stored templates, as the windows see them. Answers false (after
// saying which) when a name is not one of them.
bool UseStoredTemplates(const std::vector<std::string> &names)
{
    if (names.empty())
        return true;
    // The template store is set up only when a template is named, so a command with no --template
    // never touches it.
    SetTemplateStore(MakeTemplateStore());
    const std::vector<std::string> stored = ListTemplates(true);
    for (const auto &name : names) {
        // Checking stops at the first unknown name; later names are not checked.
        if (std::find(stored.begin(), stored.end(), name) == stored.end()) {
            std::cerr << "vocora-tool: there is no template named \"" << name << "\"\n";
            return false;
        }
    }
    return true;
}

// Also handed to tBatchConverter as its template hook in RunConvert.
void ApplyStoredTemplate(tVocoraData &song, const std::string &name)
{
    ApplyTemplate(name, song);
}

// The importers' message, with the system's cause where the message has none;
// for a song, what LoadSongOrExplain would say.
std::string ImportFailureText(const tImportResult &result, const tVocoraData &song)
{
    if (result.Error == tImportError::LoadFailed)
        return LoadFailureText(song, result.SystemError);
    std::string text = ImportErrorText(result);
    // The system's cause is added only for CannotCreateCopy, and only when an error number was
    // recorded.
    if (result.Error == tImportError::CannotCreateCopy && result.SystemError != 0)
        text += " (" + SystemErrorText(result.SystemError) + ")";
    return text;
}

// 2 for a file that is not of the kind its name says; 1 for any other failure,
// a file of that kind without lyrics or past a limit included.
int ExitCodeOf(const tImportResult &result)
{
    // Errors about the file's content give kExitNotASong. Every other error, listed or not, gives
    // kExitSystemError.
    switch (result.Error) {
    case tImportError::NotMidi:
    case tImportError::Corrupt:
    case tImportError::Truncated:
    case tImportError::BadTimeTag:
    case tImportError::NotADocument:
    case tImportError::UnknownType:
        return kExitNotASong;
    default:
        return kExitSystemError;
    }
}

} // namespace

int RunImport(const tArgs &args)
{
    const tOptions o = ParseOptions(args, false, true);
    // At most one template for a single import; convert accepts any number.
    if (!o.Valid || !o.Output || o.Files.size() != 1 || o.Templates.size() > 1) {
        std::cerr << "Usage: vocora-tool import FILE -o OUT.vrd [--template NAME] [--force]\n";
        return kExitUsage;
    }
    if (!UseStoredTemplates(o.Templates))
        return kExitUsage;
    tVocoraData song;
    if (const tImportResult result = OpenFileByType(o.Files[0], song, {}, nullptr); !result) {
        std::cerr << o.Files[0] << ": " << ImportFailureText(result, song) << "\n";
        return ExitCodeOf(result);
    }
    // A nonzero code means the song was refused as damaged without --force, and that code is the
    // exit code.
    if (const int rc = RefuseDamagedSong(song, o.Files[0], o.Force))
        return rc;
    // The template is applied after the damage check and before saving.
    if (!o.Templates.empty())
        ApplyStoredTemplate(song, o.Templates[0]);
    return SaveSongOrExplain(song, *o.Output, tVocoraData::tDurability::MadeFromSource);
}

int RunExportLrc(const tArgs &args)
{
    const tOptions o = ParseOptions(args, true, false);
    int part = 0;
    // Without --part the first part, 0, is exported. A value must parse as a number of at least 0.
    const bool partOk = !o.Part || (std::from_chars(o.Part->data(), o.Part->data() + o.Part->size(), part).ec ==
                                        std::errc{} &&
                                    part >= 0);
    if (!o.Valid || !o.Output || o.Files.size() != 1 || !partOk) {
        std::cerr << "Usage: vocora-tool export-lrc SONG.vrd [--part N] -o OUT.lrc\n";
        return kExitUsage;
    }
    tVocoraData song;
    if (const int rc = LoadSongOrExplain(song, o.Files[0], false))
        return rc;
    const int rc = ExportLrcFile(*o.Output, song, part, {}, nullptr);
    // ERANGE from the exporter means the part number is past the song's parts, e.g. --part 3 on a
    // song whose Count is 2. It is reported as a usage error.
    if (rc == ERANGE) {
        std::cerr << o.Files[0] << ": the song has no part " << part << " (it has " << song.Count() << ")\n";
        return kExitUsage;
    }
    if (rc != 0) {
        std::cerr << *o.Output << ": Error exporting song as .LRC file: " << SystemErrorText(rc) << "\n";
        return kExitSystemError;
    }
    return kExitOk;
}

int RunConvert(const tArgs &args)
{
    const tOptions o = ParseOptions(args, false, true);
    if (!o.Valid || !o.Output || o.Files.empty()) {
        std::cerr << "Usage: vocora-tool convert -o DIR [--template NAME ...] [--force] FILES...\n";
        return kExitUsage;
    }
    if (!UseStoredTemplates(o.Templates))
        return kExitUsage;
    std::vector<std::filesystem::path> files(o.Files.begin(), o.Files.end());
    // With no templates an empty hook is passed, so the converter applies none.
    tBatchConverter converter(files, o.Templates, *o.Output, o.Templates.empty() ? tApplyTemplate{} : ApplyStoredTemplate,
                              static_cast<uint32_t>(TickCount()));
    // --force lets damaged songs be converted instead of refused.
    converter.AcceptDamagedSongs(o.Force);
    bool allConverted = true;
    // One file per call, so each outcome is printed as it happens. A failed file does not stop the
    // rest, but it makes the exit code kExitSystemError.
    while (!converter.Done()) {
        const tConvertOutcome &outcome = converter.ConvertNext({}, nullptr);
        std::cout << outcome.Input.string() << ": ";
        switch (outcome.Status) {
        case tConvertStatus::Converted:
            std::cout << "converted -> " << outcome.Output.string() << "\n";
            break;
        case tConvertStatus::ImportFailed:
            std::cout << "not imported: " << outcome.Message << "\n";
            break;
        case tConvertStatus::WriteFailed:
            std::cout << "not written to " << outcome.Output.string() << ": " << outcome.Message << "\n";
            break;
        }
        allConverted = allConverted && outcome.Status == tConvertStatus::Converted;
    }
    std::cout << converter.Summary() << "\n";
    return allConverted ? kExitOk : kExitSystemError;
}

} // namespace vocora::tool
