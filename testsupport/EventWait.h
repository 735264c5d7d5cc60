#pragma once
// Waiting in a test while the event loop runs, as it does for a person.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace vocora::test {

// Runs the events until `done` answers true; false when `ms` pass first.
template <typename Done>
bool WaitFor(Done done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace vocora::test
