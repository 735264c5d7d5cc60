#include "importers/ImportTypes.h"

#include "platform/SystemInfo.h"

namespace vocora {

std::string ImportErrorText(const tImportResult &result, const tTranslate &translate)
{
    const auto tr = [&](std::string_view s) { return translate ? translate(s) : std::string(s); };
    const auto systemText = [&] { return SystemErrorText(result.SystemError); };
    switch (result.Error) {
    case tImportError::None:
        return {};
    case tImportError::CannotOpen:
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
    }
    return {};
}

} // namespace vocora

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {

int ReadImportFile(const std::filesystem::path &file, std::string &bytes)
{
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (st.st_size > kMaxImportFileSize)
        err = EFBIG;
    if (err == 0) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (err)
        bytes.clear();
    return err;
}

tImportResult ImportTextFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form, tBytesImporter importer)
{
    std::string bytes;
    if (const int err = ReadImportFile(file, bytes)) {
        song.Reset();
        return {tImportError::CannotRead, err};
    }
    return importer(bytes, file, song, progress, form);
}

} // namespace vocora
