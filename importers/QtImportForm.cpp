/*
 * Connects the importers' form interface to Qt. Text goes through the application's translator,
 * and messages and the result dialog open over the parent window. The progress callback drives two
 * bars, one for stages and one for items, and repaints at most once every 30 ms within a stage.
 */
#include "importers/QtImportForm.h"

#include "importers/ImportResultDialog.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <memory>

namespace vocora {
namespace {

constexpr qint64 kRepaintInterval = 30; // ms

} // namespace

std::string tQtImportForm::Translate(std::string_view text) const
{
    return vocora::Translate(text);
}

void tQtImportForm::ShowMessage(const std::string &text, const std::string &caption, tMessageKind kind)
{
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption),
                   MB_OK | (kind == tMessageKind::Warning ? MB_ICONWARNING : MB_ICONINFORMATION), parent_);
}

void tQtImportForm::ShowImportResult(tImportKind kind, const std::string &text)
{
    ShowImportResultDialog(kind, QString::fromStdString(text), parent_, settings_);
}

tImportProgress ImportProgress(QProgressBar *stages, QProgressBar *items)
{
    // The timing stage reports every event of a song: the bars repaint a few
    // dozen times a second at most.
    auto sinceRepaint = std::make_shared<QElapsedTimer>();
    return [stages, items, sinceRepaint](tVocoraData &, int stage, int stageCount, int item, int lastItem) {
        // The first call and any change of stage always repaint; within one stage, reports inside
        // the interval are dropped.
        if (sinceRepaint->isValid() && stage == stages->value() && sinceRepaint->elapsed() < kRepaintInterval)
            return;
        sinceRepaint->start();
        stages->setMaximum(std::max(stageCount, 1));
        stages->setValue(std::clamp(stage, 0, stages->maximum()));
        // A maximum of at least 1 keeps a stage with no items (lastItem 0) a valid empty bar.
        items->setMaximum(std::max(lastItem, 1));
        items->setValue(std::clamp(item, 0, items->maximum()));
        stages->repaint();
        items->repaint();
        QCoreApplication::processEvents();
    };
}

} // namespace vocora
