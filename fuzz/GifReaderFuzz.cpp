// The GIF animation-strip reader on arbitrary bytes.
#include "document/PictureReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vocora::tAnimationStrip strip;
    vocora::ReadGifStrip({data, size}, strip);
    return 0;
}
