#pragma once
// Our temporary files. They live in one folder of ours under the system's
// temporary folder ($TMPDIR/vocora-<uid>, mode 0700), and each name starts
// with the tag of the process that made it. That process holds a lock on
// "<tag>.lock" in the folder for as long as it runs, so that any later start
// can tell what a killed process left behind (its lock is free) from what a
// running one still uses (its lock is held), whatever became of its pid.
//
// A process ended by SIGINT, SIGTERM or SIGHUP removes the files registered
// with RemoveOnSignal before it ends; SIGKILL can not be caught, and then the
// next start removes what was left.

#include <filesystem>
#include <string>

namespace vocora {

// The folder of our temporary files: the user's private folder of
// platform/SystemInfo.h, made (mode 0700) when missing. Answers 0, or why it
// may not be used: the errno of making it, or EPERM when the name is taken by
// something that is not a private folder of this user (a link, a file, a
// folder of another user's or one open to others).
int OurTempFolder(std::filesystem::path &folder);

// The start of the path of every temporary file of this process: the folder,
// the process's tag and "~" ("<folder>/<pid>-<random>~"); the caller adds
// the rest of the name. The first call takes the process's lock. Answers
// an empty path and sets `error` (an errno, as OurTempFolder) on failure.
std::filesystem::path OwnTempFilePrefix(int &error);

// Removes from our folder the files of every process that has ended: those
// whose owner's lock can be taken. A running process's files are kept.
void RemoveStaleTempFiles();

// At the start of a program that makes temporary files: removes the stale
// ones and installs the handler that removes the registered files when
// SIGINT, SIGTERM or SIGHUP ends the process (then the signal ends it as it
// always does). A signal that is not at its default action (ignored, as under
// nohup, or handled by someone) is left alone. Answers a warning naming our
// folder when it may not be used, else an empty text.
std::string SetUpTempFiles();

// Registers a file to be removed if a signal ends the process, or forgets it
// again (after it was removed, renamed or handed over). Cheap and safe from
// any thread; the handler runs while other threads go on. A fixed number of
// files can be registered at once; past that a file is only covered by the
// next start's sweep (when it is in our folder).
void RemoveOnSignal(const std::filesystem::path &path);
void ForgetOnSignal(const std::filesystem::path &path);

} // namespace vocora
