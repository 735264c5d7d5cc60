#pragma once
// The small window that shows the progress of copying embedded objects while a
// song is loaded or saved.

#include "document/EmbeddedData.h"

#include "ui/XPForm.h"

class QLabel;
class QProgressBar;

namespace vocora {

class TEmbed : public tXPForm, public tEmbedProgress {
    Q_OBJECT
public:
    TEmbed(bool saving, const QString &documentPath, const std::function<QString(const char *)> &translate);
    void Update(int64_t done, int64_t total) override;

    QProgressBar *Pg = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Installs TEmbed as the progress window of embedded copies. `suppressed`
// answers whether progress is not to be shown right now (batch conversion).
void InstallEmbedProgressForm(std::function<bool()> suppressed,
                              std::function<QString(const char *)> translate,
                              std::function<void(QWidget *)> place);

} // namespace vocora
