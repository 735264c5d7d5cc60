// vocora-tool-render: the commands of vocora-tool that draw (render, picture),
// in a program of their own so that the other commands load no text engine
// and no picture decoder. vocora-tool starts it.

#include "tools/Commands.h"

#include <iostream>

using namespace vocora::tool;

namespace {

void PrintUsage(std::ostream &out)
{
    out << "Usage: vocora-tool render|picture ARGUMENTS (see vocora-tool --help)\n";
}

} // namespace

int main(int argc, char **argv)
{
    return DispatchCommand(argc, argv, {{"render", "", RunRender}, {"picture", "", RunPicture}}, PrintUsage);
}
