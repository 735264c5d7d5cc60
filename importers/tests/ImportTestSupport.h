#pragma once
// What the importer tests share: a form that remembers what the importers
// asked it to show, a progress counter and the timings of a line.

#include "importers/ImportTypes.h"

#include <vector>

namespace vocora::test {

struct tRecordingForm : tImportForm {
    struct tMessage {
        std::string Text, Caption;
        tMessageKind Kind;
    };
    std::vector<tMessage> Messages;
    std::vector<std::pair<tImportKind, std::string>> Results;

    void ShowMessage(const std::string &text, const std::string &caption, tMessageKind kind) override
    {
        Messages.push_back({text, caption, kind});
    }
    void ShowImportResult(tImportKind kind, const std::string &text) override { Results.emplace_back(kind, text); }
};

// A progress callback that counts its calls.
struct tProgressCounter {
    int Calls = 0;
    int LastStageCount = 0;
    tImportProgress Callback()
    {
        return [this](tVocoraData &, int, int stageCount, int, int) {
            ++Calls;
            LastStageCount = stageCount;
        };
    }
};

using tTimings = std::vector<std::pair<int, int>>;

inline tTimings TimingsOf(const tTimingsLineType &line)
{
    tTimings out;
    for (const auto &t : line.Timings)
        out.emplace_back(t.RevealCount, t.Offset);
    return out;
}

} // namespace vocora::test
