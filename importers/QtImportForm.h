#pragma once
// The window side of an import: the importers' messages and result dialogs
// over a parent window, and the two-bar progress callback.

#include "importers/ImportTypes.h"

class QProgressBar;
class QWidget;

namespace vocora {

class tSettingsStore;

class tQtImportForm : public tImportForm {
public:
    tQtImportForm(QWidget *parent, tSettingsStore &settings) : parent_(parent), settings_(settings) {}
    std::string Translate(std::string_view text) const override;
    void ShowMessage(const std::string &text, const std::string &caption, tMessageKind kind) override;
    void ShowImportResult(tImportKind kind, const std::string &text) override;

private:
    QWidget *parent_;
    tSettingsStore &settings_;
};

// Sets `stages` to stage of stage count and `items` to item of last item,
// repaints both and lets pending events run.
tImportProgress ImportProgress(QProgressBar *stages, QProgressBar *items);

} // namespace vocora
