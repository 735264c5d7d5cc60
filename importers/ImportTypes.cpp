/*
 * Builds the message shown for a failed import, translating each fixed sentence and adding the
 * system error text where an errno matters. It also reads a text file into memory, bounded in
 * size, before passing its bytes to the given importer.
 */
#include "importers/ImportTypes.h"

#include "platform/MappedFile.h"
#include "platform/SystemInfo.h"

#include <cerrno>

namespace vocora {

std::string ImportErrorText(const tImportResult &result, const tTranslate &translate)
{
    // With no translate function, each sentence is used as written.
    const auto tr = [&](std::string_view s) { return translate ? translate(s) : std::string(s); };
    // A lambda, so the system text is fetched only in the cases that show it.
    const auto systemText = [&] { return SystemErrorText(result.SystemError); };
    switch (result.Error) {
    case tImportError::None:
        return {};
    case tImportError::CannotOpen:
        // "Not found" says it all; any other cause is named.
        if (result.SystemError != 0 && result.SystemError != ENOENT)
            return tr("File was not found or could not be opened") + ": " + systemText();
        return tr("File was not found or could not be opened") + ".";
    case tImportError::Corrupt:
        return tr("File is corrupt or incomplete") + ".";
    case tImportError::NotMidi:
        return tr("This file is NOT a MIDI file") + "...";
    case tImportError::Truncated:
        return tr("Part of this file is missing") + "...";
    case tImportError::NoLyrics:
        return tr("This file doesn't contain any karaoke or lyrics information") + ".";
    case tImportError::NoUsableLyrics:
        return tr("Error cleaning up file, probably has no usable lyrics") + ".";
    case tImportError::CannotCreateCopy:
        return tr("Unable to create output media file") + "...";
    case tImportError::CannotRead:
        return tr("File was not found or could not be opened") + ": " + systemText();
    case tImportError::BadTimeTag:
        return tr("A time tag of this file is not a time") + ".";
    case tImportError::NotADocument:
        return tr("This is not a valid Vocora file") + "...";
    case tImportError::LoadFailed:
        return tr("Error loading the specified file") + ": " + systemText();
    case tImportError::UnknownType:
        return tr("This type of file cannot be imported") + ".";
    case tImportError::NoTimedLyrics:
        return tr("no timed lyrics found");
    case tImportError::FileTooLarge:
        // Limit is in bytes, shifted down to megabytes: kMaxLyricsFileSize, 16 << 20, shows as 16.
        return tr("The file is larger than") + " " + std::to_string(result.Limit >> 20) + " MB, " +
               tr("the most a file of this kind may hold") + ".";
    case tImportError::TooManyLines:
        return tr("A song part holds at most this many lines:") + " " + std::to_string(result.Limit) + "; " +
               tr("this file has more") + ".";
    case tImportError::TooManyEvents:
        return tr("The file holds more than") + " " + std::to_string(result.Limit) + " " +
               tr("lyric and tempo events, more than a song can use") + ".";
    }
    // Reached only for a value outside the enum, which gets no message.
    return {};
}

tImportResult ImportTextFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form, tBytesImporter importer)
{
    tMappedFile bytes;
    // A nonzero errno from Open fails the import. EFBIG is reported as FileTooLarge with the
    // limit; any other value is reported as CannotRead.
    if (const int err = bytes.Open(file, kMaxLyricsFileSize)) {
        song.Reset();
        if (err == EFBIG)
            return {tImportError::FileTooLarge, err, kMaxLyricsFileSize};
        return {tImportError::CannotRead, err};
    }
    // bytes lives only for this call, so the importer must not keep views into the data after it
    // returns.
    return importer(bytes.Bytes(), file, song, progress, form);
}

} // namespace vocora
