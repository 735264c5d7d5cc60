/*
 * Unit tests for the dialog's widget-free value helpers, which turn stored numbers into the texts,
 * rows or flags a control shows and back again. Each test walks a small table of inputs, calls one
 * helper and compares the result, so no dialog or settings file is needed.
 */
#include "app/PreferenceValues.h"

#include <gtest/gtest.h>

using namespace vocora;

TEST(PreferenceValues, BounceHeightShownAsPercentAndReadBackInTenths)
{
    // Tenths are shown with two whole digits and one decimal, so 80 reads "08.0" and 5 reads
    // "00.5".
    for (const auto &[tenths, text] : std::vector<std::pair<int, std::string>>{
             {80, "08.0"}, {125, "12.5"}, {5, "00.5"}, {999, "99.9"}})
        EXPECT_EQ(BounceHeightText(tenths), text) << tenths;
    // Reading back accepts a missing decimal ("8" gives 80) and a leading space, and drops extra
    // digits rather than rounding: "12.59" gives 125, not 126.
    for (const auto &[text, tenths] : std::vector<std::pair<std::string, int>>{
             {"12.5", 125}, {"08.0", 80}, {"8", 80}, {"12.59", 125}, {" 9.9", 99}, {"99.9", 999}})
        EXPECT_EQ(BounceHeightFromText(text), tenths) << text;
    // Text that is no number keeps the old value.
    for (const char *text : {"", "  .  ", ".", "ab.c", "1.2.3"})
        EXPECT_EQ(BounceHeightFromText(text), std::nullopt) << text;
}

TEST(PreferenceValues, MultiLineRadioAndItsTwoFlags)
{
    // Off wins whenever the display flag is false, whatever the preview flag says; Old needs both
    // flags set, New the display flag without preview.
    EXPECT_EQ(MultiLineModeOf(false, true), tMultiLineMode::Off);
    EXPECT_EQ(MultiLineModeOf(false, false), tMultiLineMode::Off);
    EXPECT_EQ(MultiLineModeOf(true, true), tMultiLineMode::Old);
    EXPECT_EQ(MultiLineModeOf(true, false), tMultiLineMode::New);
    // Mode to flags and back must give the same mode for all three radio buttons, so the dialog
    // can load and save without drift.
    for (tMultiLineMode mode : {tMultiLineMode::Off, tMultiLineMode::Old, tMultiLineMode::New}) {
        const tMultiLineFlags f = MultiLineFlagsOf(mode);
        EXPECT_EQ(MultiLineModeOf(f.MultiLineDisplay, f.PreviewEnabled), mode);
    }
    // Off must also clear the preview flag, not only the display flag.
    EXPECT_FALSE(MultiLineFlagsOf(tMultiLineMode::Off).PreviewEnabled);
}

TEST(PreferenceValues, NewExtensionsGetTheirDotAndAreCheckedAgainstTheList)
{
    // The in-use check is case-sensitive, so "kar" becomes ".kar" and is accepted beside ".KAR";
    // empty text still becomes "." and is refused as invalid.
    const std::vector<std::string> list = {".mp3", ".KAR"};
    const struct {
        const char *Typed;
        tExtensionCheck Check;
        const char *Extension;
    } cases[] = {
        {"kar", tExtensionCheck::Ok, ".kar"},       // a different text from ".KAR"
        {".ogg", tExtensionCheck::Ok, ".ogg"},
        {".", tExtensionCheck::Invalid, "."},
        {"", tExtensionCheck::Invalid, "."},
        {"mp3", tExtensionCheck::InUse, ".mp3"},
        {".KAR", tExtensionCheck::InUse, ".KAR"},
    };
    // Both the verdict and the dotted extension are checked, so even a refused entry reports the
    // text it was judged on.
    for (const auto &c : cases) {
        const tNewExtension added = CheckNewExtension(c.Typed, list);
        EXPECT_EQ(added.Check, c.Check) << c.Typed;
        EXPECT_EQ(added.Extension, c.Extension) << c.Typed;
    }
}

TEST(PreferenceValues, OrderRowsMoveWithinTheList)
{
    // After row 4 moves up, the order is Winamp, DirectShow, WMP, QuickTime, MCI; row 0 moving
    // down then swaps the first two, which gives the order checked below.
    tPlayerOrder order{kPlayerWinamp, kPlayerDirectShow, kPlayerWMP, kPlayerMCI, kPlayerQuickTime};
    // Moving the first row up, the last row down or a negative row returns false and leaves the
    // order as it was.
    EXPECT_FALSE(MoveOrderRow(order, 0, -1));
    EXPECT_FALSE(MoveOrderRow(order, 4, 1));
    EXPECT_FALSE(MoveOrderRow(order, -1, 1));
    EXPECT_TRUE(MoveOrderRow(order, 4, -1));
    EXPECT_TRUE(MoveOrderRow(order, 0, 1));
    EXPECT_EQ(order, (tPlayerOrder{kPlayerDirectShow, kPlayerWinamp, kPlayerWMP, kPlayerQuickTime, kPlayerMCI}));
    // The saved text holds one digit per back end, in row order.
    EXPECT_EQ(PlayerOrderToText(order), "51342");
}

TEST(PreferenceValues, CDDriveRowsAndTheLetterSaved)
{
    // Letters match case-insensitively; an unknown letter or a device path falls back to row 0,
    // and an empty drive list gives -1. The reverse lookup returns the bare letter, and "" for row
    // -1 or no drives.
    const std::vector<std::string> roots = {"D:\\", "E:\\"};
    EXPECT_EQ(CDDriveRow(roots, "E"), 1);
    EXPECT_EQ(CDDriveRow(roots, "e"), 1);
    EXPECT_EQ(CDDriveRow(roots, "Q"), 0);
    EXPECT_EQ(CDDriveRow(roots, "/dev/sr0"), 0); // a device path: the first drive
    EXPECT_EQ(CDDriveRow({}, "D"), -1);
    EXPECT_EQ(CDDriveOfRow(roots, 1), "E");
    EXPECT_EQ(CDDriveOfRow(roots, -1), "");
    EXPECT_EQ(CDDriveOfRow({}, 0), "");
}

TEST(PreferenceValues, SmallMappings)
{
    // Version 9 maps to row 1 and the other tested values to row 0; row 1 maps back to 9 and row 0
    // to 0.
    EXPECT_EQ(WMPVersionRow(9), 1);
    EXPECT_EQ(WMPVersionRow(6), 0);
    EXPECT_EQ(WMPVersionRow(0), 0);
    EXPECT_EQ(WMPForceOfRow(1), 9);
    EXPECT_EQ(WMPForceOfRow(0), 0);
    // The label passes each fixed phrase through the given translator, and priority 3 shows a
    // sleep of 2.
    EXPECT_EQ(PriorityLabel(3, [](std::string_view t) { return "<" + std::string(t) + ">"; }),
              "<Sleep for>: 2 <milliseconds>");
    // The language name is the file name without ".ini", and the comparison ignores case.
    EXPECT_EQ(LanguageOfFile("deutsch.ini"), "deutsch");
    EXPECT_FALSE(LanguageChanged("Deutsch", "deutsch"));
    EXPECT_TRUE(LanguageChanged("default", "deutsch"));
}
