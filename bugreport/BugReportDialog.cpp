/*
 * A frameless window in a bubble shape that is the tReporterUi of the tBugReport it owns. A 10 ms
 * timer calls Step, and the timer is restarted only while Step returns true; otherwise the window
 * closes. The Cancel button and Escape both stop the timer, cancel the report and close the
 * window. The widgets are created after report_ but before the timer starts, so no step can reach
 * them before they exist. BugReportServerFromSettings fills in the server from the BugReport
 * settings group.
 */
#include "bugreport/BugReportDialog.h"

#include "services/SettingsStore.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace vocora {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 277;
// Matches the progress values 1 to 9 that the steps pass to ShowStep.
constexpr int kSteps = 9;

} // namespace

TBugRpt::TBugRpt(tReportInput input, tBugReportServer server)
    : QWidget(nullptr, Qt::FramelessWindowHint), report_(std::make_unique<tBugReport>(std::move(input), std::move(server), *this))
{
    setObjectName("BugRpt");
    setWindowTitle("Vocora Bug Report");
    setFixedSize(kWidth, kHeight);
    // The window's visible and clickable area is limited to this region.
    setMask(BubbleWindowShape());

    Explanation = new QLabel("Please wait while we send the bug report to the authors of Vocora.  The following "
                             "information will be sent:\n1. List of open Vocora windows\n2. What you were doing with "
                             "Vocora last\n3. Some of the Vocora settings, preferences and data",
                             this);
    Explanation->setWordWrap(true);
    Explanation->setGeometry(204, 64, 266, 128);
    Sta = new QLabel(this);
    Sta->setObjectName("Sta");
    Sta->setGeometry(104, 200, 356, 22);
    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setRange(0, kSteps);
    Progress->setTextVisible(false);
    Progress->setGeometry(104, 222, 356, 16);
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    Cancel->setGeometry(372, 244, 88, 24);
    connect(Cancel, &QPushButton::clicked, this, &TBugRpt::CancelClick);
    for (QLabel *label : {Explanation, Sta})
        label->setAttribute(Qt::WA_TransparentForMouseEvents); // presses drag the window

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(10);
    connect(Timer, &QTimer::timeout, this, &TBugRpt::TimerTick);
    Timer->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

TBugRpt::~TBugRpt() = default;

void TBugRpt::TimerTick()
{
    // Stopping the timer first keeps a modal question's nested event loop from firing the timer
    // again and re-entering Step.
    Timer->stop();
    if (report_->Step())
        Timer->start();
    else
        close();
}

void TBugRpt::CancelClick()
{
    Timer->stop();
    report_->Cancel();
    close();
}

void TBugRpt::ShowStep(const std::string &status, int progress)
{
    Sta->setText(QString::fromStdString(status));
    Progress->setValue(progress);
    // repaint paints at once rather than waiting, so the new status shows even if the step then
    // blocks the event loop.
    repaint();
}

bool TBugRpt::AskRetry(const std::string &question)
{
    // Only Ok repeats the step. Closing the box any other way counts as Cancel.
    return QMessageBox::question(this, "Warning", QString::fromStdString(question),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TBugRpt::ShowUnknownResponse()
{
    QMessageBox::warning(this, "Vocora", "Unknown response frm bug report server");
}

void TBugRpt::ShowNoServer()
{
    QMessageBox::information(this, "Vocora",
                             "No bug-report server is set up, so the report was not sent.\n"
                             "The server is named by the setting BugReport\\Server.");
}

bool TBugRpt::AskDownload()
{
    return QMessageBox::question(this, "New Version Available",
                                 "A newer version of Vocora is available for download.\n\nDo you wish to download it now?",
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TBugRpt::OpenDownloadPage(const std::string &address)
{
    const QUrl url(QString::fromStdString(address));
    // Only a web page is opened, whatever the setting says.
    if (url.scheme() == "https" || url.scheme() == "http")
        QDesktopServices::openUrl(url);
}

void TBugRpt::paintEvent(QPaintEvent *)
{
    // Our artwork: two speech bubbles, the small one with a bug.
    QPainter p(this);
    PaintBubbleWindow(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 80, 120), 2));
    p.setBrush(QColor(70, 90, 140));
    p.drawEllipse(QPoint(70, 62), 26, 34);   // body
    p.drawEllipse(QPoint(70, 22), 14, 12);   // head
    for (int i = -1; i <= 1; ++i) {          // legs
        p.drawLine(44, 62 + i * 18, 24, 56 + i * 22);
        p.drawLine(96, 62 + i * 18, 116, 56 + i * 22);
    }
    p.drawLine(64, 12, 56, 2);
    p.drawLine(76, 12, 84, 2);
    p.setPen(QColor(30, 40, 70));
    QFont title = font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 2);
    p.setFont(title);
    p.drawText(QRect(8, 100, 180, 24), Qt::AlignCenter, "Vocora Bug Report");
}

void TBugRpt::mousePressEvent(QMouseEvent *event)
{
    // With the labels letting clicks through, presses anywhere except the button go to drag_,
    // which moves the frameless window.
    drag_.Press(this, event);
}

void TBugRpt::mouseMoveEvent(QMouseEvent *event)
{
    drag_.Move(this, event);
}

void TBugRpt::keyPressEvent(QKeyEvent *event)
{
    // Escape has the same effect as the Cancel button.
    if (event->key() == Qt::Key_Escape)
        CancelClick();
    else
        QWidget::keyPressEvent(event);
}

tBugReportServer BugReportServerFromSettings()
{
    tSettingsStore store;
    tBugReportServer server;
    // Trimming makes a value that is only whitespace count as no server. UseHTTPS defaults to on,
    // and an empty DownloadPage means no page is ever opened.
    server.Http.Host = QString::fromStdString(store.ReadText("BugReport", "Server", "")).trimmed().toStdString();
    server.Http.Https = store.ReadFlag("BugReport", "UseHTTPS", true);
    server.DownloadPage = store.ReadText("BugReport", "DownloadPage", "");
    return server;
}

} // namespace vocora
