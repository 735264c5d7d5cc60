#pragma once
// What every importer shares: the progress callback, the window an import
// runs for, and the outcome with its message.

#include "document/VocoraData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vocora {

// (song, stage, stage count, item, last item); an empty function reports nothing.
using tImportProgress = std::function<void(tVocoraData &song, int stage, int stageCount, int item, int lastItem)>;

using tTranslate = std::function<std::string(std::string_view)>;

enum class tImportKind { Midi, Lrc, Kok };
enum class tMessageKind { Warning, Information };

// The window an import runs for: it translates, shows the importers' message
// boxes and the result dialog. Importers given none stay silent (batch and
// command-line use).
class tImportForm {
public:
    virtual ~tImportForm() = default;
    virtual std::string Translate(std::string_view text) const { return std::string(text); }
    virtual void ShowMessage(const std::string &text, const std::string &caption, tMessageKind kind) = 0;
    // The "import was successful" dialog of `kind` with its translated text;
    // the form shows it only while the user has not turned it off.
    virtual void ShowImportResult(tImportKind kind, const std::string &text) = 0;
};

enum class tImportError {
    None,
    // The MIDI reader's four error codes, in order.
    CannotOpen,
    Corrupt,
    NotMidi,
    Truncated,
    NoLyrics,
    NoUsableLyrics,
    CannotCreateCopy,
    // Text files (LRC, KOK): the file could not be read.
    CannotRead,
    // An LRC time tag whose minutes or seconds are not numbers.
    BadTimeTag,
    // A .vrd file: not a song, or a system error while loading.
    NotADocument,
    LoadFailed,
    UnknownType,
    // An LRC or KOK file without a single timed lyric line (empty, or not
    // lyrics at all).
    NoTimedLyrics,
    // Past what a file of its kind can sensibly hold (Limit: bytes), or past
    // what a song can hold (Limit: lines of a part; events of a MIDI file).
    FileTooLarge,
    TooManyLines,
    TooManyEvents,
};

struct tImportResult {
    tImportError Error = tImportError::None;
    int SystemError = 0; // errno where one applies
    int64_t Limit = 0;   // the limit a file went past
    explicit operator bool() const { return Error == tImportError::None; }
};

// The message for a failed import, through `translate` (identity when empty).
std::string ImportErrorText(const tImportResult &result, const tTranslate &translate = {});

} // namespace vocora

namespace vocora {

// The largest files the importers read. An LRC or KOK file holds a song's
// text with its times: a part of the most lines a song can hold, each of the
// longest text with a time for every word, is far below this.
inline constexpr int64_t kMaxLyricsFileSize = int64_t{16} << 20;

// The lines one song part holds: the file format stores their count in 16
// bits, signed.
inline constexpr int kMaxImportedLines = kMaxLinesPerPart;

// An importer of a text format working on the file's bytes.
using tBytesImporter = tImportResult (*)(std::string_view bytes, const std::filesystem::path &fileName,
                                         tVocoraData &song, const tImportProgress &progress, tImportForm *form);
// Reads the file and hands it to `importer`; a file that cannot be read
// resets the song and fails with CannotRead (FileTooLarge past
// kMaxLyricsFileSize), showing nothing.
tImportResult ImportTextFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form, tBytesImporter importer);

} // namespace vocora
