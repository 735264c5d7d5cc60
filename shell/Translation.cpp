#include "shell/Translation.h"

namespace vocora {

// The program's own language is English; language files come with the
// translation service.
std::string Translate(std::string_view text)
{
    return std::string(text);
}

} // namespace vocora
