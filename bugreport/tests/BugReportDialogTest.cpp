// The crash reporter's window while a server keeps it waiting.
#include "bugreport/BugReportDialog.h"
#include "testsupport/HostileHttpServer.h"
#include "testsupport/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace vocora;
using test::WaitFor;
using namespace std::chrono_literals;

namespace {

// Counts the paint events that reach the window it filters. Returning false passes every event on,
// so counting does not change what the window draws.
struct tPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

} // namespace

TEST(BugReportWindow, StaysResponsiveWhileTheServerIsSilentAndCancelEndsTheTransfer)
{
    // Each way of cancelling gets its own silent server, answerer and window inside the loop, so
    // nothing from the first run carries into the second.
    const struct {
        const char *Name;
        std::function<void(TBugRpt &)> Cancel;
    } ways[] = {
        {"the Cancel button", [](TBugRpt &form) { QTest::mouseClick(form.Cancel, Qt::LeftButton); }},
        {"Escape",
         [](TBugRpt &form) {
             // Escape is sent to the focused child if there is one and to the form otherwise.
             QTest::keyClick(form.focusWidget() ? form.focusWidget() : static_cast<QWidget *>(&form), Qt::Key_Escape);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Name);
        test::tHostileHttpServer server(test::tHostileHttpServer::tManner::Silent);
        tBugReportServer where;
        where.Http.Host = "127.0.0.1:" + std::to_string(server.Port());
        where.Http.ConnectTimeoutSeconds = 2;
        where.Http.TransferTimeoutSeconds = 10;
        // A question that comes up all the same is answered Cancel, so that
        // a reporter that does block still ends.
        QTimer answerer;
        // Every 50 ms, any modal message box that is up is rejected, so a question the window asks
        // cannot hold the test for ever.
        QObject::connect(&answerer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        answerer.start(50);

        // The silent server accepts the request and never answers, so the report stays in its
        // transmitting step until it is cancelled.
        TBugRpt form({"Access violation", "EAccessViolation", "2.2.8.43", 1}, where);
        tPaintCounter counter;
        form.installEventFilter(&counter);
        QElapsedTimer shown;
        shown.start();
        form.show();
        // Waits up to 5 s for the request to reach the server, then 200 ms more so the window
        // settles in its waiting step.
        ASSERT_TRUE(WaitFor([&] { return server.RequestSeen(); }, 5000));
        QTest::qWait(200);
        // Had showing the window or handling its events waited on the server, the elapsed time
        // would run towards the 10 s transfer time-out instead of staying under 3 s.
        EXPECT_LT(shown.elapsed(), 3000) << "the window's events waited for the server";
        EXPECT_EQ(form.Sta->text(), "Transmitting report, please wait...");
        if (const char *shots = std::getenv("VOCORA_SHOTS"); shots && way.Cancel)
            form.grab().save(QString::fromLocal8Bit(shots) + "/bug-report-waiting.png");

        // While it waits: the test's own timer keeps its pace and a repaint
        // asked for is done.
        int beats = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
        // A 20 ms beat over a 500 ms wait should fire about 25 times. At least 10 allows for a
        // busy machine but still fails if the event loop stalls.
        beat.start(20);
        const int paints = counter.Paints;
        form.update();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(500);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_GE(beats, 10);
        EXPECT_GT(counter.Paints, paints);
        EXPECT_TRUE(form.isVisible());
        // The connection must still be open before cancelling, so the next check shows that the
        // cancel closed it.
        EXPECT_FALSE(server.ClosedByClient());

        way.Cancel(form);
        // Either way of cancelling must close the connection within a second and hide the window.
        EXPECT_TRUE(server.WaitUntilClosedByClient(1s)) << "the transfer goes on after Cancel";
        EXPECT_FALSE(form.isVisible());
    }
}
