// The run of a song on the karaoke screen in simulated time: a fake media
// whose position follows the test's clock, a fake screen that writes down
// what it is asked to do, and inputs arriving at chosen moments of the run.
#include "playback/BatchMode.h"
#include "playback/PlaybackSession.h"
#include "testsupport/FakePort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace vocora;

namespace {

// Marks media calls in the shared log so that Trail and MediaCalls can split the log apart.
constexpr const char *kMediaPrefix = "media ";
// The fake song's length in ms. The fake media's position stops growing here, and IsPlaying turns
// false.
constexpr int32_t kSongMs = 3000;

// Media that plays along the test's clock and writes its calls into the log.
class tFakeMedia : public tSessionMedia {
public:
    // Keeps references to the run's clock and log, so both must outlive it. tRun holds all three
    // together.
    tFakeMedia(const int64_t &now, std::vector<std::string> &log) : now_(now), log_(log) {}

    // Opens decides what Open returns. RateChangeable and KeyChangeable decide what the media
    // reports it can change.
    bool Opens = true;
    bool RateChangeable = true;
    bool KeyChangeable = false;

    // The open call is logged even when opening fails.
    bool Open() override { return Call("open"), Opens; }
    std::string TakeLastError() override { return "The file is not there"; }
    void Play() override
    {
        Call("play");
        // Position is frozen into base_ at each play, pause, stop and seek. While playing it grows
        // with the clock from since_. For example, a play at time 100 from base 0 reads 1000 at
        // time 1100.
        base_ = Position();
        since_ = now_;
        playing_ = true;
        paused_ = false;
    }
    void Pause() override
    {
        Call("pause");
        base_ = Position();
        playing_ = false;
        paused_ = true;
    }
    void Stop() override
    {
        Call("stop");
        base_ = Position();
        playing_ = paused_ = false;
    }
    void Close() override { Call("close"); }
    int32_t Position() override
    {
        // The rate is never applied, so the position always advances at the clock's speed. It is
        // capped at kSongMs.
        return playing_ ? static_cast<int32_t>(std::min<int64_t>(kSongMs, base_ + (now_ - since_))) : base_;
    }
    void SetPosition(int32_t ms) override
    {
        // A seek leaves playing_ and paused_ as they were, so a paused seek stays paused at the
        // new position.
        Call("seek " + std::to_string(ms));
        base_ = ms;
        since_ = now_;
    }
    int32_t Length() override { return kSongMs; }
    // At its end the media neither plays nor is paused.
    bool IsPlaying() override { return playing_ && Position() < kSongMs; }
    bool IsPaused() override { return paused_; }
    bool CanChangeRate() override { return RateChangeable; }
    double Rate() override { return rate_; }
    bool CanChangeKey() override { return KeyChangeable; }
    int Key() override { return key_; }
    void SetKey(int semitones) override
    {
        Call("key " + std::to_string(semitones));
        key_ = semitones;
    }
    void SetRate(double rate) override
    {
        char text[16];
        // One decimal place, so a rate of 1.1 logs as "rate 1.1" and the tests can compare plain
        // strings.
        std::snprintf(text, sizeof text, "rate %.1f", rate);
        Call(text);
        rate_ = rate;
    }

private:
    void Call(const std::string &what) { log_.push_back(kMediaPrefix + what); }

    const int64_t &now_;
    std::vector<std::string> &log_;
    int32_t base_ = 0;
    int64_t since_ = 0;
    bool playing_ = false, paused_ = false;
    double rate_ = 1.0;
    int key_ = 0;
};

// The screen: states and events go into the log with the time they came.
class tFakeScreen : public tSessionView {
public:
    tFakeScreen(const int64_t &now, std::vector<std::string> &log) : now_(now), log_(log) {}

    int TitleFrames = 10; // frames the title effect takes
    int Lines = 2;        // step mode: lines in the song
    // emplace keeps only the first time of an entry, so a repeated entry keeps its earliest
    // moment.
    std::map<std::string, int64_t> EnteredAt;
    std::vector<std::string> Statuses, Sounds;
    // Shown collects each state passed to the controls, and Alphas collects each fade value in
    // order.
    std::vector<int> Shown, Alphas;
    std::vector<int64_t> FrameTimes;
    std::vector<int32_t> DrawnTimes; // the song times the frames were drawn for
    std::string Tempo, Key, Error, ErrorCaption;
    bool TempoControls = false, KeyControls = false;
    int Rebuilds = 0;
    std::optional<int> Closed;
    std::function<void(const std::string &)> OnLog;

    void StateEntered(int state) override { Log(std::to_string(state)); }
    void EventRaised(tExternalEvent event) override { Log(ExternalEventName(static_cast<int>(event))); }
    void ShowStatus(const std::string &text) override { Statuses.push_back(text); }
    void ShowControlsState(int shown) override { Shown.push_back(shown); }
    void ShowTempoControls(bool visible) override { TempoControls = visible; }
    void ShowTempo(const std::string &text) override { Tempo = text; }
    void ShowKeyControls(bool visible) override { KeyControls = visible; }
    void ShowKey(const std::string &text) override { Key = text; }
    void ShowProgress(int32_t, int32_t) override {}
    void ShowError(const std::string &text, const std::string &caption) override
    {
        Error = text;
        ErrorCaption = caption;
    }
    // The title lasts TitleFrames calls of TitleFrame, which reports done once the count reaches
    // zero.
    void PrepareTitle() override { titleLeft_ = TitleFrames; }
    void MediaOpened(bool) override {}
    void PrepareBackground() override {}
    void Fade(int alpha) override { Alphas.push_back(alpha); }
    bool TitleFrame(bool) override { return --titleLeft_ <= 0; }
    void TitleFinished() override {}
    void MediaStarting() override {}
    void MediaStarted() override {}
    void PlayingBegins() override {}
    void DrawFrame(bool, int32_t time) override
    {
        FrameTimes.push_back(now_);
        DrawnTimes.push_back(time);
    }
    void FrameDone() override {}
    // Reports whether another line follows. With Lines at 2, the first advance gives 1 < 2, true,
    // and the second gives 2 < 2, false.
    bool AdvanceLines() override { return ++line_ < Lines; }
    void RebuildLyrics() override { ++Rebuilds; }
    void PlaySoundEffect(const std::string &file) override { Sounds.push_back(file); }
    // Once Closed is set, the loop in tRun::Play stops ticking.
    void CloseWindow(int result) override { Closed = result; }

private:
    void Log(const std::string &entry)
    {
        log_.push_back(entry);
        // OnLog runs after the entry and its time are stored, so the hook in tRun can compare
        // EnteredAt against the clock.
        EnteredAt.emplace(entry, now_);
        if (OnLog)
            OnLog(entry);
    }

    const int64_t &now_;
    std::vector<std::string> &log_;
    int titleLeft_ = 0;
    int line_ = 0;
};

using tAct = std::function<void(tPlaybackSession &)>;

// An input: `Do` runs `AfterMs` after the log first reaches `When`.
struct tInput {
    std::string When;
    int64_t AfterMs = 0;
    tAct Do;
};

tAct Press(uint16_t key, bool held = false)
{
    // held marks an auto-repeated press. The tests expect only the tempo keys to act on held
    // presses.
    return [=](tPlaybackSession &s) { s.KeyDown(key, held); };
}
tAct Presses(std::vector<uint16_t> keys, bool held = false)
{
    return [=](tPlaybackSession &s) {
        for (uint16_t key : keys)
            s.KeyDown(key, held);
    };
}
const tAct kClick = [](tPlaybackSession &s) { s.Click(); };
const tAct kCloseFromOutside = [](tPlaybackSession &s) { s.CloseRequested(); };

// One run from the window's first showing to the end of its modal loop, in
// simulated time: ticks when the session asks for them, inputs between.
struct tRun {
    // Media and Screen keep references to Now and Log. They are declared after them so that both
    // are built before the fakes take them.
    int64_t Now = 0;
    std::vector<std::string> Log;
    tFakeMedia Media{Now, Log};
    tFakeScreen Screen{Now, Log};
    std::unique_ptr<tPlaybackSession> Session;

    int Play(tSessionSetup setup, const std::vector<tInput> &inputs = {})
    {
        std::multimap<int64_t, tAct> due;
        // An input is scheduled only when its entry was first logged at the current time. A later
        // repeat of that entry at another time schedules nothing.
        Screen.OnLog = [&](const std::string &entry) {
            for (const tInput &input : inputs)
                if (input.When == entry && Screen.EnteredAt.at(entry) == Now)
                    due.emplace(Now + input.AfterMs, input.Do);
        };
        Session = std::make_unique<tPlaybackSession>(Media, Screen, std::move(setup));
        // Begin and Tick return the clock time the session wants its next tick at, or kNoTick when
        // it wants none.
        int64_t tick = Session->Begin(Now);
        // Ten simulated minutes bound a run that would otherwise never close.
        constexpr int64_t kTooLong = 10 * 60 * 1000;
        while (tick != kNoTick && !Screen.Closed && Now < kTooLong) {
            // An input due before the tick (or with it) comes first, as a key
            // pressed between two timer events does.
            if (!due.empty() && due.begin()->first <= tick) {
                // max keeps the clock from going backwards when an input's time has already
                // passed.
                Now = std::max(Now, due.begin()->first);
                const tAct act = due.begin()->second;
                due.erase(due.begin());
                act(*Session);
                // continue checks the queue again, so several inputs due before the tick all run
                // first, in time order.
                continue;
            }
            Now = tick;
            tick = Session->Tick(Now);
        }
        EXPECT_LT(Now, kTooLong) << "the run never ended";
        EXPECT_TRUE(Screen.Closed) << "the window was never closed";
        // Finish gives the run's result, which must equal what CloseWindow received.
        const int result = Session->Finish();
        EXPECT_EQ(Screen.Closed.value_or(-1), result);
        return result;
    }

    std::vector<std::string> Trail() const { return Filter(false); }
    std::vector<std::string> MediaCalls() const { return Filter(true); }

private:
    // Keeps either the media entries with their prefix removed, or every other entry unchanged.
    std::vector<std::string> Filter(bool media) const
    {
        std::vector<std::string> out;
        for (const std::string &entry : Log)
            if (entry.starts_with(kMediaPrefix) == media)
                out.push_back(media ? entry.substr(std::string(kMediaPrefix).size()) : entry);
        return out;
    }
};

// The screen's log for an undisturbed song: state numbers and external events in order.
const std::vector<std::string> kWholeSong = {
    "0", "Karaoke Screen Appears", "2", "3", "5", "Karaoke Song Starts", "6",
    "8", "Karaoke Song Stops", "10", "Karaoke Screen Disappears"};
// Media calls of a song played to its end. Stop comes once before close and once after it.
const std::vector<std::string> kPlayedAndClosed = {"open", "play", "stop", "close", "stop"};

} // namespace

TEST(PlaybackSession, ASongPlayedToItsEndInOrder)
{
    tRun run;
    EXPECT_EQ(run.Play({}), kPlayEnded);
    // The events come at their moments around the media's own calls.
    const std::vector<std::string> expected = {
        "media open", "0",  "Karaoke Screen Appears", "2", "3", "5", "Karaoke Song Starts", "media play", "6",
        "8", "Karaoke Song Stops", "media stop", "media close", "10", "media stop", "Karaoke Screen Disappears"};
    EXPECT_EQ(run.Log, expected);
    const std::vector<std::string> statuses = {
        "Preparing title...", "Opening media for playback...", "Preparing background for playback...",
        "Showing playback screen", "Preparing Title", "Showing Karaoke Title", "Starting media...",
        "Playing Karaoke...", "Closing...", "Closing Playback Window..."};
    EXPECT_EQ(run.Screen.Statuses, statuses);
    EXPECT_EQ(run.Screen.Tempo, "0%");
    EXPECT_TRUE(run.Screen.TempoControls);
}

// The caller's clock paces everything: the starter between steps, the frame
// pace inside the fading, title and playing states, and the song's end when
// the media reaches its length.
TEST(PlaybackSession, TheClockPacesTheFadeTheFramesAndTheEnd)
{
    tRun run;
    run.Play({});
    const tFakeScreen &screen = run.Screen;
    const int64_t shown = screen.EnteredAt.at("0");
    // The first state is entered only after the starter delay.
    EXPECT_EQ(shown, kStarterMs);
    // Alpha is half the milliseconds since the fade began, up to opaque.
    ASSERT_FALSE(screen.Alphas.empty());
    EXPECT_EQ(screen.Alphas.front(), 0);
    EXPECT_EQ(screen.Alphas.back(), kOpaque);
    EXPECT_TRUE(std::is_sorted(screen.Alphas.begin(), screen.Alphas.end()));
    // The second fade value comes one frame period after the first, so its alpha is half that
    // period.
    EXPECT_EQ(screen.Alphas[1], kFramePeriodMs / 2);
    // The title is prepared in the step that ends the fade.
    const int64_t fadeEnd = screen.EnteredAt.at("2");
    // At half an alpha per ms, reaching kOpaque takes 2 * kOpaque ms. The step that ends the fade
    // can come up to a frame period later.
    EXPECT_GE(fadeEnd - shown, 2 * kOpaque);
    EXPECT_LT(fadeEnd - shown, 2 * kOpaque + kFramePeriodMs);

    // Playing frames come a frame period apart until the media's end.
    const int64_t playing = screen.EnteredAt.at("6");
    std::vector<int64_t> frames;
    std::copy_if(screen.FrameTimes.begin(), screen.FrameTimes.end(), std::back_inserter(frames),
                 [&](int64_t t) { return t >= playing; });
    ASSERT_GT(frames.size(), 100u);
    // Starts at the third frame, so the gap between the first two playing frames is not checked.
    for (size_t i = 2; i < frames.size(); ++i)
        EXPECT_EQ(frames[i] - frames[i - 1], kFramePeriodMs);
    const int64_t started = screen.EnteredAt.at("Karaoke Song Starts");
    EXPECT_GE(screen.EnteredAt.at("8") - started, kSongMs);
    // The stop comes at least the song's length after the start, and at most a starter delay and a
    // frame period later than that.
    EXPECT_LE(screen.EnteredAt.at("8") - started, kSongMs + kStarterMs + kFramePeriodMs);
}

namespace {

struct tRunCase {
    const char *Name;
    tSessionSetup Setup;
    bool MediaOpens = true;
    std::vector<tInput> Inputs;
    std::vector<std::string> Trail;
    int Result = kPlayEnded;
    // The media's calls, where they tell what the case is about.
    std::optional<std::vector<std::string>> Media;
};

// Builds a setup from the defaults with one change applied, so the case table can be written
// inline.
tSessionSetup With(std::function<void(tSessionSetup &)> change)
{
    tSessionSetup setup;
    change(setup);
    return setup;
}

} // namespace

TEST(PlaybackSession, RunsByInput)
{
    const tSessionSetup plain;
    const tSessionSetup playlist = With([](auto &s) { s.AllowSkip = true; });
    const tSessionSetup stepMode = With([](auto &s) { s.StepMode = true; });
    const std::vector<std::string> titleCut = {"0", "Karaoke Screen Appears", "2", "3", "8",
                                               "Karaoke Song Stops", "10", "Karaoke Screen Disappears"};
    const std::vector<std::string> stepped = {"0", "Karaoke Screen Appears", "2", "3", "7", "8",
                                              "Karaoke Song Stops", "10", "Karaoke Screen Disappears"};
    // Each case gives a name, a setup, whether the media opens, timed inputs, the expected screen
    // trail, the result, and the media calls where they matter. An input such as {"6", 500,
    // Escape} presses Escape 500 ms after state 6 is first entered. Escape while fading in goes
    // straight from 0 to 8 without ever playing, and a close from outside skips 8 but still ends
    // with kPlayEnded.
    const tRunCase cases[] = {
        {"Escape stops", plain, true, {{"6", 500, Press(kKeyEscape)}}, kWholeSong, kPlayStopped, {}},
        {"Space outside a playlist is nothing", plain, true, {{"6", 500, Press(kKeySpace)}}, kWholeSong, kPlayEnded, {}},
        {"Space in a playlist skips", playlist, true, {{"6", 500, Press(kKeySpace)}}, kWholeSong, kPlaySkipped, {}},
        {"Escape while fading in",
         plain,
         true,
         {{"0", 100, Press(kKeyEscape)}},
         {"0", "Karaoke Screen Appears", "8", "Karaoke Song Stops", "10", "Karaoke Screen Disappears"},
         kPlayStopped,
         std::vector<std::string>{"open", "stop", "close", "stop"}},
        {"Escape during the title", plain, true, {{"3", 50, Press(kKeyEscape)}}, titleCut, kPlayStopped, {}},
        {"Enter before the song starts is nothing",
         plain,
         true,
         {{"0", 100, Press(kKeyEnter)}, {"2", 0, Press(kKeyEnter)}, {"3", 50, Press(kKeyEnter)}},
         kWholeSong,
         kPlayEnded,
         kPlayedAndClosed},
        {"Enter pauses and plays; a paused song has not ended",
         plain,
         true,
         {{"6", 500, Press(kKeyEnter)}, {"6", 10000, Press(kKeyEnter)}},
         kWholeSong,
         kPlayEnded,
         std::vector<std::string>{"open", "play", "pause", "play", "stop", "close", "stop"}},
        {"a click before the title",
         With([](auto &s) { s.DelayWait = true; }),
         true,
         {{"1", 1000, kClick}},
         {"0", "Karaoke Screen Appears", "1", "2", "3", "5", "Karaoke Song Starts", "6", "8", "Karaoke Song Stops",
          "10", "Karaoke Screen Disappears"},
         kPlayEnded,
         {}},
        {"Enter after the title",
         With([](auto &s) { s.TitleClickWait = true; }),
         true,
         {{"4", 1000, Press(kKeyEnter)}},
         {"0", "Karaoke Screen Appears", "2", "3", "4", "5", "Karaoke Song Starts", "6", "8", "Karaoke Song Stops",
          "10", "Karaoke Screen Disappears"},
         kPlayEnded,
         {}},
        {"Escape while waiting after the title",
         With([](auto &s) { s.TitleClickWait = true; }),
         true,
         {{"4", 1000, Press(kKeyEscape)}},
         {"0", "Karaoke Screen Appears", "2", "3", "4", "8", "Karaoke Song Stops", "10", "Karaoke Screen Disappears"},
         kPlayStopped,
         {}},
        {"closed from outside while playing",
         plain,
         true,
         {{"6", 500, kCloseFromOutside}},
         {"0", "Karaoke Screen Appears", "2", "3", "5", "Karaoke Song Starts", "6", "Karaoke Song Stops", "10",
          "Karaoke Screen Disappears"},
         kPlayEnded,
         {}},
        {"media that cannot be opened",
         plain,
         false,
         {},
         {"8", "Karaoke Song Stops", "10", "Karaoke Screen Disappears"},
         kPlayEnded,
         std::vector<std::string>{"open", "stop", "close", "stop"}},
        {"a start position",
         With([](auto &s) { s.StartPosition = 1000; }),
         true,
         {},
         kWholeSong,
         kPlayEnded,
         std::vector<std::string>{"open", "play", "seek 1000", "play", "stop", "close", "stop"}},
        {"a negative start position starts at 0", With([](auto &s) { s.StartPosition = -5; }), true, {}, kWholeSong,
         kPlayEnded, kPlayedAndClosed},
        {"Left while playing rewinds and plays on",
         plain,
         true,
         {{"6", 1000, Press(kKeyLeft)}, {"6", 1100, Press(kKeyEscape)}},
         kWholeSong,
         kPlayStopped,
         std::vector<std::string>{"open", "play", "pause", "seek 0", "play", "stop", "close", "stop"}},
        {"Left while paused rewinds and stays paused",
         plain,
         true,
         {{"6", 1000, Press(kKeyEnter)}, {"6", 1050, Press(kKeyLeft)}, {"6", 1100, Press(kKeyEscape)}},
         kWholeSong,
         kPlayStopped,
         std::vector<std::string>{"open", "play", "pause", "seek 0", "stop", "close", "stop"}},
        {"Left before playing is nothing", plain, true, {{"3", 50, Press(kKeyLeft)}}, kWholeSong, kPlayEnded,
         kPlayedAndClosed},
        {"a held key repeats only the tempo steps",
         playlist,
         true,
         {{"6", 500, Presses({kKeyUp, kKeyUp, kKeyDown, kKeyEnter, kKeyLeft, kKeySpace, kKeyEscape}, true)},
          {"6", 600, Press(kKeyEscape)}},
         kWholeSong,
         kPlayStopped,
         std::vector<std::string>{"open", "play", "rate 1.1", "rate 1.2", "rate 1.1", "stop", "close", "stop"}},
        {"step mode: Enter shows the next line, and past the last one the window closes",
         stepMode,
         true,
         {{"7", 300, Press(kKeyEnter)}, {"7", 600, Press(kKeyEnter)}},
         stepped,
         kPlayEnded,
         std::vector<std::string>{"stop", "close", "stop"}},
        {"step mode: clicks do the same", stepMode, true, {{"7", 300, kClick}, {"7", 600, kClick}}, stepped,
         kPlayEnded, std::vector<std::string>{"stop", "close", "stop"}},
    };
    // A fresh tRun for each case, so the clock, log and media state never carry over between
    // cases.
    for (const tRunCase &c : cases) {
        SCOPED_TRACE(c.Name);
        tRun run;
        run.Media.Opens = c.MediaOpens;
        EXPECT_EQ(run.Play(c.Setup, c.Inputs), c.Result);
        EXPECT_EQ(run.Trail(), c.Trail);
        if (c.Media) {
            EXPECT_EQ(run.MediaCalls(), *c.Media);
        }
    }
}

// A delayed sound (Bluetooth, a receiver) makes the lyrics wait for it: every
// frame at media time t shows what t - latency shows without the delay. The
// latency is clamped to its range; step mode has no media to wait for.
TEST(PlaybackSession, TheAudioLatencyDrawsEveryFrameThatMuchLater)
{
    tRun plain, delayed;
    plain.Play({});
    // Only the latency differs and both runs share the same pacing, so frame i of each run is
    // drawn at the same moment.
    delayed.Play({.AudioLatencyMs = 200});
    ASSERT_FALSE(plain.Screen.DrawnTimes.empty());
    ASSERT_EQ(delayed.Screen.DrawnTimes.size(), plain.Screen.DrawnTimes.size());
    for (size_t i = 0; i < plain.Screen.DrawnTimes.size(); ++i)
        EXPECT_EQ(delayed.Screen.DrawnTimes[i], plain.Screen.DrawnTimes[i] - 200) << i;
    EXPECT_EQ(delayed.Screen.FrameTimes, plain.Screen.FrameTimes) << "the pace stays the media's";

    tPlaybackOptions options;
    options.AudioLatencyMs = 9000;
    // SessionSetup clamps the latency to the range kMinAudioLatencyMs..kMaxAudioLatencyMs. With
    // its third argument true, the latency is 0 whatever the option says.
    EXPECT_EQ(SessionSetup(options, 0, false, false).AudioLatencyMs, kMaxAudioLatencyMs);
    options.AudioLatencyMs = -9000;
    EXPECT_EQ(SessionSetup(options, 0, false, false).AudioLatencyMs, kMinAudioLatencyMs);
    EXPECT_EQ(SessionSetup(options, 0, true, false).AudioLatencyMs, 0);
}

TEST(PlaybackSession, StepModeWaitsForEachLine)
{
    // Three lines outlast two presses: the window waits until Escape.
    tRun run;
    // With three lines, the first Enter gives 1 < 3 and the second 2 < 3. Both keep the window
    // open, so only Escape ends it.
    run.Screen.Lines = 3;
    tSessionSetup setup;
    setup.StepMode = true;
    EXPECT_EQ(run.Play(setup, {{"7", 300, Press(kKeyEnter)}, {"7", 600, Press(kKeyEnter)},
                               {"7", 5000, Press(kKeyEscape)}}),
              kPlayStopped);
    // Escape, 5000 ms after state 7, moves the session to 8 at once.
    EXPECT_EQ(run.Screen.EnteredAt.at("8") - run.Screen.EnteredAt.at("7"), 5000);
    EXPECT_EQ(run.Screen.Statuses[6], "Click to advance a line in the song");
    EXPECT_FALSE(run.Screen.TempoControls);
    // In step mode the media is never opened or played; only the closing calls reach it.
    EXPECT_TRUE(run.MediaCalls() == (std::vector<std::string>{"stop", "close", "stop"}));
}

TEST(PlaybackSession, FailingMediaSaysWhyAndSkipsTheScreen)
{
    tRun run;
    run.Media.Opens = false;
    // The run still ends with kPlayEnded. The error text is a fixed line, a newline, then the
    // media's last error.
    EXPECT_EQ(run.Play({}), kPlayEnded);
    EXPECT_EQ(run.Screen.Error, "There was an error starting the media for this karaoke\nThe file is not there");
    EXPECT_EQ(run.Screen.ErrorCaption, "Error");
    EXPECT_TRUE(run.Screen.Alphas.empty()) << "the screen never fades in";
}

TEST(PlaybackSession, TempoStepsStopAtTheirBoundsAndShowThePercentage)
{
    const struct {
        int Up, Down;
        double Rate;
        const char *Shown;
    } cases[] = {
        {1, 0, 1.1, "10%"}, {0, 1, 0.9, "-10%"}, {40, 0, kMaxRate, "350%"},
        {0, 60, kMinRate, "-60%"}, {40, 1, 4.4, "340%"}, {3, 3, 1.0, "0%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Up) + " up, " + std::to_string(c.Down) + " down");
        tRun run;
        double rate = 0;
        run.Play({}, {{"6", 100,
                       [&](tPlaybackSession &s) {
                           for (int i = 0; i < c.Up; ++i)
                               s.Command(kCommandFaster);
                           for (int i = 0; i < c.Down; ++i)
                               s.KeyDown(kKeyDown, false);
                           rate = run.Media.Rate();
                       }}});
        EXPECT_NEAR(rate, c.Rate, 1e-9);
        EXPECT_EQ(run.Screen.Tempo, c.Shown);
    }
}

// Page Up and Page Down step the key by a semitone within -6..+6 where the
// back end can change it; the song starts in the key chosen last time, and
// every new choice is handed on to be kept for the song.
TEST(PlaybackSession, PageUpAndDownChangeTheKeyAndTheSongKeepsIt)
{
    const struct {
        int Start, Up, Down;
        const char *Shown;
    } cases[] = {{0, 2, 0, "+2"}, {0, 0, 3, "-3"}, {-2, 1, 0, "-1"}, {0, 9, 0, "+6"}, {0, 0, 9, "-6"}, {4, 0, 4, "0"}};
    for (const auto &c : cases) {
        tRun run;
        run.Media.KeyChangeable = true;
        std::vector<tInput> inputs;
        for (int i = 0; i < c.Up; ++i)
            inputs.push_back({"6", 100 + i, Press(kKeyPageUp)});
        for (int i = 0; i < c.Down; ++i)
            inputs.push_back({"6", 200 + i, Press(kKeyPageDown)});
        inputs.push_back({"6", 500, Press(kKeyEscape)});
        std::vector<int> kept;
        tSessionSetup setup;
        setup.Key = c.Start;
        setup.KeyChosen = [&](int key) { kept.push_back(key); };
        run.Play(setup, inputs);
        EXPECT_TRUE(run.Screen.KeyControls);
        EXPECT_EQ(run.Screen.Key, c.Shown) << c.Start << " +" << c.Up << " -" << c.Down;
        ASSERT_FALSE(kept.empty());
        // The last key handed to KeyChosen must match the shown text without its plus sign.
        EXPECT_EQ(std::to_string(kept.back()), std::string(c.Shown[0] == '+' ? c.Shown + 1 : c.Shown));
        // A press at a bound hands nothing on, so the count of kept keys never exceeds the larger
        // press count.
        EXPECT_LE(kept.size(), size_t(std::max(c.Up, c.Down))) << "a press at the bound changes nothing";
    }
    tRun fixed; // a back end that cannot change the key: no controls, the keys do nothing
    tSessionSetup setup;
    setup.Key = 3;
    fixed.Play(setup, {{"6", 100, Press(kKeyPageUp)}, {"6", 200, Press(kKeyEscape)}});
    EXPECT_FALSE(fixed.Screen.KeyControls);
    // Without key support the shown key is 0, even though the setup asks for 3.
    EXPECT_EQ(fixed.Screen.Key, "0");
    for (const std::string &call : fixed.MediaCalls())
        EXPECT_FALSE(call.starts_with("key")) << call;
}

TEST(PlaybackSession, TheControlsFollowTheStateAndThePause)
{
    tRun run;
    run.Play({}, {{"6", 500, Press(kKeyEnter)}, {"6", 600, Press(kKeyEnter)}, {"6", 700, Press(kKeyEscape)}});
    // The fading state is not shown; the controls learn every state after it.
    EXPECT_EQ(run.Screen.Shown, (std::vector<int>{kStatePrepareTitle, kStateTitle, kStateStarting, kStatePlaying,
                                                  kPausedState, kStatePlaying, kStateClosing}));
}

TEST(PlaybackSession, OtherKeysPlayTheirSoundEffect)
{
    tRun run;
    tSessionSetup setup;
    // Effects match the key code with the shift flag or'd in. Plain 'A' and 'C' match nothing, and
    // the held 'B' plays nothing.
    setup.SoundEffects = {{"shifted-a.wav", uint16_t('A' | kShortcutShift)}, {"b.wav", uint16_t('B')}};
    run.Play(setup, {{"6", 100, Presses({'A', uint16_t('A' | kShortcutShift), 'B', 'C'})},
                     {"6", 200, Press('B', true)},
                     {"6", 300, Press(kKeyEscape)}});
    EXPECT_EQ(run.Screen.Sounds, (std::vector<std::string>{"shifted-a.wav", "b.wav"}));
}

// With external control on, each of the four moments writes its message.
TEST(PlaybackSession, TheFourMomentsReachThePort)
{
    // The fake port named COM2 collects what the session writes to the port named in the setup.
    test::tFakePort port("COM2");
    tSessionSetup setup;
    setup.ExternalControls.EnableControls = true;
    setup.ExternalControls.EnablePort = "COM2";
    setup.ExternalControls.Enable = {true, true, true, true};
    setup.ExternalControls.SendData = {"41", "42", "43", "44"};
    tRun run;
    run.Play(setup);
    // The four moments of the run send their messages in order, and the port receives them joined
    // as ABCD.
    EXPECT_EQ(port.Received(), "ABCD");
}
