/*
 * Implements tTemplateStore over a std::map from name to bytes, so Names come out in sorted order,
 * Write replaces an existing entry, Delete of an absent name does nothing, and Read gives a copy
 * or nullopt. Values is public so that tests can fill and inspect it directly.
 */
#pragma once
// Templates kept in memory, for the tests of the template functions and dialogs.

#include "document/TemplateManager.h"

#include <map>

namespace vocora {

class tMemoryTemplateStore : public tTemplateStore {
public:
    std::vector<std::string> Names() const override
    {
        std::vector<std::string> names;
        for (const auto &[name, bytes] : Values)
            names.push_back(name);
        return names;
    }
    std::optional<tTemplateBytes> Read(const std::string &name) const override
    {
        const auto it = Values.find(name);
        return it == Values.end() ? std::nullopt : std::optional(it->second);
    }
    void Write(const std::string &name, const tTemplateBytes &bytes) override { Values[name] = bytes; }
    void Delete(const std::string &name) override { Values.erase(name); }
    std::map<std::string, tTemplateBytes> Values;
};

} // namespace vocora
