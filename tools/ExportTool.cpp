// vocora-tool-export: vocora-tool's export-video command, in a program of its
// own so that the other commands load no encoder. vocora-tool starts it.

#include "tools/Commands.h"

#include <iostream>

using namespace vocora::tool;

namespace {

void PrintUsage(std::ostream &out)
{
    out << "Usage: vocora-tool export-video ARGUMENTS (see vocora-tool --help)\n";
}

} // namespace

int main(int argc, char **argv)
{
    return DispatchCommand(argc, argv, {{"export-video", "", RunExportVideo}}, PrintUsage);
}
