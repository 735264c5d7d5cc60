#include "testsupport/SongFileBuilder.h"

#include <atomic>
#include <sstream>
#include <unistd.h>

namespace vocora::test {

tLineRecord MakeLine(const char *text, int32_t start, uint8_t timings)
{
    tLineRecord line{};
    line.LineTextLow.Set(text);
    line.StartTime = start;
    line.TimingCount = timings;
    return line;
}

std::string ReadFileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

tTempDir::tTempDir()
{
    static std::atomic<int> counter{0};
    Path = std::filesystem::temp_directory_path() /
           ("vocora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Path);
}

tTempDir::~tTempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
}

} // namespace vocora::test
