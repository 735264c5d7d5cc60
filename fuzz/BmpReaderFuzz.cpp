// The BMP reader on arbitrary bytes.
#include "document/PictureReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vocora::tBitmap b;
    vocora::ReadBmp({data, size}, b);
    return 0;
}
