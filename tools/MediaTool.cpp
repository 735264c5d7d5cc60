// vocora-tool-media: vocora-tool's media command, in a program of its own so
// that the other commands load no media engine. vocora-tool starts it.

#include "tools/Commands.h"

#include <iostream>

using namespace vocora::tool;

namespace {

void PrintUsage(std::ostream &out)
{
    out << "Usage: vocora-tool media ARGUMENTS (see vocora-tool --help)\n";
}

} // namespace

int main(int argc, char **argv)
{
    return DispatchCommand(argc, argv, {{"media", "", RunMedia}}, PrintUsage);
}
