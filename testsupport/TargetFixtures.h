#pragma once
// Targets of a kind other than a regular file, for the tests of writers: a
// FIFO read to its end in a thread, and character devices of our own.

#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vocora::test {

// Makes the FIFO `fifo` and reads it to its end in a thread. Both ends are
// opened here, so a writer finds its reader at once, and the FIFO is held
// open for writing meanwhile, so that the reader never waits for a writer
// that does not come: Finish lets go and answers what came through.
class tFifoReader {
public:
    explicit tFifoReader(const std::filesystem::path &fifo)
    {
        if (!std::filesystem::is_fifo(fifo))
            ::mkfifo(fifo.c_str(), 0600);
        hold_ = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        const int in = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        bytes_ = std::async(std::launch::async, [in] {
            std::string bytes;
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(in, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, static_cast<size_t>(n));
            ::close(in);
            return bytes;
        });
    }
    ~tFifoReader()
    {
        if (hold_ >= 0)
            Finish();
    }
    tFifoReader(const tFifoReader &) = delete;
    tFifoReader &operator=(const tFifoReader &) = delete;

    std::string Finish()
    {
        ::close(hold_);
        hold_ = -1;
        return bytes_.get();
    }

private:
    int hold_ = -1;
    std::future<std::string> bytes_;
};

// The character device /dev/`name` (minor number `minor` of the memory
// devices: 3 null, 7 full) as a node of our own in `folder` where the system
// lets us make one (as root), so that a writer that replaced its target would
// replace our node and never the machine's; else the machine's own.
inline std::filesystem::path DeviceNode(const std::filesystem::path &folder, const char *name, unsigned minor)
{
    const std::filesystem::path node = folder / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        ::unlink(node.c_str());
    }
    return std::filesystem::path("/dev") / name;
}

} // namespace vocora::test
