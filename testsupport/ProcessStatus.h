#pragma once
// Figures the kernel keeps about this process, for tests that bound what a
// piece of code may take.

#include <cstdlib>
#include <fstream>
#include <string>

namespace vocora::test {

// A "kB" field of /proc/self/status ("VmSize", "VmHWM", "VmRSS"); -1 when
// there is none.
inline long ProcessStatusKb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

} // namespace vocora::test
