#include "finder/CodeGenerator.h"

#include "document/VocoraData.h"
#include "finder/SongSearch.h"
#include "platform/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {

int RenameWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system without the no-replace rename: a hard link is never made
    // over an existing name either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return unlinkError;
    }
    return 0;
}

std::string WriteCatalogue(const std::filesystem::path &path, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    std::filesystem::path temp = path;
    temp += ".XXXXXX";
    std::string pattern = temp.string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // A catalogue is a document for the user: the usual permissions.
    if (error == 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(pattern.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        return std::strerror(error);
    }
    return {};
}

tCodeGenerator::tCodeGenerator(std::function<std::string(std::string_view)> translate)
    : translate_(std::move(translate))
{
}

std::vector<std::filesystem::path>
tCodeGenerator::CollectSongs(const std::filesystem::path &folder, bool subFolders,
                             const std::function<void(const std::string &)> &scanning, std::vector<std::string> *errors)
{
    std::vector<std::filesystem::path> out;
    WalkFolders(
        folder, subFolders,
        [&](const std::string &path, int, const std::vector<std::string> &files) {
            if (scanning)
                scanning(path);
            for (const std::string &name : files)
                if (HasSongExtension(name))
                    out.push_back(std::filesystem::path(path) / name);
            return true;
        },
        [&](const std::string &path, int error) {
            if (errors)
                errors->push_back(path + ": " + std::strerror(error));
        });
    return out;
}

int tCodeGenerator::CodeWidth(size_t fileCount)
{
    return static_cast<int>(std::to_string(fileCount).size()) + 1;
}

std::string tCodeGenerator::Code(long number, int width)
{
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

namespace {

// A field between double quotes: a quote inside it is doubled.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

} // namespace

std::string tCodeGenerator::CatalogueLine(const std::string &name, const tSongRecord &r) const
{
    const bool multibyte = r.Multibyte != 0;
    const std::string song = PairForDisplay(r.SongNameLow, r.SongNameHigh, multibyte);
    const std::string artist =
        PairForDisplay(r.SongArtistLow, r.SongArtistHigh, multibyte);
    std::string media;
    if (r.MediaIsFile) {
        const std::string mediaName = Cp1252ToUtf8(r.MediaFileName.View());
        // The extension with its dot, of the name after the last folder sign.
        const size_t slash = mediaName.find_last_of("/\\");
        const size_t dot = mediaName.rfind('.');
        const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                    ? mediaName.substr(dot)
                                    : std::string();
        media = Quoted((translate_ ? translate_("MEDIA File") : std::string("MEDIA File")) + ": " + ext);
    } else {
        const std::string album =
            PairForDisplay(r.AlbumNameLow, r.AlbumNameHigh, multibyte);
        media = Quoted("CD: " + album + " " + std::to_string(r.CDTrackNumber));
    }
    return Quoted(name) + "," + Quoted(song) + "," + Quoted(artist) + "," + media;
}

tCodeResult tCodeGenerator::Run(const std::vector<std::filesystem::path> &files, const tCodeOptions &options,
                                const std::function<void(size_t done)> &progress) const
{
    tCodeResult result;
    const int width = CodeWidth(files.size());
    long counter = options.StartNumber;
    size_t done = 0;
    for (const std::filesystem::path &file : files) {
        tSongRecord record;
        if (!QuickReadSongRecord(file, record)) {
            ++result.Skipped;
            if (progress)
                progress(++done);
            continue;
        }
        ++result.Songs;
        const std::string code = options.Prefix + Code(counter, width) + options.EndWith;
        const std::filesystem::path target = file.parent_path() / (code + ".vrd");
        std::string shownName = code;
        if (file.filename() != target.filename()) {
            if (const int error = RenameWithoutReplacing(file, target); error != 0) {
                result.NotRenamed.push_back({file, code + ".vrd", error});
                shownName = FileNameBytesToUtf8(file.stem().string());
            } else {
                ++result.Renamed;
            }
        } else {
            ++result.Renamed;
        }
        result.Lines.push_back(CatalogueLine(shownName, record));
        ++counter;
        if (progress)
            progress(++done);
    }
    return result;
}

} // namespace vocora
