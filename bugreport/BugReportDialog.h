#pragma once
// The crash reporter's window: a status line and a progress bar in a
// bubble-shaped window while the report is sent step by step.

#include "bugreport/BugReport.h"
#include "ui/SkinnedForm.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vocora {

class TBugRpt : public QWidget, public tReporterUi {
    Q_OBJECT
public:
    TBugRpt(tReportInput input, tBugReportServer server);
    ~TBugRpt() override;

    QLabel *Sta = nullptr;
    QLabel *Explanation = nullptr;
    QProgressBar *Progress = nullptr;
    // Ends the sending at once, whatever step it is in (also Escape).
    QPushButton *Cancel = nullptr;
    QTimer *Timer = nullptr;

    // tReporterUi
    void ShowStep(const std::string &status, int progress) override;
    bool AskRetry(const std::string &question) override;
    void ShowUnknownResponse() override;
    void ShowNoServer() override;
    bool AskDownload() override;
    void OpenDownloadPage(const std::string &address) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TimerTick();
    void CancelClick();

    std::unique_ptr<tBugReport> report_;
    tWindowDrag drag_;
};

// The bug-report server from the settings (key BugReport): Server, UseHTTPS,
// DownloadPage.
tBugReportServer BugReportServerFromSettings();

} // namespace vocora
