// The ICO reader on arbitrary bytes.
#include "document/PictureReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vocora::tBitmap b;
    vocora::ReadIco({data, size}, b);
    return 0;
}
