/*
 * Finds CD drives and reads disc audio through libcdio and paranoia. ListCDDrives joins the
 * system's drives, the image paths from $VOCORA_CD_IMAGES and the images added at run time, and
 * letters them from D on; ParseCDTrackName turns a track name into a letter that tCdSource looks
 * up in that list. The constructor turns sector addresses into track spans, opens the cdda drive
 * and its paranoia reader, and seeks to the first track. Read hands out one sector at a time from
 * Buffer_ as float stereo until the lead-out. Seek points paranoia at a sector and reads away the
 * frames before the target.
 */
#include "platform/mci/CdSource.h"

#include "platform/Text.h"
#include "platform/mci/MciTypes.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace vocora::mci {
namespace {

// One text for every failure after the drive has been found: the open, the track count, the cdda
// drive and the paranoia reader.
constexpr const char *kErrNoDisc = "There is no audio CD in the drive, or the drive cannot be read.";

constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4; // 588 stereo 16-bit frames
constexpr int kSectorsPerSecond = CDIO_CD_FRAMES_PER_SEC;   // 75
// ListCDDrives counts letters up from here and stops past 'Z', so at most 23 devices get a letter
// (D to Z).
constexpr char kFirstLetter = 'D';

// Guards gImages, which AddCDImageDrive fills, ClearCDImageDrives empties and ListCDDrives copies.
std::mutex gImagesLock;
std::vector<std::string> gImages;

void QuietCdio()
{
    // call_once makes the log level change happen once per process, even when two threads list
    // drives at the same time.
    static std::once_flag once;
    // Without a drive libcdio warns on every probe; our callers get our errors.
    std::call_once(once, [] { cdio_loglevel_default = CDIO_LOG_ASSERT; });
}

// Each path is resolved with canonical, so two names for one drive (a link and its target) give
// one entry. A path that cannot be resolved is dropped, and the order of libcdio's list is kept.
std::vector<std::string> SystemDrives()
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    // The list can be null; both the loop and the free check for that.
    char **list = cdio_get_devices(DRIVER_DEVICE);
    for (char **p = list; p && *p; ++p) {
        std::error_code ec;
        const auto real = std::filesystem::canonical(*p, ec);
        if (!ec && seen.insert(real.string()).second)
            out.push_back(real.string());
    }
    if (list)
        cdio_free_device_list(list);
    return out;
}

} // namespace

std::vector<tCDDrive> ListCDDrives()
{
    QuietCdio();
    std::vector<std::string> devices = SystemDrives();
    if (const char *env = std::getenv("VOCORA_CD_IMAGES")) {
        std::string all = env;
        // The test `start <= all.size()` lets the piece after the last ':' be taken. Empty pieces
        // are skipped: "a.cue::b.cue" (12 chars) gives "a.cue" (0..5), nothing at 6..6, then
        // "b.cue" (7..12), and start 13 ends the loop.
        for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find(':', start), all.size());
            if (end > start)
                devices.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    {
        std::lock_guard lock(gImagesLock);
        // Order, and so lettering: system drives, then environment images, then added images.
        devices.insert(devices.end(), gImages.begin(), gImages.end());
    }
    std::vector<tCDDrive> drives;
    for (const auto &d : devices) {
        // The letter is the device's place in the list: the first gets 'D', the 23rd gets 'Z', and
        // any after that get none.
        const char letter = char(kFirstLetter + int(drives.size()));
        if (letter > 'Z')
            break;
        drives.push_back({letter, d});
    }
    return drives;
}

void AddCDImageDrive(const std::string &cuePath)
{
    std::lock_guard lock(gImagesLock);
    gImages.push_back(cuePath);
}

void ClearCDImageDrives()
{
    std::lock_guard lock(gImagesLock);
    gImages.clear();
}

// Size 12 is "X:\track" plus ".cda" with no digits; the empty-digits test then rejects that case.
// "track" and ".cda" match in any case, but ":\" must be exact. For "E:\track07.cda" (14 chars),
// digits = substr(8, 2) = "07", so track is 7 and letter is 'E'. The track is not checked against
// any disc here.
bool ParseCDTrackName(const std::string &element, char &letter, int &track)
{
    // X:\trackNN.cda
    if (element.size() < 12 || !std::isalpha(static_cast<unsigned char>(element[0])) || element.substr(1, 2) != ":\\")
        return false;
    const std::string lower = LowerCase(element);
    if (lower.compare(3, 5, "track") != 0 || !lower.ends_with(".cda"))
        return false;
    const std::string digits = lower.substr(8, lower.size() - 12);
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    // Upper-cased, so "e:\track01.cda" finds drive 'E'.
    letter = UpperCaseChar(element[0]);
    track = std::stoi(digits);
    return true;
}

tCdSource::tCdSource(char letter)
{
    QuietCdio();
    std::string device;
    for (const auto &d : ListCDDrives())
        if (d.Letter == letter)
            device = d.Device;
    if (device.empty())
        throw tMciError("The drive named in the file name is not a CD drive of this system.");
    // The device string is either a system drive path or an image path; DRIVER_UNKNOWN leaves the
    // choice of driver to libcdio.
    Cd_ = cdio_open(device.c_str(), DRIVER_UNKNOWN);
    if (!Cd_)
        throw tMciError(kErrNoDisc);
    const track_t first = cdio_get_first_track_num(Cd_);
    const track_t count = cdio_get_num_tracks(Cd_);
    // Each failure path frees what was opened so far before it throws, because the destructor does
    // not run when a constructor throws.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        cdio_destroy(Cd_);
        throw tMciError(kErrNoDisc);
    }
    LeadOutSector_ = cdio_get_track_lsn(Cd_, CDIO_CDROM_LEADOUT_TRACK);
    for (track_t t = first; t < first + count; ++t) {
        const int64_t start = cdio_get_track_lsn(Cd_, t);
        const int64_t next = t + 1 < first + count ? cdio_get_track_lsn(Cd_, track_t(t + 1)) : LeadOutSector_;
        // Sectors become milliseconds at 75 per second, truncating. A track at sector 150 whose
        // next track starts at 22650 gives start 2000 ms and length 300000 ms. The last track runs
        // to the lead-out.
        Tracks_.push_back({start * 1000 / kSectorsPerSecond, (next - start) * 1000 / kSectorsPerSecond});
    }
    Drive_ = cdio_cddap_identify_cdio(Cd_, CDDA_MESSAGE_FORGETIT, nullptr);
    // The cdda drive uses Cd_ and does not own it, so it is closed with the no_free_cdio variant
    // and Cd_ is destroyed separately.
    if (!Drive_ || cdio_cddap_open(Drive_) != 0) {
        if (Drive_)
            cdio_cddap_close_no_free_cdio(Drive_);
        cdio_destroy(Cd_);
        throw tMciError(kErrNoDisc);
    }
    Paranoia_ = cdio_paranoia_init(Drive_);
    if (!Paranoia_) {
        cdio_cddap_close_no_free_cdio(Drive_);
        cdio_destroy(Cd_);
        throw tMciError(kErrNoDisc);
    }
    // Full checking without NEVERSKIP: paranoia may give up on a sector it keeps failing to read
    // instead of retrying forever. Read plays a sector it does not get as silence.
    cdio_paranoia_modeset(Paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    // Playback starts at the first track, while positions still count from sector 0 of the disc.
    Seek(Tracks_.front().StartMs);
}

tCdSource::~tCdSource()
{
    // Freed in reverse order of opening: paranoia, then the cdda drive, then Cd_.
    cdio_paranoia_free(Paranoia_);
    cdio_cddap_close_no_free_cdio(Drive_);
    cdio_destroy(Cd_);
}

int64_t tCdSource::LengthMs() const
{
    // Measured from sector 0 to the lead-out, not from the first track's start.
    return LeadOutSector_ * 1000 / kSectorsPerSecond;
}

// Buffer_ holds interleaved left/right int16 samples, so BufferPos_ * 2 is a sample index. A
// request of 1000 frames from a sector boundary takes 588 from one sector and 412 from the next.
// Fewer than requested come back only at the lead-out.
size_t tCdSource::Read(float *out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        if (BufferPos_ * 2 >= Buffer_.size()) {
            if (Sector_ >= LeadOutSector_)
                break;
            const int16_t *sector = cdio_paranoia_read(Paranoia_, nullptr);
            ++Sector_;
            if (sector)
                Buffer_.assign(sector, sector + kFramesPerSector * 2);
            else
                Buffer_.assign(kFramesPerSector * 2, 0); // an unreadable sector plays as silence
            BufferPos_ = 0;
        }
        const size_t n = std::min(frames - done, Buffer_.size() / 2 - BufferPos_);
        for (size_t i = 0; i < n * 2; ++i)
            out[done * 2 + i] = float(Buffer_[BufferPos_ * 2 + i]) / 32768.0f;
        BufferPos_ += n;
        done += n;
    }
    return done;
}

void tCdSource::Seek(int64_t ms)
{
    // Example: 1500 ms gives frame 66150, so sector 112 (starting at frame 65856) with 294 frames
    // to skip inside it.
    const int64_t frame = std::clamp<int64_t>(ms, 0, LengthMs()) * kRate / 1000;
    Sector_ = frame / kFramesPerSector;
    cdio_paranoia_seek(Paranoia_, int32_t(Sector_), SEEK_SET);
    Buffer_.clear();
    BufferPos_ = 0;
    // Land inside the sector: read it now and skip the frames before the place.
    const int64_t within = frame % kFramesPerSector;
    // A seek to the lead-out reads nothing, and the next Read returns 0 at once.
    if (within > 0 && Sector_ < LeadOutSector_) {
        std::vector<float> skip(size_t(within) * 2);
        Read(skip.data(), size_t(within));
    }
}

} // namespace vocora::mci
