/*
 * Builds the entries the song selector shows: a folder's songs and subfolders, or the list of
 * mounted drives. ReadSongFolder puts a parent entry first, reads each song file's title and
 * artist through QuickReadSongTexts, then adds the subfolders and sorts. ReadDriveList lists the
 * root and each device mounted from /dev/. ParentFolder and SongSourceText build the paths and
 * hint texts, and Tx routes each display string through an optional translator.
 */
#include "finder/SongList.h"

#include "document/VocoraData.h"
#include "finder/SongSearch.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vocora {

TFile *tFileList::Get(int index) const
{
    // Out-of-range indexes, negative ones included, answer null instead of throwing.
    return index >= 0 && index < Count() ? Items[static_cast<size_t>(index)].get() : nullptr;
}

TFile *tFileList::Add()
{
    Items.push_back(std::make_unique<TFile>());
    return Items.back().get();
}

void tFileList::Sort(bool byArtist)
{
    const auto key = [byArtist](const TFile &f) {
        return UpperCaseWide(Utf8ToUtf16(f.IsFolder || !byArtist ? f.Title : f.Artist));
    };
    // Folders come before songs and the parent entry before other folders; within each group items
    // go by upper-cased title, or by artist for songs when byArtist is set. The stable sort keeps
    // read order for equal keys.
    std::stable_sort(Items.begin(), Items.end(), [&](const auto &a, const auto &b) {
        if (a->IsFolder != b->IsFolder)
            return a->IsFolder;
        if (a->IsFolder && a->IsParent() != b->IsParent())
            return a->IsParent();
        return key(*a) < key(*b);
    });
}

namespace {

std::string Tx(const std::function<std::string(std::string_view)> &translate, std::string_view text)
{
    // With no translator the English text is used as is.
    return translate ? translate(text) : std::string(text);
}

std::string Quote(const std::string &text)
{
    return "\"" + text + "\"";
}

} // namespace

std::string SongSourceText(const tSongRecord &r, const std::function<std::string(std::string_view)> &translate)
{
    if (!r.MediaIsFile) {
        const bool multibyte = r.Multibyte != 0;
        // CD songs read as CD "album" Track 5, the album taken from the record's name pair.
        const std::string album =
            PairForDisplay(r.AlbumNameLow, r.AlbumNameHigh, multibyte);
        return "CD " + Quote(album) + " " + Tx(translate, "Track") + " " + std::to_string(r.CDTrackNumber);
    }
    const std::string media = Cp1252ToUtf8(r.MediaFileName.View());
    // Cuts at the last slash or backslash, so C:\Songs\hit.mp3 gives hit.mp3 of type MP3; a name
    // without a dot gives an empty type.
    const size_t slash = media.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? media : media.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : UpperCase(name.substr(dot + 1));
    std::string text = r.EmbedMedia ? Tx(translate, "embedded media file") : Tx(translate, "file") + " " + Quote(name);
    return text + " " + Tx(translate, "of type") + " " + Quote(ext);
}

std::string ParentFolder(const std::string &folder)
{
    std::string d = folder;
    // Works on a slash-terminated form: /music/pop and /music/pop/ both give /music/, /music gives
    // /, and / or an empty folder give ".", the drive list.
    if (d.empty() || d.back() != '/')
        d += '/';
    if (d == "/")
        return ".";
    d.pop_back();
    const size_t slash = d.rfind('/');
    // A relative name with no slash left also falls back to the drive list.
    return slash == std::string::npos ? "." : d.substr(0, slash + 1);
}

int ReadSongFolder(const std::string &folder, bool byArtist, tFileList &list,
                   const std::function<std::string(std::string_view)> &translate, const std::function<void()> &between)
{
    std::string d = folder;
    if (d.empty() || d.back() != '/')
        d += '/';
    list.Clear();
    // The parent entry is always first, even for the root, whose parent is the drive list.
    TFile *parent = list.Add();
    parent->Path = ParentFolder(d);
    parent->Title = "<parent directory>";
    parent->IsFolder = true;
    parent->Hint = Tx(translate, "Goto back to the parent folder");

    int error = 0;
    const bool walked = WalkFolders(
        d, false,
        [&](const std::string &, int fd, const std::vector<std::string> &files) {
            for (const std::string &name : files) {
                if (!HasSongExtension(name))
                    continue;
                TFile *song = list.Add();
                song->Path = d + name;
                tSongRecord record;
                std::string source;
                // A song whose record cannot be read is still listed, titled by its file name less
                // the last four characters and with no artist.
                if (QuickReadSongTexts(fd, name.c_str(), record, nullptr)) {
                    const bool multibyte = record.Multibyte != 0;
                    song->Title = PairForDisplay(record.SongNameLow, record.SongNameHigh, multibyte);
                    song->Artist = PairForDisplay(record.SongArtistLow, record.SongArtistHigh, multibyte);
                    song->RightToLeft = record.RightToLeft != 0;
                    source = SongSourceText(record, translate);
                } else {
                    song->Title = FileNameBytesToUtf8(name.substr(0, name.size() - 4));
                }
                song->Hint = Tx(translate, "File") + ": " + Quote(FileNameBytesToUtf8(name)) + " " +
                             Tx(translate, "using") + " " + source;
                // between runs after each song and each folder, so the caller can do its own work
                // between entries.
                if (between)
                    between();
            }
            return true;
        },
        [&](const std::string &, int e) { error = e; });
    (void)walked;
    // The folders: listed apart, since the walk above does not descend.
    {
        std::vector<std::string> folders;
        std::error_code ec;
        // The error_code forms stop the listing at the first failure instead of throwing.
        for (std::filesystem::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Hidden names starting with a dot are skipped.
            if (name.empty() || name[0] == '.')
                continue;
            std::error_code typeError;
            // Symbolic links to folders are left out.
            if (it->is_directory(typeError) && !it->is_symlink(typeError))
                folders.push_back(name);
        }
        for (const std::string &name : folders) {
            TFile *entry = list.Add();
            entry->Path = d + name + "/";
            entry->Title = FileNameBytesToUtf8(name);
            entry->IsFolder = true;
            entry->Hint = Tx(translate, "Go into the folder called") + " " + entry->Title;
            if (between)
                between();
        }
    }
    list.Sort(byArtist);
    return error;
}

void ReadDriveList(tFileList &list, const std::function<std::string(std::string_view)> &translate,
                   const std::string &mounts)
{
    list.Clear();
    const auto add = [&](const std::string &path, const std::string &text) {
        TFile *drive = list.Add();
        drive->Path = path;
        drive->Title = text;
        drive->IsFolder = true;
        drive->Hint = Tx(translate, "Go into the drive called") + " " + path;
    };
    add("/", "/");
    // A mounts file that cannot be opened yields just the root entry.
    std::ifstream in(mounts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point;
        fields >> device >> point;
        // Disks only; the root is listed already. Blanks come as \040.
        if (device.rfind("/dev/", 0) != 0 || point == "/" || point.rfind("/boot", 0) == 0)
            continue;
        for (size_t at; (at = point.find("\\040")) != std::string::npos;)
            point.replace(at, 4, " ");
        // A mount point already listed, such as one mounted twice, is added once.
        if (std::none_of(list.Items.begin(), list.Items.end(), [&](const auto &f) { return f->Path == point + "/"; }))
            add(point + "/", point + " (" + device + ")");
    }
}

} // namespace vocora
