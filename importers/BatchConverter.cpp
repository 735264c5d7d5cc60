/*
 * Converts a queue of karaoke files one call at a time. ConvertNext pops the front path, picks a
 * template with the seeded generator, opens the file through OpenFileByType, applies the template
 * and saves the song under a free name in the output folder, then appends an outcome. Outcomes
 * pile up for Summary, and Stop hands back whatever is still queued without touching them.
 * ConvertNext reads queue_.front(), which is undefined on an empty deque, so Done must be checked
 * before each call.
 */
#include "importers/BatchConverter.h"

#include "importers/GlobalImporter.h"
#include "platform/SystemInfo.h"

#include <algorithm>

namespace vocora {

bool IsConvertibleFile(const std::filesystem::path &file)
{
    // Any extension FileTypeOf recognises counts, .vrd songs included, so existing songs can be
    // run again to get a random style.
    return FileTypeOf(file) != tFileType::Unknown;
}

std::filesystem::path BatchOutputName(const std::filesystem::path &folder, const std::filesystem::path &input)
{
    const std::string stem = input.stem().string();
    std::error_code ec;
    std::filesystem::path name = folder / (stem + ".vrd");
    // Example: with folder/song.vrd taken, song1.vrd is tried, then song2.vrd, and so on. When
    // exists fails it reports false through ec, so that name is used.
    for (unsigned n = 1; std::filesystem::exists(name, ec); ++n)
        name = folder / (stem + std::to_string(n) + ".vrd");
    return name;
}

// The file list is copied into the deque in the given order, which is the order of conversion;
// equal seeds give equal template picks.
tBatchConverter::tBatchConverter(std::vector<std::filesystem::path> files, std::vector<std::string> templates,
                                 std::filesystem::path outputFolder, tApplyTemplate apply, uint32_t seed)
    : queue_(files.begin(), files.end()), templates_(std::move(templates)), output_(std::move(outputFolder)),
      apply_(std::move(apply)), random_(seed)
{
}

const tConvertOutcome &tBatchConverter::ConvertNext(const tImportProgress &progress, tImportForm *form)
{
    tConvertOutcome outcome;
    outcome.Input = queue_.front();
    queue_.pop_front();
    if (!templates_.empty()) {
        // Uniform over every index: with 3 templates each is picked with chance one in three,
        // independently for every file.
        std::uniform_int_distribution<size_t> pick(0, templates_.size() - 1);
        outcome.Template = templates_[pick(random_)];
    }

    tVocoraData song;
    if (const tImportResult result = OpenFileByType(outcome.Input, song, progress, form); !result) {
        outcome.Status = tConvertStatus::ImportFailed;
        outcome.Message = ImportErrorText(result);
    } else if (song.LoadWasTruncated && !acceptDamaged_) {
        outcome.Status = tConvertStatus::ImportFailed;
        outcome.Message = "The song file is damaged; only what stands before the damage was read";
    } else {
        // Without an apply function the song is saved with no template, even when one was picked.
        if (!outcome.Template.empty() && apply_)
            apply_(song, outcome.Template);
        outcome.Output = BatchOutputName(output_, outcome.Input);
        // A nonzero return is a system error code, turned into text; Output stays set on a failed
        // write, so the outcome names where it was meant to go.
        if (const int rc = song.SaveToFile(outcome.Output, tVocoraData::tDurability::MadeFromSource); rc != 0) {
            outcome.Status = tConvertStatus::WriteFailed;
            outcome.Message = SystemErrorText(rc);
        }
    }
    outcomes_.push_back(std::move(outcome));
    // The reference points into outcomes_ and is invalidated by the next ConvertNext, so callers
    // that keep it must copy it.
    return outcomes_.back();
}

std::vector<std::filesystem::path> tBatchConverter::Stop()
{
    // Files are returned in queue order; outcomes_ is left alone, so Summary still counts what was
    // done before the stop.
    std::vector<std::filesystem::path> left(queue_.begin(), queue_.end());
    queue_.clear();
    return left;
}

std::string tBatchConverter::Summary(const tTranslate &translate) const
{
    // With no translate function the English words are used unchanged.
    const auto tr = [&](std::string_view s) { return translate ? translate(s) : std::string(s); };
    const auto count = [&](tConvertStatus s) {
        return std::to_string(std::count_if(outcomes_.begin(), outcomes_.end(), [s](auto &o) { return o.Status == s; }));
    };
    // Example: 3 converted and 1 failed import give "3 converted, 1 failed to import, 0 could not
    // be written."
    return count(tConvertStatus::Converted) + " " + tr("converted") + ", " + count(tConvertStatus::ImportFailed) + " " +
           tr("failed to import") + ", " + count(tConvertStatus::WriteFailed) + " " + tr("could not be written") + ".";
}

} // namespace vocora
