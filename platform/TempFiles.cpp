#include "platform/TempFiles.h"

#include "platform/SystemInfo.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vocora {
namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr std::array kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// The files a signal removes: a fixed table, so that the handler needs no
// allocation and no lock. A slot is taken (Free -> Filling -> Armed) and given
// back (Armed -> Free) under a mutex; the handler claims each armed slot
// (Armed -> Removing) before it reads the path, so a path is never read while
// it is rewritten.
enum : int { kFree, kFilling, kArmed, kRemoving };
struct tSlot {
    std::atomic<int> State{kFree};
    char Path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr size_t kSlotCount = 64;
tSlot gSlots[kSlotCount];
std::mutex gSlotsMutex;

extern "C" void RemoveRegisteredFiles(int signal)
{
    for (tSlot &slot : gSlots) {
        int armed = kArmed;
        if (slot.State.compare_exchange_strong(armed, kRemoving))
            ::unlink(slot.Path);
    }
    // The action was reset on entry: the signal now ends the process as it
    // always does, and the exit status says so.
    ::raise(signal);
}

std::string Absolute(const std::filesystem::path &path)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path.native() : absolute.native();
}

// Our folder is the user's private one in the temporary folder, which the
// tray remote's link uses too. 0, or the errno of making it, or EPERM when
// the name is taken by something that is not a private folder of this user.
int UsePrivateFolder(std::filesystem::path &folder, std::string &problem)
{
    errno = 0;
    folder = PrivateTempFolder(problem);
    if (!folder.empty())
        return 0;
    const int err = errno;
    return err == 0 || err == EEXIST ? EPERM : err;
}

// The owner of a file in our folder: its name up to the first '~' or '.'.
std::string_view OwnerTag(std::string_view name)
{
    return name.substr(0, name.find_first_of("~."));
}

std::string RandomHex()
{
    uint32_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value)
        value = static_cast<uint32_t>(::getpid()) * 2654435761u ^ TickCount();
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// This process's lock in our folder, taken on the first temporary file.
class tOwnerLock {
public:
    ~tOwnerLock()
    {
        // A normal end takes its lock along; a forked child that ends leaves
        // its parent's alone.
        if (fd_ >= 0 && ::getpid() == pid_) {
            ::unlink(path_.c_str());
            ForgetOnSignal(path_);
        }
    }

    // The tag of this process's files in `folder`, the lock taken there if
    // it is not held yet (or the file was removed under it). 0 or the errno.
    int TagIn(const std::filesystem::path &folder, std::string &tag)
    {
        std::lock_guard lock(mutex_);
        if (!HeldIn(folder)) {
            // A lock held elsewhere stays held: files of ours may be there.
            fd_ = -1;
            if (const int err = Take(folder))
                return err;
        }
        tag = tag_;
        return 0;
    }

private:
    bool HeldIn(const std::filesystem::path &folder) const
    {
        // A forked child shares its parent's lock: it takes one of its own.
        struct stat held {}, named {};
        return fd_ >= 0 && pid_ == ::getpid() && path_.parent_path() == folder && ::fstat(fd_, &held) == 0 &&
               ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    int Take(const std::filesystem::path &folder)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string tag = std::to_string(::getpid()) + "-" + RandomHex();
            const std::filesystem::path path = folder / (tag + std::string(kLockSuffix));
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            // A sweep that opened the new file before it was locked may have
            // taken it for a dead process's and removed it: then start again.
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd_ = fd;
                pid_ = ::getpid();
                tag_ = tag;
                path_ = path;
                RemoveOnSignal(path);
                return 0;
            }
            ::close(fd);
        }
        return EAGAIN;
    }

    std::mutex mutex_;
    int fd_ = -1;
    pid_t pid_ = 0;
    std::string tag_;
    std::filesystem::path path_;
};

tOwnerLock gOwnerLock;

} // namespace

int OurTempFolder(std::filesystem::path &folder)
{
    std::string problem;
    return UsePrivateFolder(folder, problem);
}

std::filesystem::path OwnTempFilePrefix(int &error)
{
    std::filesystem::path folder;
    std::string tag;
    if ((error = OurTempFolder(folder)) != 0 || (error = gOwnerLock.TagIn(folder, tag)) != 0)
        return {};
    return folder / (tag + "~");
}

void RemoveStaleTempFiles()
{
    std::filesystem::path folder;
    if (OurTempFolder(folder) != 0)
        return;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    for (const std::string &lockName : names) {
        if (!lockName.ends_with(kLockSuffix) || OwnerTag(lockName).size() + kLockSuffix.size() != lockName.size())
            continue;
        const int fd = ::openat(dirFd, lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held: its process still runs (our own lock is held too).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const std::string_view owner = OwnerTag(lockName);
            for (const std::string &name : names)
                if (name != lockName && OwnerTag(name) == owner)
                    ::unlinkat(dirFd, name.c_str(), 0);
            // The lock goes last, so that a sweep cut short is done again.
            ::unlinkat(dirFd, lockName.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

std::string SetUpTempFiles()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = RemoveRegisteredFiles;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : kCleanupSignals)
            sigaddset(&action.sa_mask, signal);
        for (int signal : kCleanupSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
                current.sa_handler == SIG_DFL)
                ::sigaction(signal, &action, nullptr);
        }
    });
    std::filesystem::path folder;
    std::string problem;
    if (UsePrivateFolder(folder, problem) != 0)
        return problem + "; temporary files can not be made there";
    RemoveStaleTempFiles();
    return {};
}

void RemoveOnSignal(const std::filesystem::path &path)
{
    const std::string absolute = Absolute(path);
    if (absolute.empty() || absolute.size() >= PATH_MAX)
        return;
    std::lock_guard lock(gSlotsMutex);
    for (tSlot &slot : gSlots) {
        if (slot.State.load(std::memory_order_relaxed) != kFree)
            continue;
        slot.State.store(kFilling, std::memory_order_relaxed);
        std::memcpy(slot.Path, absolute.c_str(), absolute.size() + 1);
        slot.State.store(kArmed, std::memory_order_release);
        return;
    }
}

void ForgetOnSignal(const std::filesystem::path &path)
{
    const std::string absolute = Absolute(path);
    std::lock_guard lock(gSlotsMutex);
    for (tSlot &slot : gSlots) {
        int armed = kArmed;
        if (slot.State.load(std::memory_order_acquire) == kArmed && absolute == slot.Path &&
            slot.State.compare_exchange_strong(armed, kFree))
            return;
    }
}

} // namespace vocora
