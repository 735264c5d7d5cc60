#pragma once
// Walks the arguments of a vocora-tool command, one way for every command. A
// lone "--" ends the options: it is skipped, and every argument after it is
// an operand, whatever it looks like (a song named "-x.kar"). An option's
// value is the argument after it, whatever that looks like ("-o -x.vrd").

#include "tools/Commands.h"

#include <string>

namespace vocora::tool {

class tArgumentReader {
public:
    explicit tArgumentReader(const tArgs &args) : args_(args) {}

    // Moves to the next argument, over the "--" that ends the options;
    // false past the last.
    bool Next()
    {
        ++at_;
        if (!optionsEnded_ && at_ < args_.size() && args_[at_] == "--") {
            optionsEnded_ = true;
            ++at_;
        }
        return at_ < args_.size();
    }

    const std::string &Current() const { return args_[at_]; }
    // Whether the current argument came after "--" and so is an operand.
    bool OptionsEnded() const { return optionsEnded_; }
    // Whether the current argument is the option `name` (never after "--").
    bool Is(const char *name) const { return !optionsEnded_ && args_[at_] == name; }

    // Whether an argument follows, to be the current option's value; and
    // taking it.
    bool HasValue() const { return at_ + 1 < args_.size(); }
    const std::string &TakeValue() { return args_[++at_]; }

private:
    const tArgs &args_;
    size_t at_ = static_cast<size_t>(-1);
    bool optionsEnded_ = false;
};

// The arguments of a command that has no options, without the "--" that may
// stand before them.
inline tArgs Operands(const tArgs &args)
{
    tArgs operands;
    for (tArgumentReader r(args); r.Next();)
        operands.push_back(r.Current());
    return operands;
}

} // namespace vocora::tool
