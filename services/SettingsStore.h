#pragma once
// The per-user settings store: keys of named text and binary values under the
// program's key, in an INI file under $XDG_CONFIG_HOME ("Morvane Software/
// Vocora.ini"). Integers are stored as decimal text and flags as "0" or "1";
// reading a value that is missing or not a number gives the default.
//
// The file keeps the layout earlier versions wrote through Qt's QSettings
// (sections, %-escaped names, quoted and backslash-escaped values, binary
// values as @ByteArray(...)), so a user's settings carry over both ways.
// Every store of one file in a process shares its values: a change made
// through one is seen at once through the others, and reaches the file at
// Flush or when the store that made it goes away. Flush merges the changes
// into what is on disk then, so changes another process saved meanwhile to
// other values are kept.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

class tTemplateStore;
struct tSettingsFileState;

using tSettingsBytes = std::vector<uint8_t>;

class tSettingsStore {
public:
    // The user's file.
    tSettingsStore();
    // Any file of the same layout.
    explicit tSettingsStore(const std::filesystem::path &file);
    ~tSettingsStore();
    tSettingsStore(const tSettingsStore &) = delete;
    tSettingsStore &operator=(const tSettingsStore &) = delete;

    std::string ReadText(std::string_view key, std::string_view value, std::string_view def) const;
    int ReadInteger(std::string_view key, std::string_view value, int def) const;
    // True for any non-zero integer.
    bool ReadFlag(std::string_view key, std::string_view value, bool def) const;
    // Empty when the value is missing or holds text.
    tSettingsBytes ReadBinary(std::string_view key, std::string_view value) const;
    bool HasValue(std::string_view key, std::string_view value) const;

    void WriteText(std::string_view key, std::string_view value, std::string_view text);
    void WriteInteger(std::string_view key, std::string_view value, int number);
    void WriteFlag(std::string_view key, std::string_view value, bool flag);
    void WriteBinary(std::string_view key, std::string_view value, const tSettingsBytes &bytes);
    void DeleteValue(std::string_view key, std::string_view value);
    // Removes the key with every value in it.
    void DeleteKey(std::string_view key);
    std::vector<std::string> ValueNames(std::string_view key) const;

    // Writes pending changes to the file now. False when the file could not
    // be written (the changes stay pending), or could not be read: a file that
    // is not a regular file or is past what settings can hold is not replaced.
    bool Flush();
    // Why the file could not be read ("…/Vocora.ini: not a regular file; it
    // is left as it is"); empty when it was read or does not exist yet.
    std::string ReadFailure() const;
    std::string FileName() const;

private:
    std::shared_ptr<tSettingsFileState> state_;
};

// The user's settings file: $XDG_CONFIG_HOME (or ~/.config) + "/Morvane
// Software/Vocora.ini".
std::filesystem::path UserSettingsFile();

// One value of the file as its line shows it, and back: the escaping of the
// INI layout (exposed for the tests that pin it).
std::string EncodeSettingsText(std::string_view text);
std::string EncodeSettingsBytes(const tSettingsBytes &bytes);
struct tDecodedSetting {
    bool Valid = true;
    bool Binary = false;
    std::string Text;     // UTF-8, when not binary
    tSettingsBytes Bytes; // when binary
};
tDecodedSetting DecodeSettingsValue(std::string_view field);

// The import templates as binary values under the key Templates. Names are
// kept whole: a "/" or "\\" in a name does not open another key.
std::shared_ptr<tTemplateStore> MakeTemplateStore();

} // namespace vocora
