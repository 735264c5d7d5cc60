#pragma once
// The CD audio device: a disc in one of the system's optical drives (or a
// .cue/.bin image standing in for one), read with libcdio-paranoia. Positions
// run over the whole disc, from sector 0, as the cdaudio device reports them.

#include "platform/mci/PcmSource.h"

#include <string>
#include <vector>

extern "C" {
typedef struct _CdIo CdIo_t;
typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;
}

namespace vocora::mci {

// A CD drive as the program names it: a drive letter and what stands behind it.
struct tCDDrive {
    char Letter = 0;
    std::string Device; // /dev/sr0, or the path of a .cue image
};

// The system's optical drives, then the images added below, lettered from
// "D" on. Images come from AddCDImageDrive and from $VOCORA_CD_IMAGES (paths
// separated by ':').
std::vector<tCDDrive> ListCDDrives();
void AddCDImageDrive(const std::string &cuePath);
void ClearCDImageDrives();

// "E:\track07.cda" names track 7 on drive E; answers the letter and track,
// or false when the name is not of that form.
bool ParseCDTrackName(const std::string &element, char &letter, int &track);

class tCdSource : public tPcmSource {
public:
    static constexpr int kRate = 44100;
    // Opens the drive of that letter; throws tMciError when there is no such
    // drive, no disc, or no audio on it.
    explicit tCdSource(char letter);
    ~tCdSource() override;

    int SampleRate() const override { return kRate; }
    int64_t LengthMs() const override;
    std::vector<tTrackSpan> Tracks() const override { return Tracks_; }
    size_t Read(float *out, size_t frames) override;
    void Seek(int64_t ms) override;

private:
    CdIo_t *Cd_ = nullptr;
    cdrom_drive_t *Drive_ = nullptr;
    cdrom_paranoia_t *Paranoia_ = nullptr;
    std::vector<tTrackSpan> Tracks_;
    int64_t LeadOutSector_ = 0;
    int64_t Sector_ = 0;         // next sector to read
    std::vector<int16_t> Buffer_; // the sector read last
    size_t BufferPos_ = 0;        // frames of it already given out
};

} // namespace vocora::mci
