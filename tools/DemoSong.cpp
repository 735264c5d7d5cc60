// make-demo-song: writes the demo song that ships in samples/, "Twinkle,
// Twinkle, Little Star" (a traditional tune, public domain):
//   twinkle.mid  the music, a format-1 Standard MIDI File;
//   twinkle.vrd  the karaoke song sung to it as a duet, with the music, a
//                night-sky background and everything else inside it.
// Both come from the one score below, so every syllable is timed from the
// very note the MIDI file plays. Only integer arithmetic and square roots
// (exact in IEEE arithmetic) go into the bytes: every run, on every machine
// with the same libraries, writes the same files.

#include "document/PictureReaders.h"
#include "document/VocoraData.h"
#include "platform/AtomicFile.h"
#include "players/PlayerSettings.h"
#include "render/KaraokeTitle.h"
#include "render/LyricLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {
namespace {

// ------------------------------------------------------------------ the score

constexpr uint32_t kTicksPerQuarter = 480;
constexpr uint32_t kEighth = kTicksPerQuarter / 2;
constexpr uint32_t kBar = 4 * kTicksPerQuarter; // 4/4 throughout
// 90 beats a minute: slow enough to sing along, and the whole song runs
// about forty seconds.
constexpr uint32_t kTempoUs = 666667;

constexpr uint32_t kIntroBars = 2;
constexpr uint32_t kBarsPerLine = 2;
// The final chord rings for three and a half beats of the last bar.
constexpr uint32_t kFinalChordLength = 7 * kEighth;

// Milliseconds of media time at a tick (the tempo never changes), rounded.
int32_t MsAt(uint32_t tick)
{
    return static_cast<int32_t>((uint64_t{tick} * kTempoUs + kTicksPerQuarter * 500) / (kTicksPerQuarter * 1000));
}

// A chord for half a bar: the bass's root and the three notes of the piano's
// broken-chord figure (low, high, middle, high again).
struct tChord {
    uint8_t Bass;
    std::array<uint8_t, 3> Figure;
};
constexpr tChord kC{36, {60, 67, 64}};
constexpr tChord kF{41, {60, 69, 65}};
constexpr tChord kG{31, {59, 67, 62}};
constexpr tChord kG7{31, {59, 65, 62}};

// Every phrase of the tune is two bars: six quarter notes and a half note,
// over four half-bar chords.
constexpr int kNotesPerPhrase = 7;
struct tPhrase {
    std::array<uint8_t, kNotesPerPhrase> Melody;
    std::array<tChord, 4> Chords;
};
constexpr tPhrase kTwinklePhrase{{72, 72, 79, 79, 81, 81, 79}, {kC, kC, kF, kC}};
constexpr tPhrase kWonderPhrase{{77, 77, 76, 76, 74, 74, 72}, {kF, kC, kG7, kC}};
constexpr tPhrase kAbovePhrase{{79, 79, 77, 77, 76, 76, 74}, {kC, kF, kC, kG}};

// Where a phrase's note starts, and how long it sounds: a little shorter
// than written, so that a repeated note is heard as two.
constexpr int kLastNote = kNotesPerPhrase - 1; // the half note
constexpr uint32_t NoteOnset(int note) { return static_cast<uint32_t>(note) * kTicksPerQuarter; }
constexpr uint32_t NoteSounding(int note)
{
    return note < kLastNote ? kTicksPerQuarter - 40 : 2 * kTicksPerQuarter - 60;
}

// The verse, one syllable a note; a syllable carries the spaces and
// punctuation after it, so the wipe passes them while its note sounds.
struct tSungLine {
    const tPhrase *Phrase;
    std::array<std::string_view, kNotesPerPhrase> Syllables;
    int Singer; // the song part that sings it
};
const std::array<tSungLine, 6> kVerse{{
    {&kTwinklePhrase, {"Twin", "kle, ", "twin", "kle, ", "lit", "tle ", "star,"}, 0},
    {&kWonderPhrase, {"How ", "I ", "won", "der ", "what ", "you ", "are!"}, 0},
    {&kAbovePhrase, {"Up ", "a", "bove ", "the ", "world ", "so ", "high,"}, 1},
    {&kAbovePhrase, {"Like ", "a ", "dia", "mond ", "in ", "the ", "sky."}, 1},
    {&kTwinklePhrase, {"Twin", "kle, ", "twin", "kle, ", "lit", "tle ", "star,"}, 0},
    {&kWonderPhrase, {"How ", "I ", "won", "der ", "what ", "you ", "are!"}, 0},
}};

// Where a line of the verse starts; the line after the last is where the ending starts.
uint32_t LineStartTick(size_t line) { return (kIntroBars + kBarsPerLine * static_cast<uint32_t>(line)) * kBar; }

struct tNote {
    uint32_t Tick, Length;
    uint8_t Key, Velocity;
};

struct tInstrument {
    std::string_view Name;
    uint8_t Channel, Program, Volume, Pan;
    std::vector<tNote> Notes;
};

constexpr uint8_t kDrumChannel = 9;
enum : uint8_t { kKick = 36, kSideStick = 37, kClosedHat = 42, kCrash = 49, kOpenTriangle = 81 };

struct tArrangement {
    tInstrument Melody{"Melody", 0, 73, 112, 64, {}};   // Flute
    tInstrument Piano{"Piano", 1, 0, 84, 52, {}};       // Acoustic Grand Piano
    tInstrument Bass{"Bass", 2, 32, 100, 64, {}};       // Acoustic Bass
    tInstrument Drums{"Drums", kDrumChannel, 0, 72, 64, {}};
};

void AddPhrase(tArrangement &a, const tPhrase &phrase, uint32_t start, uint8_t melodyVelocity)
{
    for (int i = 0; i < kNotesPerPhrase; ++i)
        a.Melody.Notes.push_back({start + NoteOnset(i), NoteSounding(i), phrase.Melody[i], melodyVelocity});
    for (uint32_t half = 0; half < 4; ++half) {
        const tChord &chord = phrase.Chords[half];
        const uint32_t at = start + half * 2 * kTicksPerQuarter;
        a.Bass.Notes.push_back({at, 2 * kTicksPerQuarter - 60, chord.Bass, 84});
        const std::array<uint8_t, 4> figure{chord.Figure[0], chord.Figure[1], chord.Figure[2], chord.Figure[1]};
        for (uint32_t k = 0; k < 4; ++k)
            a.Piano.Notes.push_back({at + k * kEighth, kEighth - 10, figure[k], uint8_t(k == 0 ? 58 : 46)});
    }
}

// A soft brushed beat: kick on one and three, side stick on two and four,
// closed hi-hat on the eighths. The intro's second bar has the hi-hat alone.
void AddBeat(tArrangement &a, uint32_t bar, bool hatOnly)
{
    const uint32_t start = bar * kBar;
    for (uint32_t k = 0; k < 8; ++k)
        a.Drums.Notes.push_back({start + k * kEighth, 60, kClosedHat, uint8_t(k % 2 ? 22 : 34)});
    if (hatOnly)
        return;
    for (uint32_t beat = 0; beat < 4; ++beat)
        a.Drums.Notes.push_back(
            {start + beat * kTicksPerQuarter, 60, beat % 2 ? kSideStick : kKick, uint8_t(beat % 2 ? 38 : 52)});
}

tArrangement Arrange()
{
    tArrangement a;
    // Intro: the last line of the tune, played.
    AddPhrase(a, kWonderPhrase, 0, 84);
    AddBeat(a, 1, true);
    for (size_t line = 0; line < kVerse.size(); ++line) {
        AddPhrase(a, *kVerse[line].Phrase, LineStartTick(line), 100);
        for (uint32_t bar = 0; bar < kBarsPerLine; ++bar)
            AddBeat(a, LineStartTick(line) / kBar + bar, false);
    }
    // Ending: the flute climbs to the high C over a rolled C major chord.
    const uint32_t end = LineStartTick(kVerse.size());
    a.Melody.Notes.push_back({end, kEighth - 20, 76, 80});
    a.Melody.Notes.push_back({end + kEighth, kEighth - 20, 79, 84});
    a.Melody.Notes.push_back({end + 2 * kEighth, kFinalChordLength - 2 * kEighth, 84, 88});
    const std::array<uint8_t, 6> roll{48, 55, 60, 64, 67, 72};
    for (uint32_t k = 0; k < roll.size(); ++k)
        a.Piano.Notes.push_back({end + k * 30, kFinalChordLength - k * 30, roll[k], uint8_t(60 - k * 2)});
    a.Bass.Notes.push_back({end, kFinalChordLength, 36, 88});
    a.Drums.Notes.push_back({end, 60, kKick, 56});
    a.Drums.Notes.push_back({end, 60, kCrash, 44});
    a.Drums.Notes.push_back({end, kFinalChordLength, kOpenTriangle, 50});
    return a;
}

// -------------------------------------------------------- the MIDI file

using tBytes = std::vector<uint8_t>;

void PutBigEndian(tBytes &out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutVariableLength(tBytes &out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

// One track's events at absolute ticks. At one tick, set-up comes before
// note-offs and note-offs before note-ons, so a repeated key is released
// before it is struck again.
class tTrack {
public:
    enum tOrder : uint8_t { kSetUp, kNoteOff, kNoteOn };

    void Meta(uint32_t tick, uint8_t type, tBytes data)
    {
        tBytes e{0xFF, type};
        PutVariableLength(e, static_cast<uint32_t>(data.size()));
        e.insert(e.end(), data.begin(), data.end());
        events_.push_back({tick, kSetUp, std::move(e)});
    }
    void Text(uint32_t tick, uint8_t type, std::string_view text)
    {
        Meta(tick, type, tBytes(text.begin(), text.end()));
    }
    void Channel(uint32_t tick, tOrder order, tBytes message) { events_.push_back({tick, order, std::move(message)}); }
    void Note(uint8_t channel, const tNote &n)
    {
        Channel(n.Tick, kNoteOn, {uint8_t(0x90 | channel), n.Key, n.Velocity});
        Channel(n.Tick + n.Length, kNoteOff, {uint8_t(0x80 | channel), n.Key, 0});
    }

    uint32_t LastTick() const
    {
        uint32_t last = 0;
        for (const auto &e : events_)
            last = std::max(last, e.Tick);
        return last;
    }

    // The chunk, its end of track at `endTick`.
    tBytes Chunk(uint32_t endTick)
    {
        std::stable_sort(events_.begin(), events_.end(), [](const tEvent &a, const tEvent &b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
        });
        tBytes body;
        uint32_t now = 0;
        for (const auto &e : events_) {
            PutVariableLength(body, e.Tick - now);
            body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
            now = e.Tick;
        }
        PutVariableLength(body, endTick - now);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        tBytes chunk{'M', 'T', 'r', 'k'};
        PutBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

private:
    struct tEvent {
        uint32_t Tick;
        tOrder Order;
        tBytes Bytes;
    };
    std::vector<tEvent> events_;
};

tTrack InstrumentTrack(const tInstrument &instrument)
{
    enum : uint8_t { kVolume = 7, kPan = 10, kReverb = 91 };
    tTrack t;
    const uint8_t ch = instrument.Channel;
    t.Text(0, 0x03, instrument.Name);
    if (ch != kDrumChannel)
        t.Channel(0, tTrack::kSetUp, {uint8_t(0xC0 | ch), instrument.Program});
    t.Channel(0, tTrack::kSetUp, {uint8_t(0xB0 | ch), kVolume, instrument.Volume});
    t.Channel(0, tTrack::kSetUp, {uint8_t(0xB0 | ch), kPan, instrument.Pan});
    t.Channel(0, tTrack::kSetUp, {uint8_t(0xB0 | ch), kReverb, 48});
    for (const tNote &n : instrument.Notes)
        t.Note(ch, n);
    return t;
}

// Format 1: the conductor track (name, metre, key, tempo), then one track per
// instrument. Every track ends where the last note stops, so the file's last
// event is the end of the music.
tBytes TwinkleMidi(const tArrangement &a)
{
    std::vector<tTrack> tracks;
    tTrack conductor;
    conductor.Text(0, 0x03, "Twinkle, Twinkle, Little Star");
    conductor.Text(0, 0x02, "Traditional, public domain");
    conductor.Meta(0, 0x58, {4, 2, 24, 8});  // 4/4, a click every quarter
    conductor.Meta(0, 0x59, {0, 0});         // C major
    conductor.Meta(0, 0x51, {uint8_t(kTempoUs >> 16), uint8_t(kTempoUs >> 8), uint8_t(kTempoUs)});
    tracks.push_back(std::move(conductor));
    for (const tInstrument *i : {&a.Melody, &a.Piano, &a.Bass, &a.Drums})
        tracks.push_back(InstrumentTrack(*i));

    uint32_t end = 0;
    for (const auto &t : tracks)
        end = std::max(end, t.LastTick());
    tBytes file{'M', 'T', 'h', 'd'};
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    PutBigEndian(file, kTicksPerQuarter, 2);
    for (auto &t : tracks) {
        const tBytes chunk = t.Chunk(end);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// ------------------------------------------------------------ the night sky

constexpr int32_t kSkyWidth = 1280, kSkyHeight = 720;

// A small generator of our own (xorshift32): the same stars everywhere,
// whatever the standard library's distributions do.
class tStarRandom {
public:
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_ = 0x1806A5u;
};

// Mixes `light` over the pixel with a weight of 0..256.
void Glow(tBitmap &sky, int32_t x, int32_t y, tColour light, int32_t weight)
{
    if (x < 0 || y < 0 || x >= sky.Width() || y >= sky.Height() || weight <= 0)
        return;
    weight = std::min(weight, 256);
    const tColour c = sky.Pixel(x, y);
    auto mix = [weight](int a, int b) { return static_cast<uint8_t>(std::min(255, a + (b - a) * weight / 256)); };
    sky.SetPixel(x, y,
                 RGB(mix(RedOf(c), RedOf(light)), mix(GreenOf(c), GreenOf(light)), mix(BlueOf(c), BlueOf(light))));
}

// Deep blue at the top, lighter towards a violet haze on the horizon, and
// stars: many faint points, some soft ones, and a few that sparkle. Fewer
// stars low down, where the haze is.
tBitmap NightSky()
{
    tBitmap sky(kSkyWidth, kSkyHeight);
    struct tStop {
        int32_t Y;
        int R, G, B;
    };
    const std::array<tStop, 4> stops{
        {{0, 3, 5, 20}, {400, 12, 18, 54}, {620, 34, 30, 84}, {kSkyHeight - 1, 62, 44, 100}}};
    for (int32_t y = 0; y < kSkyHeight; ++y) {
        size_t s = 0;
        while (stops[s + 1].Y < y)
            ++s;
        const tStop &a = stops[s], &b = stops[s + 1];
        const int32_t t = (y - a.Y) * 256 / (b.Y - a.Y);
        auto at = [t](int from, int to) { return static_cast<uint8_t>(from + (to - from) * t / 256); };
        const tColour row = RGB(at(a.R, b.R), at(a.G, b.G), at(a.B, b.B));
        for (int32_t x = 0; x < kSkyWidth; ++x)
            sky.SetPixel(x, y, row);
    }

    tStarRandom random;
    const std::array<tColour, 4> tints{RGB(255, 255, 255), RGB(210, 225, 255), RGB(255, 240, 210), RGB(230, 235, 255)};
    // Accepts a place with a chance that falls from 1 at the top to none at the horizon.
    auto place = [&](int32_t &x, int32_t &y) {
        do {
            x = random.Below(kSkyWidth);
            y = random.Below(kSkyHeight);
        } while (random.Below(kSkyHeight) < y * 5 / 4);
    };
    for (int i = 0; i < 420; ++i) {
        int32_t x, y;
        place(x, y);
        Glow(sky, x, y, tints[random.Below(4)], 60 + random.Below(150));
    }
    for (int i = 0; i < 60; ++i) {
        int32_t x, y;
        place(x, y);
        const tColour tint = tints[random.Below(4)];
        const int32_t strength = 150 + random.Below(107);
        Glow(sky, x, y, tint, strength);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            Glow(sky, x + dx, y + dy, tint, strength / 3);
    }
    // Sparkles: a soft round halo and four thin rays.
    for (int i = 0; i < 9; ++i) {
        int32_t x, y;
        place(x, y);
        const tColour tint = tints[random.Below(4)];
        const int32_t rays = 6 + random.Below(8), halo = 3;
        for (int32_t dy = -halo; dy <= halo; ++dy)
            for (int32_t dx = -halo; dx <= halo; ++dx) {
                const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                Glow(sky, x + dx, y + dy, tint, static_cast<int32_t>(256 - d * 256 / (halo + 1)) / 2);
            }
        for (int32_t r = 1; r <= rays; ++r) {
            const int32_t w = 200 * (rays + 1 - r) / (rays + 1);
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                Glow(sky, x + dx * r, y + dy * r, tint, w);
        }
        Glow(sky, x, y, RGB(255, 255, 255), 256);
    }
    return sky;
}

// ------------------------------------------------------------------ the song

struct tPartLook {
    std::string_view Name;
    tColour Normal, Highlight, Outline, HighlightOutline;
    uint8_t Ball;      // a squash ball of "BALLS1" in the part's colour
    uint8_t Position;  // where the lines sit in the part's band: 1 top, 2 bottom
};
// Singer 1 in cool white and gold, singer 2 in rose and pink; both parts'
// lines sit close to the middle of the screen.
constexpr std::array<tPartLook, 2> kParts{{
    {"Singer 1", RGB(225, 235, 255), RGB(255, 204, 40), RGB(14, 18, 58), RGB(92, 46, 0), 2, 2},
    {"Singer 2", RGB(255, 222, 238), RGB(255, 96, 178), RGB(44, 10, 48), RGB(84, 0, 52), 13, 1},
}};

constexpr std::string_view kMediaName = "twinkle.mid";
constexpr std::string_view kSongName = "twinkle.vrd";

std::u16string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// Fills a new song.
void FillSong(tVocoraData &song, const tBitmap &sky)
{
    // Everything a new song would take from the user's settings, set here.
    song.Multibyte = true;
    song.RightToLeft = false;
    song.AltDrawingMode = false;
    song.TweakWinampTimings = true;
    song.FirstLineIsTop = true;
    song.PreviewAlign = 1;
    song.PreviewHalfSize = true;
    song.PreviewBlend = false;
    song.PreviewFadeIn = true;
    song.PlayWidth = kSkyWidth;
    song.PlayHeight = kSkyHeight;
    song.MultiLineMode = 0; // as the singer prefers (multi-line display unless changed)

    song.SetSongNameWide(u"Twinkle, Twinkle, Little Star");
    song.SetSongArtistWide(u"Traditional");
    song.SetAlbumNameWide(u"Vocora Demo Songs");
    song.SetSongYearWide(u"1806");

    // The music travels inside the song; the name is what it is stored as.
    song.MediaIsFile = true;
    song.MediaHasVideo = false;
    song.EmbedMedia = true;
    song.MediaFileName.Set(kMediaName);
    song.PreferredPlayer = kPlayerMCI; // its sequencer plays .mid

    song.BackgroundColour = RGB(0, 0, 0);
    song.BackgroundTransparent = true;
    song.BackgroundEnabled = true;
    song.EmbedBackground = true;
    song.BackgroundFileName.Set("nightsky.png");
    song.BackgroundTile = 0;
    song.MaintainBackgroundAspect = false;
    song.BackgroundDuringTitle = true;
    EncodePng(sky, song.BackgroundStream);

    song.TitleFont.Colour = RGB(255, 226, 140);
    song.TitleFont.Size = 40;
    song.TitleFont.Style = kFontBold;
    song.TitleEffect = kTitleStretchOut;
    song.TitleEffectSpeed = 2;
    song.TitleFadeIn = true;
    song.TitleFadeOut = true;

    for (size_t p = 0; p < kParts.size(); ++p) {
        tLyricsData *part = p == 0 ? song.GetPart(0) : song.AddPart();
        const tPartLook &look = kParts[p];
        part->PartName.Set(look.Name);
        part->TimingsRecorded = 1;
        part->LyricsFont.Name.Set("Arial");
        part->LyricsFont.Size = 36;
        part->LyricsFont.Style = kFontBold;
        part->LyricsPosition = look.Position;
        part->TextMode = kTextHighlightLine;
        part->TextFormat = kFormatBubble;
        part->TextSpacing = 2;
        part->FormattingColour = look.Outline;
        part->BallKind = 2; // a built-in squash ball
        part->BallIndex = look.Ball;
        part->InstrumentalAnimation = p == 0 ? 1 : 0; // dancing notes in the intro and the ending
    }

    // Blank lines mark where a part rests. The first part opens with one, so
    // its dancing notes play through the intro; and the other singer's lines
    // leave one in a part, so that its next line waits for its own time
    // instead of showing at once.
    song.GetPart(0)->AddLine();
    int32_t lastEnd = 0;
    for (size_t i = 0; i < kVerse.size(); ++i) {
        const tSungLine &sung = kVerse[i];
        tLyricsData &part = *song.GetPart(sung.Singer);
        if (i > 0 && kVerse[i - 1].Singer != sung.Singer && part.Count() > 0)
            part.AddLine()->StartTime = lastEnd;

        const tPartLook &look = kParts[static_cast<size_t>(sung.Singer)];
        tTimingsLineType &line = *part.AddLine();
        line.NormalColour = look.Normal;
        line.HighlightColour = look.Highlight;
        line.HighlightBackColour = song.BackgroundColour; // no box behind the sung text
        line.FormattingColour = look.Outline;
        line.HighlightFormattingColour = look.HighlightOutline;

        const uint32_t start = LineStartTick(i);
        line.StartTime = MsAt(start);
        std::string text;
        // Each syllable's note reaches the syllable's first character; the
        // last note's end reaches the end of the line.
        for (int n = 0; n < kNotesPerPhrase; ++n) {
            if (n > 0)
                line.AddTiming({static_cast<uint8_t>(text.size()),
                                static_cast<uint16_t>(MsAt(start + NoteOnset(n)) - line.StartTime)});
            text += sung.Syllables[n];
        }
        lastEnd = MsAt(start + NoteOnset(kLastNote) + NoteSounding(kLastNote));
        line.AddTiming({static_cast<uint8_t>(text.size()), static_cast<uint16_t>(lastEnd - line.StartTime)});
        line.SetWideText(Wide(text));
    }
}

int Write(const std::filesystem::path &path, const tBytes &bytes)
{
    tAtomicFile out;
    if (const int err = out.Open(path))
        return err;
    out.SetSyncOnCommit(false); // made again from this program at any time
    if (!out.Write(bytes.data(), bytes.size()))
        return out.LastError();
    return out.Commit();
}

} // namespace
} // namespace vocora

int main(int argc, char **argv)
{
    using namespace vocora;
    if (argc != 2) {
        std::cerr << "Usage: make-demo-song DIR\n"
                     "Writes twinkle.mid and twinkle.vrd (the demo song) into DIR.\n";
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The song stores the media's name as given; working in the folder keeps
    // it the bare file name, whichever folder the song is made in.
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::cerr << "make-demo-song: cannot work in " << dir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    if (const int err = Write(std::string(kMediaName), TwinkleMidi(Arrange()))) {
        std::cerr << "make-demo-song: cannot write " << kMediaName << ": " << std::strerror(err) << "\n";
        return 1;
    }
    tVocoraData song;
    FillSong(song, NightSky());
    if (const int rc = song.SaveToFile(std::string(kSongName))) {
        std::cerr << "make-demo-song: cannot write " << kSongName << " (" << rc << ")\n";
        return 1;
    }
    return 0;
}
