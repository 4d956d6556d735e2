/*
 * Checks what EnsureInitialised builds and what CloseFramework takes down: four corner menus, the
 * monitor picture's geometry and bitmaps, and two window classes. The results are globals of the
 * framework, so a test makes the call first and then reads them directly. Class registration is
 * checked by asking Windows, not the framework. Success and failure are read from the recorded
 * traces, which need debugTrace set before the call under test, and from the recorded message
 * boxes.
 */
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/prefs.h"
#include "support/veltrix_test.h"

namespace {

class FrameworkResources : public VeltrixTest {};

// Returns a std::string so that the comparison with the expected literal is by content, not by
// address. The buffer starts empty, so a failed read gives an empty text.
std::string MenuText(HMENU menu, int position) {
    char text[100] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

bool ClassRegistered(const char* name) {
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    return GetClassInfoExA(GetModuleHandleA(nullptr), name, &info) != 0;
}

TEST_F(FrameworkResources, CornerMenusHoldTheThreeStatesWithTheirCommands) {
    EnsureInitialised();
    // The corners' command ranges lie 256 apart and the state is added to the base: corner 2 in
    // state 1 ("Now") must have command 4608 + 1 = 4609.
    const UINT bases[4] = {4096, 4352, 4608, 4864};
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        ASSERT_NE(cornerMenus[corner], nullptr);
        ASSERT_EQ(GetMenuItemCount(cornerMenus[corner]), 3);
        const char* texts[3] = {"Default", "Now", "Never"};
        for (int state = 0; state < 3; ++state) {
            EXPECT_EQ(GetMenuItemID(cornerMenus[corner], state), bases[corner] + state);
            EXPECT_EQ(MenuText(cornerMenus[corner], state), texts[state]);
        }
    }
}

TEST_F(FrameworkResources, GeometryComesFromTheShippedString) {
    EnsureInitialised();
    // Clockwise from the top left, which is also the order of the corner index. Each rectangle is
    // 24 by 22, as in 40 - 16 and 39 - 17, matching the mark size checked below.
    const RECT expected[4] = {{16, 17, 40, 39}, {145, 17, 169, 39}, {145, 108, 169, 130}, {16, 108, 40, 130}};
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        EXPECT_TRUE(EqualRect(&cornerRects[corner], &expected[corner]))
            << cornerRects[corner].left << "," << cornerRects[corner].top << "," << cornerRects[corner].right << ","
            << cornerRects[corner].bottom;
    }
    // The outer edges of the four corner rectangles: left and top from corner 0, right and bottom
    // from corner 2.
    const RECT screen = {16, 17, 169, 130};
    EXPECT_TRUE(EqualRect(&screenRect, &screen));
    EXPECT_EQ(monitorWidth, 184);
    EXPECT_EQ(monitorHeight, 170);
    EXPECT_EQ(markWidth, 24);
    EXPECT_EQ(markHeight, 22);
    EXPECT_NE(monitorBitmap, nullptr);
    for (HBITMAP mark : markBitmaps) EXPECT_NE(mark, nullptr);
}

TEST_F(FrameworkResources, LaterCallsLeaveTheResourcesAlone) {
    EnsureInitialised();
    HMENU firstMenu = cornerMenus[2];
    HBITMAP firstBitmap = monitorBitmap;
    EnsureInitialised();
    // Reading the preferences and setting them again must not rebuild anything either; unchanged
    // handles show that.
    SaverPrefs* prefs = ScrGetPrefs();
    ScrSetPrefs(prefs);
    EXPECT_EQ(cornerMenus[2], firstMenu);
    EXPECT_EQ(monitorBitmap, firstBitmap);
    EXPECT_EQ(frameworkInstance, GetModuleHandleA(nullptr));
}

TEST_F(FrameworkResources, BothMonitorClassesAreGlobalClasses) {
    EnsureInitialised();
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(frameworkInstance, MONITOR_CLASS, &info));
    // Compared whole, not by a mask, so an extra style bit fails as well as a missing one.
    EXPECT_EQ(info.style, static_cast<UINT>(CS_GLOBALCLASS));
    EXPECT_EQ(info.hbrBackground, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(info.hCursor, nullptr);
    ASSERT_TRUE(GetClassInfoExA(frameworkInstance, MONITOR_WINDOW_CLASS, &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW));
}

TEST_F(FrameworkResources, ClosingFreesEverythingForGood) {
    ApplyDefaultPrefs();
    prefs.Set(&SaverPrefs::debugTrace, 1);
    EnsureInitialised();
    EXPECT_TRUE(traces.Contains("Veltrix: succesfully registered controls"));
    CloseFramework();
    // The flag returns to 0, yet the EnsureInitialised further down builds nothing: 0 alone does
    // not mean that the resources can still be made.
    EXPECT_EQ(frameworkInitialised, 0);
    for (HMENU menu : cornerMenus) EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(monitorBitmap, nullptr);
    for (HBITMAP mark : markBitmaps) EXPECT_EQ(mark, nullptr);
    EXPECT_FALSE(ClassRegistered(MONITOR_CLASS));
    EXPECT_FALSE(ClassRegistered(MONITOR_WINDOW_CLASS));
    std::vector<std::string> texts = traces.Texts();
    // Guards the index size() - 2 below, which would wrap round on a list shorter than two.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 2], "Veltrix: closing process...");
    EXPECT_EQ(texts.back(), "Veltrix: successfully unregistered controls");

    // One way only: a later framework call does not build them again, and a second close does nothing.
    EnsureInitialised();
    SaverPrefs* prefs = ScrGetPrefs();
    ScrSetPrefs(prefs);
    EXPECT_EQ(cornerMenus[0], nullptr);
    EXPECT_EQ(monitorBitmap, nullptr);
    // Emptied here so that the check below sees only what the second close writes.
    traces.Clear();
    CloseFramework();
    EXPECT_TRUE(traces.Lines().empty());
}

TEST_F(FrameworkResources, FailedMonitorClassLeavesTheSecondUnregistered) {
    // Someone else took the name first.
    WNDCLASSEXA taken = {};
    taken.cbSize = sizeof taken;
    taken.style = CS_GLOBALCLASS;
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = MONITOR_CLASS;
    ASSERT_TRUE(RegisterClassExA(&taken));
    ApplyDefaultPrefs();
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes();
    EnsureInitialised();
    // A failed registration still counts as initialised.
    EXPECT_EQ(frameworkInitialised, 1);
    EXPECT_TRUE(traces.Contains("Veltrix: failed to register monitor class"));
    EXPECT_FALSE(ClassRegistered(MONITOR_WINDOW_CLASS));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, "Failed to register monitor class");
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Veltrix DLL");
}

TEST_F(FrameworkResources, UnregisteringWhatIsGoneIsReported) {
    EnsureInitialised();
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes();
    // Removed behind the framework's back, so its own attempt on this class fails during the
    // close. The other class must still go, and the user sees one box, not one for each trace.
    UnregisterClassA(MONITOR_WINDOW_CLASS, frameworkInstance);
    CloseFramework();
    EXPECT_TRUE(traces.Contains("Veltrix: failed to unregister monitor window class"));
    EXPECT_TRUE(traces.Contains("Veltrix: error unregistering controls..."));
    EXPECT_FALSE(ClassRegistered(MONITOR_CLASS));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Veltrix");
}

}  // namespace
