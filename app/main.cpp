// vocora: the karaoke program.
#include "app/CommandLine.h"
#include "app/Main.h"
#include "ui/VocoraApplication.h"
#include "platform/TempFiles.h"
#include "vocora_version.h"

#include <QApplication>

#include <iostream>

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help and version need no display.
    const auto cl = vocora::ParseCommandLine(args);
    if (cl.Action == vocora::tStartAction::Help || cl.Action == vocora::tStartAction::Version)
        return vocora::RunVocora(args);

    // What killed runs left in our temporary folder goes; a signal that ends
    // this run takes its temporary files along (Qt handles none of these
    // signals itself).
    if (const std::string warning = vocora::SetUpTempFiles(); !warning.empty())
        std::cerr << "vocora: " << warning << "\n";

    vocora::TVocoraApplication app(argc, argv);
    QApplication::setApplicationName("vocora");
    QApplication::setOrganizationName("Morvane Software");
    QApplication::setApplicationVersion(VOCORA_VERSION_STRING);
    vocora::InitialiseApplication();
    return vocora::RunVocora(args);
}
