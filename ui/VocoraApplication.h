#pragma once
// The application object of vocora: every error that escapes an event
// handler reaches the exception handler instead of ending the program.

#include "services/ExceptionHandler.h"

#include <QApplication>

namespace vocora {

class TVocoraApplication : public QApplication {
public:
    TVocoraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Creates (true) or frees (false) the one exception handler.
void InstallExceptionHandler(bool on);
// The handler in use, if any (errors outside event handlers go to it too).
tExHandler *ExceptionHandler();

// Turns a caught exception into what the handler needs; `receiver` tells
// whether it came from a masked edit field.
tCaughtError DescribeCurrentException(QObject *receiver);

// Fatal signals leave a record; a record left by the previous run is
// offered for reporting.
void InstallCrashRecording();
void OfferReportOfPreviousCrash();

// Starts VocoraBugReport with the four arguments and waits for it while
// window messages keep being handled. False when it could not start.
bool RunBugReporter(const std::string &message, const std::string &className, const std::string &version,
                    long processId);

} // namespace vocora
