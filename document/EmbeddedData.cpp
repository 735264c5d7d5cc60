#include "document/EmbeddedData.h"

#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"
#include "platform/TempFiles.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {
namespace {

tEmbedProgressFactory &ProgressFactory()
{
    static tEmbedProgressFactory factory;
    return factory;
}

// The extension of a stored media name, dot included. Both separators count,
// as names written on Windows use backslashes; what remains can name no other
// folder. Bytes that a file name can not hold are left out.
std::string SafeExtension(std::string_view storedName)
{
    const size_t slash = storedName.find_last_of("/\\:");
    const std::string_view base = slash == std::string_view::npos ? storedName : storedName.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string ext;
    for (char c : base.substr(dot))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            ext += c;
    return ext == "." ? std::string() : ext;
}

std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    return text;
}

// Runs `copy(offset, want)` over `total` bytes in chunks, reporting progress
// after each; a chunk that comes back short ends the copy. Answers the bytes done.
template <typename TCopy>
int64_t CopyInChunks(int64_t total, tEmbedSession &session, TCopy copy)
{
    int64_t done = 0;
    while (done < total) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(kEmbedChunkSize, total - done));
        const size_t got = copy(done, want);
        done += static_cast<int64_t>(got);
        session.Report(done, total);
        if (got < want)
            break;
    }
    return done;
}

} // namespace

void SetEmbedProgressFactory(tEmbedProgressFactory factory)
{
    ProgressFactory() = std::move(factory);
}

tEmbedSession::tEmbedSession(bool saving, std::string documentPath)
    : saving_(saving), documentPath_(std::move(documentPath))
{
}

void tEmbedSession::Report(int64_t done, int64_t total)
{
    if (!asked_) {
        asked_ = true;
        if (auto &factory = ProgressFactory())
            progress_ = factory(saving_, documentPath_);
    }
    if (progress_)
        progress_->Update(done, total);
}

int64_t CopyFileIntoDocument(tAtomicFile &out, int fd, int64_t size, tEmbedSession &session)
{
    return CopyInChunks(size, session, [&](int64_t, size_t want) { return out.CopyFrom(fd, want); });
}

int64_t CopyStreamIntoDocument(tAtomicFile &out, const tStream &stream, tEmbedSession &session)
{
    return CopyInChunks(static_cast<int64_t>(stream.size()), session, [&](int64_t at, size_t want) {
        return out.Write(stream.data() + at, want) ? want : 0;
    });
}

void ReadBlockIntoStream(tDocumentInput &in, int64_t size, tStream &stream, tEmbedSession &session)
{
    stream.clear();
    if (size <= 0 || in.Failed())
        return;
    const int64_t available = std::min(size, in.Remaining());
    if (!in.TakeFromBudget(available))
        return;
    stream.resize(static_cast<size_t>(available));
    const int64_t done = CopyInChunks(available, session,
                                      [&](int64_t at, size_t want) { return in.ReadSome(stream.data() + at, want); });
    stream.resize(static_cast<size_t>(done));
    if (done < size)
        in.MarkFailed(); // the block ran past the end of the file
}

std::filesystem::path CreateTempMediaFile(std::string_view storedName)
{
    int error = 0;
    const std::filesystem::path ours = OwnTempFilePrefix(error);
    if (ours.empty()) {
        errno = error;
        return {};
    }
    const std::string prefix = ours.string() + TimeStamp() + std::to_string(TickCount());
    const std::string ext = SafeExtension(storedName);
    for (unsigned counter = 0; counter < 100000; ++counter) {
        std::string name = prefix + std::to_string(counter) + ext;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            // Until its document deletes it.
            RemoveOnSignal(name);
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::filesystem::path ExtractMediaToTempFile(tDocumentInput &in, int64_t position, int64_t size,
                                             std::string_view storedName, tEmbedSession &session, int &error)
{
    error = 0;
    const auto path = CreateTempMediaFile(storedName);
    if (path.empty()) {
        error = errno ? errno : EIO;
        return path;
    }
    if (size <= 0 || !in.Seek(position))
        return path;
    const int64_t available = std::min(size, in.Remaining());
    if (!in.TakeFromBudget(available))
        return path;
    // The file was just made empty; truncating it again would make ext4 flush
    // it to disk on close.
    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    int64_t done = 0;
    if (out < 0) {
        error = errno;
    } else {
        // The copy stays in the kernel.
        done = CopyInChunks(available, session, [&](int64_t, size_t want) { return in.CopyTo(out, want, error); });
        if (::close(out) != 0 && error == 0)
            error = errno;
    }
    // A short copy would play as the song's media, and a save would then store
    // it in place of the whole one: no copy at all, and the load says why.
    if (error) {
        ::unlink(path.c_str());
        ForgetOnSignal(path);
        return path;
    }
    if (done < size)
        in.MarkFailed();
    return path;
}

void LoadExternalFile(const std::filesystem::path &file, tStream &stream, int64_t &budget)
{
    stream.clear();
    // A FIFO named as a picture would hang the load; only regular files count.
    if (!file.empty() && ReadRegularFile(file, budget, stream) == 0)
        budget -= static_cast<int64_t>(stream.size());
}

} // namespace vocora
