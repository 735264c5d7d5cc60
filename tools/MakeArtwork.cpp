// make-artwork: writes the built-in pictures as PNG files into a folder, to
// look at them or to hand them to an artist.
#include "document/GraphicsImporter.h"
#include "resources/Artwork.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "Usage: make-artwork DIR\n";
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const char *name : {"BALLS1", "BALLS2", "BALLS3", "INSTR1", "INSTR2", "INSTR3", "INSTR4"}) {
        std::string error;
        if (!vocora::SaveBitmapAsPng(vocora::PaintBuiltInArtwork(name), dir / (std::string(name) + ".png"), &error)) {
            std::cerr << "make-artwork: " << name << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
