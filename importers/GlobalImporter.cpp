/*
 * Maps a file's extension to a type and hands the file to the loader or importer for that type.
 * OpenFileByType resets the song before anything else, so no earlier song's content is there when
 * loading starts, and it turns each case into a tImportResult. An extension it does not know gives
 * UnknownType without reading the file.
 */
#include "importers/GlobalImporter.h"
#include "platform/Text.h"

#include "importers/KOKImporter.h"
#include "importers/LRCImporter.h"
#include "importers/MIDIImporter.h"

#include <algorithm>
#include <cctype>

namespace vocora {

tFileType FileTypeOf(const std::filesystem::path &file)
{
    std::string ext = UpperCase(file.extension().string());
    // The leading dot is removed, so "Song.kar" gives "KAR"; an empty extension stays empty and
    // falls through to Unknown.
    if (!ext.empty())
        ext.erase(0, 1);
    if (ext == "VRD")
        return tFileType::Song;
    if (ext == "MID" || ext == "MIDI" || ext == "KAR" || ext == "RMI")
        return tFileType::Midi;
    if (ext == "LRC")
        return tFileType::Lrc;
    if (ext == "KOK")
        return tFileType::Kok;
    return tFileType::Unknown;
}

tImportResult OpenFileByType(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form)
{
    song.Reset();
    switch (FileTypeOf(file)) {
    case tFileType::Song: {
        // True loads the embedded media too. A negative code means the file is not a song
        // document; a positive one is a load error passed on with its code.
        const int rc = song.LoadFromFile(file, true);
        if (rc < 0)
            return {tImportError::NotADocument, 0};
        if (rc > 0)
            return {tImportError::LoadFailed, rc};
        return {};
    }
    case tFileType::Midi:
        return ImportMidiFile(file, song, progress, form);
    case tFileType::Lrc:
        return ImportLrcFile(file, song, progress, form);
    case tFileType::Kok:
        return ImportKokFile(file, song, progress, form);
    case tFileType::Unknown:
        break;
    }
    // Reached only for Unknown, since every other case returns above.
    return {tImportError::UnknownType, 0};
}

} // namespace vocora
