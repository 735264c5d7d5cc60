// The picture size of the drawing commands, given as WxH.
#include "tools/Commands.h"

#include "platform/Bitmap.h"

namespace vocora::tool {

bool ParseSize(const std::string &text, int32_t &width, int32_t &height)
{
    const auto x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0 && IsAcceptableSize(width, height);
}

} // namespace vocora::tool
