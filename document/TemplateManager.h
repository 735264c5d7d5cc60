#pragma once
// Import templates: a named set of a song's look (background, title, window
// geometry and the first part's lyric style with its ball and animation
// files and first-line colours), kept as a 914-byte record per name.

#include "document/VocoraData.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vocora {

inline constexpr size_t kTemplateRecordSize = 914;
// Never stored; applying it leaves the song as it is.
inline constexpr const char *kDefaultTemplateName = "Vocora Default Template";

using tTemplateBytes = std::vector<uint8_t>;

// Where templates are kept: one binary value per name.
class tTemplateStore {
public:
    virtual ~tTemplateStore() = default;
    virtual std::vector<std::string> Names() const = 0;
    virtual std::optional<tTemplateBytes> Read(const std::string &name) const = 0;
    virtual void Write(const std::string &name, const tTemplateBytes &bytes) = 0;
    virtual void Delete(const std::string &name) = 0;
};

// The application installs the store (the settings store's Templates key).
void SetTemplateStore(std::shared_ptr<tTemplateStore> store);
tTemplateStore *TemplateStore();

// The record of a song. Part 0's LegacyStyle is derived from its style fields
// first; the colours come from its first line when it has one.
tTemplateBytes BuildTemplateRecord(tVocoraData &song);
// Applies a record; a shorter one applies zeros for what is missing.
void ApplyTemplateRecord(const tTemplateBytes &record, tVocoraData &song);

// The stored names, sorted; with the reserved name first when asked.
std::vector<std::string> ListTemplates(bool withDefault);
// False for the reserved name (and without a store).
bool SaveTemplate(const std::string &name, tVocoraData &song);
// False for the reserved name or when no template of at least 2 bytes exists.
bool ApplyTemplate(const std::string &name, tVocoraData &song);
void DeleteTemplate(const std::string &name);

} // namespace vocora
