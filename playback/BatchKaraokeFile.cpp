#include "playback/BatchKaraokeFile.h"

#include "platform/AtomicFile.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace vocora {
namespace {

constexpr size_t kHeaderLength = 23;
// A playlist is a short text; anything larger is not one.
constexpr std::streamsize kMaxPlaylistBytes = 64 << 20;

// Lines as a string list reads them: CR, LF or CR LF end a line.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

void tBatchKaraokeFile::Reset()
{
    Entries.clear();
    Shuffle = false;
    SecondFlag = false;
}

bool tBatchKaraokeFile::LoadPlaylist(const std::filesystem::path &fileName)
{
    Entries.clear();
    std::ifstream in(fileName, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(fileName, ec) ||
        std::filesystem::file_size(fileName, ec) > static_cast<uintmax_t>(kMaxPlaylistBytes))
        return false;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines = SplitLines(text.str());
    if (lines.empty())
        return false;
    const std::string &header = lines.front();
    if (header.size() < kHeaderLength || header.compare(0, kHeaderLength, kPlaylistHeader) != 0)
        return false;
    Shuffle = header.size() > kHeaderLength && header[kHeaderLength] == '1';
    SecondFlag = header.size() > kHeaderLength + 1 && header[kHeaderLength + 1] == '1';
    Entries.assign(lines.begin() + 1, lines.end());
    return true;
}

bool tBatchKaraokeFile::SavePlaylist(const std::filesystem::path &fileName) const
{
    std::string text = std::string(kPlaylistHeader) + (Shuffle ? "1" : "0") + (SecondFlag ? "1" : "0") + "\r\n";
    for (const auto &entry : Entries)
        text += entry + "\r\n";
    tAtomicFile out;
    if (out.Open(fileName) != 0 || !out.Write(text.data(), text.size()))
        return false;
    return out.Commit() == 0;
}

std::string tBatchKaraokeFile::MakeEntry(bool askForMedia, const std::string &path)
{
    return (askForMedia ? "1" : "0") + path;
}

} // namespace vocora
