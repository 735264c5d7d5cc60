/*
 * Saves songs through the program's own document writer from a plain description, and supplies
 * small record builders, a file reader and a self-deleting temporary folder for tests. WriteSong
 * fills a tVocoraData from tSongContents and saves it; WriteDamagedSong reuses it and then cuts
 * the result. MakeLine, AddSlidePicture and MakeSlide build single records with every other field
 * zeroed.
 */
#include "testsupport/SongFileBuilder.h"

#include "document/VocoraData.h"
#include "platform/CodePage.h"

#include <atomic>
#include <stdexcept>
#include <sstream>
#include <unistd.h>

namespace vocora::test {

tLineRecord MakeLine(const char *text, int32_t start, uint8_t timings)
{
    // Value-initialised so every field not set below is zero.
    tLineRecord line{};
    line.LineTextLow.Set(text);
    line.StartTime = start;
    line.TimingCount = timings;
    return line;
}

// Throws std::runtime_error when the save returns non-zero, so a test stops at once instead of
// reading a missing file.
void WriteSong(const std::filesystem::path &path, const tSongContents &contents)
{
    tVocoraData song;
    song.Multibyte = contents.Wide;
    // Wide stores the titles through the UTF-16 setters; otherwise they are converted to the 8-bit
    // code page first.
    if (contents.Wide) {
        song.SetSongNameWide(Utf8ToUtf16(contents.Name));
        song.SetSongArtistWide(Utf8ToUtf16(contents.Artist));
        song.SetAlbumNameWide(Utf8ToUtf16(contents.Album));
    } else {
        song.SetSongName(Utf8ToCp1252(contents.Name));
        song.SetSongArtist(Utf8ToCp1252(contents.Artist));
        song.SetAlbumName(Utf8ToCp1252(contents.Album));
    }
    // An empty MediaFile marks the song as using CD track CDTrack instead of a file.
    song.MediaIsFile = !contents.MediaFile.empty();
    song.MediaFileName.Set(contents.MediaFile);
    song.CDTrackNumber = static_cast<int16_t>(contents.CDTrack);
    for (size_t p = 0; p < contents.Parts.size(); ++p) {
        // Part 0 already exists in a new song, so only later parts are added.
        tLyricsData *part = p == 0 ? song.GetPart(0) : song.AddPart();
        // Each part's lines start at 1000 and follow 3000 apart, restarting in every part: three
        // lines get 1000, 4000 and 7000.
        int32_t start = 1000;
        for (const std::string &text : contents.Parts[p]) {
            tTimingsLineType *line = part->AddLine();
            if (contents.Wide)
                line->SetWideText(Utf8ToUtf16(text));
            else
                line->SetText(Utf8ToCp1252(text));
            line->StartTime = start;
            start += 3000;
        }
    }
    // MadeFromSource is passed as given to the writer.
    if (song.SaveToFile(path, tVocoraData::tDurability::MadeFromSource) != 0)
        throw std::runtime_error("cannot write the song " + path.string());
}

void WriteDamagedSong(const std::filesystem::path &path, const tSongContents &contents)
{
    WriteSong(path, contents);
    // Needs a non-empty file: the last byte is dropped in place, leaving everything before it
    // intact.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
}

tPictureType &AddSlidePicture(tVocoraData &song, const std::string &name, const std::string &file)
{
    tPictureRecord record{};
    record.PictureName.Set(name);
    record.PictureFile.Set(file);
    // Returns a reference to the picture the song now stores, not to the local record.
    return *song.Pictures.AddPicture(record);
}

tSlideType MakeSlide(int picture, int32_t start, int32_t end, bool leaveOn, uint8_t transition)
{
    tSlideType slide{};
    // Narrowed to 16 bits; an index above 65535 wraps.
    slide.PictureIndex = static_cast<uint16_t>(picture);
    slide.StartTime = start;
    slide.EndTime = end;
    slide.LeaveUntilRemoved = leaveOn;
    slide.Transition = transition;
    return slide;
}

std::string ReadFileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

tTempDir::tTempDir()
{
    // The process id keeps parallel test binaries apart, and the atomic counter keeps folders
    // within one process apart, even across threads.
    static std::atomic<int> counter{0};
    Path = std::filesystem::temp_directory_path() /
           ("vocora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Path);
}

tTempDir::~tTempDir()
{
    // Errors are swallowed so a folder that cannot be removed never throws from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
}

} // namespace vocora::test
