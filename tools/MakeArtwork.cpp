// make-artwork: writes the built-in pictures as PNG files into a folder, to
// look at them or to hand them to an artist.
#include "document/GraphicsImporter.h"
#include "resources/Artwork.h"
#include "resources/SkinArtwork.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "Usage: make-artwork DIR\n";
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::vector<std::string> names = {"BALLS1", "BALLS2", "BALLS3", "INSTR1", "INSTR2", "INSTR3", "INSTR4"};
    for (std::string_view name : vocora::kSkinArtworkNames)
        names.emplace_back(name);
    for (const vocora::tSkinPiece &piece : vocora::kBigPieces)
        names.emplace_back(piece.Name);
    for (const std::string &name : names) {
        std::string error;
        if (!vocora::SaveBitmapAsPng(vocora::PaintBuiltInArtwork(name), dir / (name + ".png"), &error)) {
            std::cerr << "make-artwork: " << name << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
