#pragma once
// Embedded data: the byte copies between a document file and memory streams,
// files on disk and the temporary media file, with progress for long copies.

#include "document/DocumentInput.h"
#include "document/VocoraData.h"
#include "platform/AtomicFile.h"

#include <functional>
#include <memory>
#include <string>

namespace vocora {

// Copies go in chunks with a progress report after each. A megabyte keeps the
// progress bar moving several times a second while the copy runs at the speed
// of the disk (4 KB chunks made loading take three times a plain copy).
inline constexpr size_t kEmbedChunkSize = size_t{1} << 20;

// The progress window of a load or a save (a form of the window layer).
class tEmbedProgress {
public:
    virtual ~tEmbedProgress() = default;
    // Bytes done of the block being copied; called after every chunk.
    virtual void Update(int64_t done, int64_t total) = 0;
};
// Makes the progress window on a load's or save's first copy; may answer
// nullptr (no window: batch conversion, command-line tools).
using tEmbedProgressFactory =
    std::function<std::unique_ptr<tEmbedProgress>(bool saving, const std::string &documentPath)>;
void SetEmbedProgressFactory(tEmbedProgressFactory factory);

// The copies of one load or one save share a progress window, made when the
// first copy starts and freed with the session.
class tEmbedSession {
public:
    tEmbedSession(bool saving, std::string documentPath);
    void Report(int64_t done, int64_t total);

private:
    bool saving_;
    bool asked_ = false;
    std::string documentPath_;
    std::unique_ptr<tEmbedProgress> progress_;
};

// Writer side: append `size` bytes of the open file `fd` at its offset (or
// all of a stream). Answer the bytes written; a file that ends early ends the
// copy. A read or write error shows in the output's LastError.
int64_t CopyFileIntoDocument(tAtomicFile &out, int fd, int64_t size, tEmbedSession &session);
int64_t CopyStreamIntoDocument(tAtomicFile &out, const tStream &stream, tEmbedSession &session);

// Reader side: fill `stream` with the next `size` bytes of the document. A
// block larger than what is left of the file is cut there (and the input fails).
void ReadBlockIntoStream(tDocumentInput &in, int64_t size, tStream &stream, tEmbedSession &session);

// A new temporary media file name: our temporary folder and this process's
// tag ending in "~" (platform/TempFiles.h), hhnnssddmmyy, the tick count, a
// counter, and the extension of the stored media name. Creates the file (so
// no other can take the name), registers it for removal on a signal until
// its document deletes it, and answers its path; empty (errno set) on failure.
std::filesystem::path CreateTempMediaFile(std::string_view storedName);

// Copies `size` bytes at `position` of the document into a new temporary media
// file and answers its path. A copy cut short by the end of the document marks
// the input failed (a damaged file). A copy that can not be made or written
// whole (a full disk) sets `error` to the errno and leaves no file behind;
// the answer then names where the copy was to go (empty when no name could
// be made).
std::filesystem::path ExtractMediaToTempFile(tDocumentInput &in, int64_t position, int64_t size,
                                             std::string_view storedName, tEmbedSession &session, int &error);

// Loads a picture, ball or background file named by a song into a stream.
// Only regular files are read; a missing or unreadable one leaves it empty.
void LoadExternalFile(const std::filesystem::path &file, tStream &stream, int64_t &budget);

} // namespace vocora
