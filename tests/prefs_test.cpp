/*
 * Follows a preference record on its way round: ScrGetPrefs hands out a filled record, the caller
 * changes fields, and ScrSetPrefs copies it into currentPrefs or refuses it with a trace and a
 * message box. No test touches a record after handing it to ScrSetPrefs; a later look takes a new
 * one or reads currentPrefs. Tests that provoke a box announce it first through
 * MessageBoxes::ExpectBoxes.
 */
#include "framework/framework.h"
#include "framework/prefs.h"
#include "support/veltrix_test.h"

#include <string.h>

namespace {

class Preferences : public VeltrixTest {};

TEST_F(Preferences, FirstRecordHoldsTheDefaults) {
    SaverPrefs* prefs = ScrGetPrefs();
    // Two texts of 256 characters and eleven numbers of 4 bytes: 512 + 44 = 556.
    EXPECT_EQ(prefs->size, 556);
    EXPECT_EQ(prefs->allowActiveConfig, 0);
    EXPECT_NE(prefs->allowMuteSound, 0);
    EXPECT_EQ(prefs->debugTrace, 0);
    EXPECT_EQ(prefs->debugWindow, 0);
    EXPECT_EQ(prefs->noAboutMenu, 0);
    EXPECT_EQ(prefs->noMonitorNotify, 0);
    EXPECT_EQ(prefs->noTimers, 0);
    EXPECT_STREQ(prefs->text1, "");
    EXPECT_STREQ(prefs->text2, "");
    EXPECT_EQ(prefs->alwaysPassword, 0);
    EXPECT_EQ(prefs->neverPassword, 0);
    EXPECT_NE(prefs->passwordForActiveConfig, 0);
    ScrSetPrefs(prefs);
}

// The values differ from the defaults checked above, so a reset by ApplyDefaultPrefs would show in
// each of them.
TEST_F(Preferences, InstalledValuesComeBackNotTheDefaults) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->allowMuteSound = 0;
    prefs->noTimers = 7;
    prefs->passwordForActiveConfig = 0;
    lstrcpyA(prefs->text2, "second");
    prefs->size = 12345;  // neither checked nor copied
    ScrSetPrefs(prefs);
    // A second initialisation step must not put the defaults back.
    ApplyDefaultPrefs();
    SaverPrefs* again = ScrGetPrefs();
    EXPECT_EQ(again->size, 556);
    EXPECT_EQ(again->allowMuteSound, 0);
    EXPECT_EQ(again->noTimers, 7);
    EXPECT_EQ(again->passwordForActiveConfig, 0);
    EXPECT_STREQ(again->text2, "second");
    ScrSetPrefs(again);
}

TEST_F(Preferences, LongTextKeepsItsFirst255Characters) {
    SaverPrefs* prefs = ScrGetPrefs();
    std::string longText(300, 'q');
    // The record's field holds 256 characters; a program that overfills it still gets a terminated copy.
    memcpy(prefs->text1, longText.c_str(), 255);
    // The last place, meant for the terminator, is overwritten as well, so neither text holds a
    // zero and a copy that looks for one would run on past the field.
    prefs->text1[255] = 'q';
    memset(prefs->text2, 'r', sizeof prefs->text2);
    ScrSetPrefs(prefs);
    EXPECT_EQ(strlen(currentPrefs.text1), 255u);
    EXPECT_EQ(std::string(currentPrefs.text1), longText.substr(0, 255));
    EXPECT_EQ(strlen(currentPrefs.text2), 255u);
}

TEST_F(Preferences, BothPasswordFlagsStayOnAndWarnOnce) {
    MessageBoxes::ExpectBoxes();
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;  // installed in the same call, so the warning is already visible
    prefs->alwaysPassword = 1;
    prefs->neverPassword = 1;
    ScrSetPrefs(prefs);
    EXPECT_NE(currentPrefs.alwaysPassword, 0);
    EXPECT_NE(currentPrefs.neverPassword, 0);
    const char* silly = "You have set always-require-password AND never-require-password, which is silly!";
    // The whole list is compared, so a second warning would fail the test.
    EXPECT_EQ(traces.Texts(), std::vector<std::string>({silly}));
    ASSERT_TRUE(MessageBoxes::WaitForBoxes(1, 2000));
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, silly);
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Prefs error");
}

TEST_F(Preferences, NullRecordChangesNothing) {
    SetTracing(true);
    MessageBoxes::ExpectBoxes();
    ScrSetPrefs(nullptr);
    // SetTracing had turned this on; a cleared record would have turned it off.
    EXPECT_NE(currentPrefs.debugTrace, 0);
    EXPECT_TRUE(traces.Contains("ScrSetPrefs called with NULL preferences"));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Prefs error");
}

TEST_F(Preferences, RefusedWhileTheSaverRuns) {
    SetTracing(true);
    MessageBoxes::ExpectBoxes();
    SaverPrefs* prefs = ScrGetPrefs();
    // One field goes from on to off and the other from off to on, so a partial copy shows either
    // way.
    prefs->debugTrace = 0;
    prefs->noTimers = 1;
    saverRunning = 1;
    ScrSetPrefs(prefs);
    // Reset before the checks, because a failing ASSERT leaves the test at once and would keep the
    // flag set for later ones.
    saverRunning = 0;
    EXPECT_NE(currentPrefs.debugTrace, 0);
    EXPECT_EQ(currentPrefs.noTimers, 0);
    EXPECT_TRUE(traces.Contains("You are not allowed to set prefs while screensaver is running"));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].owner, nullptr);
    // After the run, installing works again.
    SaverPrefs* later = ScrGetPrefs();
    later->noTimers = 1;
    ScrSetPrefs(later);
    EXPECT_EQ(currentPrefs.noTimers, 1);
}

}  // namespace
