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
};

struct tImportResult {
    tImportError Error = tImportError::None;
    int SystemError = 0; // errno where one applies
    explicit operator bool() const { return Error == tImportError::None; }
};

// The message for a failed import, through `translate` (identity when empty).
std::string ImportErrorText(const tImportResult &result, const tTranslate &translate = {});

} // namespace vocora

namespace vocora {

// Files larger than this are not karaoke files of any kind the importers read.
inline constexpr int64_t kMaxImportFileSize = int64_t{256} << 20;

// An importer of a text format working on the file's bytes.
using tBytesImporter = tImportResult (*)(std::string_view bytes, const std::filesystem::path &fileName,
                                         tVocoraData &song, const tImportProgress &progress, tImportForm *form);
// Reads the file and hands it to `importer`; a file that cannot be read
// resets the song and fails with CannotRead, showing nothing.
tImportResult ImportTextFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form, tBytesImporter importer);

} // namespace vocora
