/*
 * Opens the device that suits the element and keeps its state for the player's commands. The
 * constructor picks a CD, MIDI or FFmpeg file source, puts sampled sources behind the pitch
 * shifter where it is built in, and always makes one tAudioOutput that pulls from that source. A
 * file with picture also gets a tVideoStream whose clock is the output's position. Play, Pause,
 * Resume, Stop and Seek set Playing_ and Paused_ and start or halt the output and the video
 * together. Mode is where the end of the medium is noticed.
 */
#include "platform/mci/MciDevice.h"

#include "platform/Text.h"
#include "platform/mci/AudioOutput.h"
#include "platform/mci/CdSource.h"
#include "platform/mci/FileSource.h"
#include "platform/mci/MidiSource.h"
#include "platform/mci/VideoStream.h"
#ifdef VOCORA_HAVE_RUBBERBAND
#include "platform/mci/PitchShifter.h"
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vocora::mci {
namespace {

// Sampled sound changes key through the pitch shifter where it is built in.
std::unique_ptr<tPcmSource> InAnyKey(std::unique_ptr<tPcmSource> source)
{
#ifdef VOCORA_HAVE_RUBBERBAND
    return std::make_unique<tPitchShifter>(std::move(source));
#else
    return source;
#endif
}

} // namespace

tMciDevice::tMciDevice(const std::string &element, const tMciOptions &options)
{
    char letter = 0;
    int track = 0;
    if (ParseCDTrackName(element, letter, track)) {
        Type_ = "cdaudio";
        // The device opens the whole disc of the drive that the name gives.
        Source_ = InAnyKey(std::make_unique<tCdSource>(letter));
    } else if (IsSequencerFile(element)) {
        Type_ = "sequencer";
        Source_ = std::make_unique<tMidiSource>(element, options.SoundFont);
    } else {
        Type_ = "mpegvideo";
        auto file = std::make_unique<tFileSource>(element);
        // Read before the move, because `file` is empty once it goes into the pitch shifter.
        const bool hasVideo = file->HasVideo();
        Source_ = InAnyKey(std::move(file));
        // In this branch the output is made before the video, because the video's clock lambda
        // reads Output_. That lambda turns frames into ms: 88200 frames at 44100 give 2000 ms.
        Output_ = std::make_unique<tAudioOutput>(*Source_);
        if (hasVideo)
            Video_ = std::make_unique<tVideoStream>(
                element, [this] { return Output_->PositionFrames() * 1000 / Output_->SampleRate(); });
    }
    LengthMs_ = Source_->LengthMs();
    // The CD and MIDI branches get their output here, after the length is known.
    if (!Output_)
        Output_ = std::make_unique<tAudioOutput>(*Source_);
}

tMciDevice::~tMciDevice()
{
    Video_.reset(); // its thread reads the output's clock
    Output_.reset();
}

int64_t tMciDevice::ToUnits(int64_t ms) const
{
    // In samples, ms * rate / 1000: 1500 ms at 44100 gives 66150. FromUnits reverses this,
    // truncating: 66150 gives 1500 ms.
    return Format_ == tTimeFormat::Milliseconds ? ms : ms * Source_->SampleRate() / 1000;
}

int64_t tMciDevice::FromUnits(int64_t units) const
{
    return Format_ == tTimeFormat::Milliseconds ? units : units * 1000 / Source_->SampleRate();
}

int64_t tMciDevice::Position()
{
    Mode(); // notices the end of the medium
    // Capped at the length, so the position reported never passes the length reported.
    const int64_t ms = Output_->PositionFrames() * 1000 / Output_->SampleRate();
    return ToUnits(std::min(ms, LengthMs_));
}

int64_t tMciDevice::Length()
{
    return ToUnits(LengthMs_);
}

int tMciDevice::NumberOfTracks()
{
    return int(Source_->Tracks().size());
}

tTrackSpan tMciDevice::TrackAt(int track) const
{
    const auto tracks = Source_->Tracks();
    // Tracks count from 1; 0, a negative number or one past the count throws.
    if (track < 1 || track > int(tracks.size()))
        throw tMciError("The specified track does not exist on this medium.");
    return tracks[size_t(track - 1)];
}

int64_t tMciDevice::TrackPosition(int track)
{
    return ToUnits(TrackAt(track).StartMs);
}

int64_t tMciDevice::TrackLength(int track)
{
    return ToUnits(TrackAt(track).LengthMs);
}

tMciMode tMciDevice::Mode()
{
    // The end is noticed only when Mode runs, whether the caller calls it or Position, Pause or
    // Resume do. It halts the output and clears Playing_ but not Paused_.
    if (Playing_ && Output_->Finished()) {
        Halt();
        Playing_ = false;
    }
    if (Paused_)
        return tMciMode::Paused;
    return Playing_ ? tMciMode::Playing : tMciMode::Stopped;
}

void tMciDevice::Halt()
{
    Output_->Halt();
    if (Video_)
        Video_->SetPlaying(false);
}

void tMciDevice::Seek(int64_t position)
{
    // Clamped after conversion from units. The output halts before SeekMs, and the video then
    // seeks to the same ms.
    const int64_t ms = std::clamp<int64_t>(FromUnits(position), 0, LengthMs_);
    Halt();
    Playing_ = Paused_ = false;
    Output_->SeekMs(ms);
    if (Video_)
        Video_->Seek(ms);
}

void tMciDevice::Play()
{
    Paused_ = false;
    Playing_ = true;
    Output_->Start();
    if (Video_)
        Video_->SetPlaying(true);
}

void tMciDevice::Pause()
{
    // Calling Mode first lets a medium that has just ended count as stopped, so Pause does
    // nothing.
    if (Mode() != tMciMode::Playing)
        return;
    Halt();
    Paused_ = true;
}

void tMciDevice::Resume()
{
    if (Mode() == tMciMode::Paused)
        Play();
}

void tMciDevice::Stop()
{
    Halt();
    Playing_ = Paused_ = false;
}

void tMciDevice::SetKey(int semitones)
{
    // An unsupported or unchanged key returns without touching the source. Key_ is set only after
    // WithSource returns, so a throw from the source leaves it unchanged.
    if (!CanChangeKey() || semitones == Key_)
        return;
    Output_->WithSource([semitones](tPcmSource &source) { source.SetKey(semitones); });
    Key_ = semitones;
}

void tMciDevice::Window(tDisplaySurface *surface)
{
    if (Video_)
        Video_->SetSurface(surface);
}

void tMciDevice::Put(const tMyRect &destination)
{
    if (!Video_)
        return; // sound only: there is nothing to place
    // An empty rectangle gives the picture's natural size at the window's origin.
    Video_->SetDestination(destination.IsEmpty() ? tMyRect{0, 0, Video_->Width(), Video_->Height()} : destination);
}

tMyRect tMciDevice::WhereDestination()
{
    return Video_ ? Video_->Destination() : tMyRect{};
}

tMyRect tMciDevice::WhereSource()
{
    return Video_ ? tMyRect{0, 0, Video_->Width(), Video_->Height()} : tMyRect{};
}

} // namespace vocora::mci
