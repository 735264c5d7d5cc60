#pragma once
// A form that remembers what the importers asked it to show.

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

} // namespace vocora::test
