// vocotray: the tray remote of Vocora. It reads no command line.
#include "trayremote/RemoteLink.h"
#include "trayremote/TrayRemote.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Another tray remote of this user already runs: it keeps the icon.
    if (vocora::RemoteProgramRunning())
        return 0;
    QApplication::setApplicationName(vocora::kRemoteApplicationTitle);
    QApplication::setQuitOnLastWindowClosed(false);
    vocora::TVocora_Remote_Ctrl form;
    if (!form.Start()) {
        const QString problem = form.LinkProblem();
        if (problem.isEmpty())
            return 0; // another one started meanwhile
        std::fprintf(stderr, "vocotray: %s\n", qPrintable(problem));
        return 1;
    }
    QObject::connect(&form, &vocora::TVocora_Remote_Ctrl::Finished, &app, &QApplication::quit);
    return QApplication::exec();
}
