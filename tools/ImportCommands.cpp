// import, export-lrc and convert.
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "importers/GlobalImporter.h"
#include "importers/LRCImporter.h"
#include "importers/importb.h"
#include "platform/SystemInfo.h"

#include <charconv>
#include <iostream>
#include <optional>

namespace vocora::tool {
namespace {

// Splits "-o VALUE" (and "--part N") from the other arguments.
struct tOptions {
    std::optional<std::string> Output;
    std::optional<std::string> Part;
    std::vector<std::string> Files;
    bool Valid = true;
};

tOptions ParseOptions(const tArgs &args, bool acceptPart)
{
    tOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool takesValue = a == "-o" || (acceptPart && a == "--part");
        if (takesValue && i + 1 < args.size())
            (a == "-o" ? o.Output : o.Part) = args[++i];
        else if (takesValue || (a.size() > 1 && a[0] == '-'))
            o.Valid = false;
        else
            o.Files.push_back(a);
    }
    return o;
}

int ExitCodeOf(const tImportResult &result)
{
    return result.Error == tImportError::CannotRead || result.Error == tImportError::LoadFailed ||
                   result.Error == tImportError::CannotOpen || result.Error == tImportError::CannotCreateCopy
               ? kExitSystemError
               : kExitNotASong;
}

} // namespace

int RunImport(const tArgs &args)
{
    const tOptions o = ParseOptions(args, false);
    if (!o.Valid || !o.Output || o.Files.size() != 1) {
        std::cerr << "Usage: vocora-tool import FILE -o OUT.vrd\n";
        return kExitUsage;
    }
    tVocoraData song;
    if (const tImportResult result = OpenFileByType(o.Files[0], song, {}, nullptr); !result) {
        std::cerr << o.Files[0] << ": " << ImportErrorText(result) << "\n";
        return ExitCodeOf(result);
    }
    return SaveSongOrExplain(song, *o.Output);
}

int RunExportLrc(const tArgs &args)
{
    const tOptions o = ParseOptions(args, true);
    int part = 0;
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
    const tOptions o = ParseOptions(args, false);
    if (!o.Valid || !o.Output || o.Files.empty()) {
        std::cerr << "Usage: vocora-tool convert -o DIR FILES...\n";
        return kExitUsage;
    }
    std::vector<std::filesystem::path> files(o.Files.begin(), o.Files.end());
    tBatchConverter converter(files, {}, *o.Output, {}, static_cast<uint32_t>(TickCount()));
    bool allConverted = true;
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
