#pragma once
// Builds .vrd files byte by byte for tests: any version, record size and
// layout, including the oldest ones no current writer produces.

#include "document/Records.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vocora {
class tPictureType;
class tVocoraData;
} // namespace vocora

namespace vocora::test {

struct tSongFileBuilder {
    std::vector<uint8_t> Bytes;

    int32_t Here() const { return static_cast<int32_t>(Bytes.size()); }

    // Appends the first `size` bytes of a record (all of it by default).
    template <typename T>
    int32_t Add(const T &record, size_t size = sizeof(T))
    {
        const int32_t at = Here();
        const auto *p = BytesOf(record);
        Bytes.insert(Bytes.end(), p, p + size);
        return at;
    }
    int32_t AddBytes(const std::string &s)
    {
        const int32_t at = Here();
        Bytes.insert(Bytes.end(), s.begin(), s.end());
        return at;
    }
    template <typename T>
    void Patch(int32_t at, const T &record, size_t size = sizeof(T))
    {
        std::memcpy(Bytes.data() + at, BytesOf(record), size);
    }

    static tFileHeader Header(int16_t version, uint16_t lineRecordSize = kLineRecordSize,
                              uint16_t songRecordSize = kSongRecordSize)
    {
        tFileHeader h{};
        std::memcpy(h.Signature, "VRDF", 4);
        h.Version = version;
        h.LineRecordSize = lineRecordSize;
        h.SongRecordSize = songRecordSize;
        return h;
    }

    // Writes the final header at `at` once the blocks are in place.
    void PatchHeader(int32_t at, int16_t version, int32_t songAt, int32_t linesAt,
                     uint16_t lineRecordSize = kLineRecordSize, uint16_t songRecordSize = kSongRecordSize)
    {
        tFileHeader h = Header(version, lineRecordSize, songRecordSize);
        h.SongRecordPosition = songAt;
        h.Part0LinesPosition = linesAt;
        Patch(at, h);
    }

    void Save(const std::filesystem::path &path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
};

tLineRecord MakeLine(const char *text, int32_t start, uint8_t timings);

// A slide-show picture called `name` whose file is `file`, appended to the
// song without bytes.
tPictureType &AddSlidePicture(tVocoraData &song, const std::string &name, const std::string &file = "");
// A slide of picture `picture` shown from `start` until `end`, or left on.
tSlideType MakeSlide(int picture, int32_t start, int32_t end, bool leaveOn = false, uint8_t transition = 0);

// A song saved with the program's own writer: titles and lines given as
// UTF-8, stored wide (Multibyte) when `Wide`, else in the 8-bit code page.
struct tSongContents {
    std::string Name{};
    std::string Artist{};
    std::string Album{};
    std::vector<std::vector<std::string>> Parts{{}}; // the lines of each part
    bool Wide = false;
    std::string MediaFile = "music.mp3"; // empty: a CD track
    int CDTrack = 1;
};
void WriteSong(const std::filesystem::path &path, const tSongContents &contents);
// The same song with its last byte cut off: a damaged file that loads what
// stands before the damage.
void WriteDamagedSong(const std::filesystem::path &path, const tSongContents &contents);
std::string ReadFileBytes(const std::filesystem::path &path);

// A temporary folder removed at the end of the test.
struct tTempDir {
    std::filesystem::path Path;
    tTempDir();
    ~tTempDir();
    std::filesystem::path operator/(const std::string &name) const { return Path / name; }
};

// The names in a folder, sorted: what a command left behind.
inline std::vector<std::string> FolderNames(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vocora::test

namespace vocora::test {
// Where temporary media files go during the tests: our own folder in the
// system's temporary folder.
inline std::filesystem::path TempFolderForTests()
{
    std::filesystem::path folder;
    OurTempFolder(folder);
    return folder;
}
} // namespace vocora::test
