#pragma once
// A media device that answers the MCI commands the players rely on: open an
// element with automatic device type, time format, status (position, length,
// track position and length, number of tracks, mode), seek, play, pause,
// resume, stop, window, put, where and close. Every failure raises tMciError
// with the device's error text. The device type follows the element: a CD
// track name ("E:\track07.cda") opens the cdaudio device, MIDI files the
// sequencer, anything else the FFmpeg device for files with sound and/or
// picture. Opening is the constructor, closing the destructor.

#include "platform/mci/MciTypes.h"
#include "platform/mci/PcmSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vocora::mci {

class tAudioOutput;
class tVideoStream;

enum class tTimeFormat { Milliseconds, Samples };

struct tMciOptions {
    std::string SoundFont; // the sequencer's .sf2; empty picks the system's
};

class tMciDevice {
public:
    tMciDevice(const std::string &element, const tMciOptions &options = {});
    ~tMciDevice();
    tMciDevice(const tMciDevice &) = delete;
    tMciDevice &operator=(const tMciDevice &) = delete;

    // "cdaudio", "sequencer" or "mpegvideo".
    const std::string &DeviceType() const { return Type_; }

    void SetTimeFormat(tTimeFormat format) { Format_ = format; }
    int64_t Position();
    int64_t Length();
    int NumberOfTracks();
    int64_t TrackPosition(int track);
    int64_t TrackLength(int track);
    tMciMode Mode();

    // Leaves the device stopped at the new place.
    void Seek(int64_t position);
    void Play();
    void Pause();
    void Resume();
    void Stop();

    // Plays in another key at the same tempo (semitones from the medium's
    // own); the position and length stay those of the medium. A sound file
    // or CD can where the pitch shifter is built in; MIDI always can.
    bool CanChangeKey() const { return Source_->CanChangeKey(); }
    void SetKey(int semitones);
    int Key() const { return Key_; }

    // Attaches the window that shows the picture (null detaches).
    void Window(tDisplaySurface *surface);
    // The destination rectangle in the window; an empty one means the natural size.
    void Put(const tMyRect &destination);
    tMyRect WhereDestination();
    tMyRect WhereSource();

    // The output and the picture, for measurements.
    const tAudioOutput &Output() const { return *Output_; }
    tAudioOutput &Output() { return *Output_; }
    const tVideoStream *Video() const { return Video_.get(); }

private:
    int64_t ToUnits(int64_t ms) const;
    int64_t FromUnits(int64_t units) const;
    tTrackSpan TrackAt(int track) const;
    void Halt();

    std::string Type_;
    tTimeFormat Format_ = tTimeFormat::Milliseconds;
    std::unique_ptr<tPcmSource> Source_;
    std::unique_ptr<tAudioOutput> Output_;
    std::unique_ptr<tVideoStream> Video_;
    int64_t LengthMs_ = 0;
    bool Playing_ = false;
    bool Paused_ = false;
    int Key_ = 0;
};

} // namespace vocora::mci
