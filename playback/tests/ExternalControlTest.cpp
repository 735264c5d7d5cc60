/*
 * Checks the external-control side. Event messages reach a port only when enabled. The test button
 * and the data box produce notices. Sound-effect shortcuts follow set rules, and playback is
 * asynchronous. tFakePort attaches to a port name and reports the bytes written to it as text.
 */
#include "platform/mci/SimpleSound.h"
#include "testsupport/MediaFixtures.h"
#include "playback/ExternalControl.h"
#include "playback/PortMessageIO.h"
#include "testsupport/FakePort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace vocora;

using vocora::test::tFakePort;

TEST(ExternalControl, EventsWriteOnlyWithTheMasterSwitchAndTheirOwnFlag)
{
    tFakePort port("COM1");
    tExternalControlOptions s;
    s.EnablePort = "COM1";
    s.SendData = {"41", "42", "43", "44"};
    s.Enable = {true, true, true, true};
    // With the master switch off, no event writes, whatever its own flag, and each call returns
    // false.
    s.EnableControls = false;
    for (int e = 0; e < kExternalEventCount; ++e)
        EXPECT_FALSE(RaiseExternalEvent(s, static_cast<tExternalEvent>(e)));
    EXPECT_EQ(port.Received(), "") << "master switch off: nothing written";

    s.EnableControls = true;
    // Events 0 and 3 are enabled, so only their data "41" and "44" reach the port, as "AD".
    s.Enable = {true, false, false, true};
    for (int e = 0; e < kExternalEventCount; ++e)
        RaiseExternalEvent(s, static_cast<tExternalEvent>(e));
    EXPECT_EQ(port.Received(), "AD") << "only the enabled events";

    // MapPort changes the process-wide table, so COM3 stays mapped to this path for any later test
    // in the same process.
    tPortDevices::Instance().MapPort("COM3", "/nonexistent/tty");
    s.EnablePort = "COM3"; // a device that is not there: silent
    // The open fails, so the event reports false without writing anything or showing a notice.
    EXPECT_FALSE(RaiseExternalEvent(s, tExternalEvent::ScreenAppears));
    EXPECT_STREQ(ExternalEventName(2), "Karaoke Song Stops");
}

TEST(ExternalControl, TestButtonAndDataBoxMessages)
{
    tFakePort port("COM1");
    // Lower-case hex is accepted: "0a0d" sends the bytes 0x0A and 0x0D.
    const tNotice sent = SendTestMessage("COM1", "0a0d");
    EXPECT_EQ(sent.Text, "Message sent to device sucessfully...");
    EXPECT_EQ(sent.Caption, "Test Message");
    EXPECT_EQ(sent.Flags, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(port.Received(), "\n\r");
    // LPT9 is not in the port table, so opening fails and the warning notice comes back.
    const tNotice failed = SendTestMessage("LPT9", "00");
    EXPECT_EQ(failed.Text, "An error occured when attempting to send the message to this device...");
    EXPECT_EQ(failed.Flags, unsigned(MB_ICONWARNING));

    EXPECT_FALSE(CheckDataBox("0F0A"));
    // A valid or empty box gives no notice; otherwise the hex check runs before the length check.
    EXPECT_FALSE(CheckDataBox(""));
    EXPECT_EQ(CheckDataBox("0G")->Text, "Invalid data entered in box, must be HEX only (0123456789ABCDEF)");
    EXPECT_EQ(CheckDataBox("0F0")->Text, "Invalid data entered, incorrect number of letters");
    EXPECT_EQ(CheckDataBox("0F0")->Caption, "Error");
}

TEST(SoundEffects, ShortcutRules)
{
    const std::vector<tSoundEffect> effects = {{"a.wav", 'A'}, {"b.wav", uint16_t('B' + kShortcutCtrl)}};
    struct Case {
        uint16_t Shortcut;
        int Index;
        tShortcutCheck Expected;
    } cases[] = {
        {32, 0, tShortcutCheck::UsedByPlayback},               // Space
        {uint16_t(32 + kShortcutShift), 0, tShortcutCheck::Ok}, // Shift+Space
        {13, 0, tShortcutCheck::UsedByPlayback},  {27, 0, tShortcutCheck::UsedByPlayback},
        {37, 0, tShortcutCheck::UsedByPlayback},  {38, 0, tShortcutCheck::UsedByPlayback},
        {40, 0, tShortcutCheck::UsedByPlayback},  {39, 0, tShortcutCheck::Ok}, // Right is free
        {uint16_t('B' + kShortcutCtrl), 0, tShortcutCheck::AlreadyAssigned},
        {uint16_t('B' + kShortcutCtrl), 1, tShortcutCheck::Ok}, // its own entry
        {'B', 0, tShortcutCheck::Ok},
    };
    // Codes the playback window uses are refused. A shortcut held by another entry clashes, but
    // one held by the entry being edited does not. Modifier bits make 'B' and Ctrl+B different
    // codes.
    for (const Case &c : cases)
        EXPECT_EQ(CheckSoundEffectShortcut(effects, c.Index, c.Shortcut), c.Expected) << c.Shortcut;
    EXPECT_EQ(ShortcutNotice(tShortcutCheck::UsedByPlayback)->Text,
              "This shortcut is already used to control Vocora during playback");
    EXPECT_EQ(ShortcutNotice(tShortcutCheck::AlreadyAssigned)->Text, "This keyboard shortcut is already in use");

    EXPECT_EQ(FindSoundEffect(effects, uint16_t('B' + kShortcutCtrl))->Filename, "b.wav");
    // FindSoundEffect matches the full code, modifier bits included.
    EXPECT_EQ(FindSoundEffect(effects, uint16_t('A' + kShortcutShift)), nullptr) << "shift state must match";
}

TEST(SoundEffects, PlayAsynchronouslyAndNothingForAMissingFile)
{
    const auto wav = std::filesystem::temp_directory_path() / ("vocora-effect-" + std::to_string(::getpid()) + ".wav");
    mci::fixtures::WriteWav(wav, 0.3);
    ASSERT_TRUE(mci::PlaySoundAsync(wav.string()));
    // PlaySoundAsync returns while the sound is still playing.
    EXPECT_TRUE(mci::SoundPlaying()) << "the call returns while the sound plays";
    // Waits up to 200 × 10 ms = 2 s for the 0.3 s sound to end.
    for (int i = 0; i < 200 && mci::SoundPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mci::SoundPlaying()) << "0.3 s of sound has ended within 2 s";
    // A missing file fails at once and starts nothing.
    EXPECT_FALSE(mci::PlaySoundAsync((wav.parent_path() / "missing.wav").string()));
    EXPECT_FALSE(mci::SoundPlaying());
    std::filesystem::remove(wav);
}
