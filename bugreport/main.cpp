// VocoraBugReport: sends the details of an error Vocora could not handle to
// the bug-report server. Started by Vocora with four arguments: the message,
// the error's class, Vocora's version and its process id.
#include "bugreport/BugReportDialog.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char **argv)
{
    const auto input = vocora::ParseReporterArguments(std::vector<std::string>(argv + 1, argv + argc), ::getpid());
    if (!input)
        return 0; // not started by Vocora: nothing to show
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vocora Bug Reporter");
    QApplication::setOrganizationName("Morvane Software");
    vocora::TBugRpt form(*input, vocora::BugReportServerFromSettings());
    form.show();
    return QApplication::exec();
}
