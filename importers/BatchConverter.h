#pragma once
// The batch converter's work without its window: a queue of karaoke files,
// each read through OpenFileByType, given one of the chosen templates at
// random and written as a new song into the output folder. Files that fail to
// import or to be written are reported, not skipped in silence.

#include "importers/ImportTypes.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vocora {

// Applies the stored template of that name to a song (the template manager's job).
using tApplyTemplate = std::function<void(tVocoraData &song, const std::string &templateName)>;

// The file types the converter takes (its add-files filter and drop list).
bool IsConvertibleFile(const std::filesystem::path &file);

// folder/name.vrd, or folder/nameN.vrd with the first N from 1 up that is free.
std::filesystem::path BatchOutputName(const std::filesystem::path &folder, const std::filesystem::path &input);

enum class tConvertStatus { Converted, ImportFailed, WriteFailed };

struct tConvertOutcome {
    std::filesystem::path Input;
    std::filesystem::path Output; // empty when the import failed
    std::string Template;
    tConvertStatus Status = tConvertStatus::Converted;
    std::string Message; // why it failed (untranslated)
};

class tBatchConverter {
public:
    // `templates` may be empty (no template is applied); `apply` is needed otherwise.
    tBatchConverter(std::vector<std::filesystem::path> files, std::vector<std::string> templates,
                    std::filesystem::path outputFolder, tApplyTemplate apply, uint32_t seed);

    // A song read from a damaged file holds only what stood before the
    // damage; it is not converted unless accepted here.
    void AcceptDamagedSongs(bool accept) { acceptDamaged_ = accept; }

    bool Done() const { return queue_.empty(); }
    const std::deque<std::filesystem::path> &Queue() const { return queue_; }
    const std::vector<tConvertOutcome> &Outcomes() const { return outcomes_; }

    // Takes the first queued file and converts it.
    const tConvertOutcome &ConvertNext(const tImportProgress &progress, tImportForm *form);
    // Ends the run: answers the files not converted and empties the queue.
    std::vector<std::filesystem::path> Stop();

    // "3 converted, 1 failed to import, 0 could not be written."
    std::string Summary(const tTranslate &translate = {}) const;

private:
    std::deque<std::filesystem::path> queue_;
    std::vector<std::string> templates_;
    std::filesystem::path output_;
    tApplyTemplate apply_;
    std::mt19937 random_;
    std::vector<tConvertOutcome> outcomes_;
    bool acceptDamaged_ = false;
};

} // namespace vocora
