#pragma once
// A crash that is not an error the handler sees (a fatal signal) leaves a
// small record, so that the next start can offer to report it.

#include <optional>
#include <string>

namespace vocora {

struct tCrashRecord {
    int Signal = 0;
    long ProcessId = 0;
    std::string Version;
    std::string SignalName() const;  // "SIGSEGV"
    std::string Description() const; // "Segmentation fault"
};

// Installs handlers for the fatal signals that write the record to `path`
// (async-signal-safe) and then let the signal end the process as usual.
void InstallCrashRecorder(const std::string &path, const std::string &version);

// The record a crashed run left, if any; it is removed once read.
std::optional<tCrashRecord> TakeCrashRecord(const std::string &path);

} // namespace vocora
