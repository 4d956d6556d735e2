#include "framework/credit_flash.h"
#include "framework/framework_init.h"
#include "framework/prefs.h"
#include "support/picture.h"
#include "support/veltrix_test.h"

#include <string.h>

#include <vector>

namespace {

constexpr char saverClassName[] = "CreditFlashTestSaver";
// The colour of the stock LTGRAY_BRUSH, which the class is expected to have as its background.
// InkBounds is given it to tell text from box.
constexpr COLORREF flashBackground = RGB(192, 192, 192);
constexpr COLORREF creditInk = RGB(144, 32, 0);

// Covers the four messages that the click test posts. Other button messages, such as WM_RBUTTONUP,
// are not recorded.
bool IsButtonMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN ||
           message == WM_MBUTTONDOWN;
}

// Button messages that reached the test's saver window.
std::vector<UINT> saverButtons;

LRESULT CALLBACK TestSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsButtonMessage(message))
        saverButtons.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

// What a subclass of one flash window saw.
struct FlashWatch {
    WNDPROC original = nullptr;
    bool closed = false;
    bool destroyed = false;
    // These two are taken on either side of the flash's own WM_DESTROY handling: true and then
    // false means that this handling freed the data.
    bool dataBeforeDestroy = false;
    bool dataAfterDestroy = false;
    std::vector<UINT> buttons;
};
FlashWatch watch;

// Messages other than WM_DESTROY are noted if they matter and passed straight on. WM_DESTROY is
// bracketed by two looks at the flash's data. Both must happen in here, while the handle is still
// valid; once DestroyWindow has returned there is no window left to ask about.
LRESULT CALLBACK WatchingFlashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE)
        watch.closed = true;
    if (IsButtonMessage(message))
        watch.buttons.push_back(message);
    if (message != WM_DESTROY)
        return CallWindowProcA(watch.original, window, message, wParam, lParam);
    watch.dataBeforeDestroy = CreditFlashHoldsData(window);
    LRESULT result = CallWindowProcA(watch.original, window, message, wParam, lParam);
    watch.dataAfterDestroy = CreditFlashHoldsData(window);
    watch.destroyed = true;
    return result;
}

// Starts from a fresh record, so that nothing seen on an earlier flash counts for this one. The
// previous procedure must be kept, since WatchingFlashProc forwards to it. Casting the procedure
// to LONG needs pointers of 32 bits.
void Watch(HWND flash) {
    watch = FlashWatch();
    watch.original =
        reinterpret_cast<WNDPROC>(SetWindowLongA(flash, GWL_WNDPROC, reinterpret_cast<LONG>(WatchingFlashProc)));
}

// A positive height asks for a cell of that height, not a character height. The caller owns the
// font and has to delete it.
HFONT MakeFont(LONG height) {
    LOGFONTA description = {};
    description.lfHeight = height;
    description.lfWeight = 700;
    description.lfItalic = 1;
    description.lfPitchAndFamily = 0x22;
    return CreateFontIndirectA(&description);
}

// Measures the credit on the screen's device context, independently of the flash. The old font is
// selected back before the new one is deleted, because a font still selected into a device context
// must not be deleted.
SIZE CreditExtent(LONG fontHeight) {
    HFONT font = MakeFont(fontHeight);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, creditText, lstrlenA(creditText), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return extent;
}

// A null source window means screen coordinates, and the count of 2 maps the rectangle as its two
// corner points.
RECT RectInParent(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Owns the saver windows that its tests make. Destroying a saver takes its flash along, so the
// tests need not clean up flashes themselves.
class CreditFlash : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        WNDCLASSEXA saverClass = {};
        saverClass.cbSize = sizeof saverClass;
        saverClass.lpfnWndProc = TestSaverProc;
        saverClass.hInstance = GetModuleHandleA(nullptr);
        saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        saverClass.lpszClassName = saverClassName;
        // If the class is still registered from an earlier test this call fails, and the existing
        // class serves as well.
        RegisterClassExA(&saverClass);
    }
    void TearDown() override {
        // A test may have destroyed its saver already; DestroyWindow then merely fails.
        for (HWND saver : savers) DestroyWindow(saver);
        VeltrixTest::TearDown();
    }
    // A top-level window standing in for a full-screen saver window.
    HWND MakeSaverWindow() {
        HWND saver = CreateWindowExA(0, saverClassName, "saver", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 640,
                                     480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        savers.push_back(saver);
        return saver;
    }
    static HWND FlashOf(HWND saver) { return FindWindowExA(saver, nullptr, "ScrFlash", nullptr); }
    // Shows the credit over the saver window and watches the flash it made; none when no flash was made.
    static HWND ShowWatchedFlash(HWND saver) {
        // The watch begins after the flash has been made, so messages sent during its creation are
        // not recorded.
        ShowCreditFlash(saver);
        HWND flash = FlashOf(saver);
        if (flash)
            Watch(flash);
        return flash;
    }
    std::vector<HWND> savers;
};

TEST_F(CreditFlash, ChildAtTheTopLeftOfAClassRegisteredOnce) {
    HWND saver = MakeSaverWindow();
    ShowCreditFlash(saver);
    HWND flash = FlashOf(saver);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(GetParent(flash), saver);
    // The whole style word is compared, so a single bit more or less fails.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(flash, GWL_STYLE)), 0x52000000u);
    EXPECT_EQ(GetWindowLongA(flash, GWL_EXSTYLE), 0);
    char caption[20] = "";
    GetWindowTextA(flash, caption, sizeof caption);
    EXPECT_STREQ(caption, "ScrFlash");

    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(frameworkInstance, "ScrFlash", &info));
    EXPECT_EQ(info.style, 0u);
    EXPECT_EQ(info.lpfnWndProc, CreditFlashProc);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.cbWndExtra, 0);
    EXPECT_EQ(info.hIcon, nullptr);
    EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(info.hbrBackground, GetStockObject(LTGRAY_BRUSH));

    // A second full-screen window of the same process gets its own flash of the same class.
    HWND secondSaver = MakeSaverWindow();
    ShowCreditFlash(secondSaver);
    HWND secondFlash = FlashOf(secondSaver);
    ASSERT_NE(secondFlash, nullptr);
    EXPECT_NE(secondFlash, flash);
    // Equal atoms show that both windows are of one registered class, not of two with the same
    // name.
    EXPECT_EQ(GetClassLongA(secondFlash, GCW_ATOM), GetClassLongA(flash, GCW_ATOM));
    EXPECT_TRUE(IsWindow(flash));
}

TEST_F(CreditFlash, FitsTheTextWithASmallerFontForTheDebugWindow) {
    struct FontCase {
        INT32 debugWindow;
        LONG fontHeight;
    };
    const FontCase cases[] = {{0, 18}, {1, 7}};
    LONG widths[2] = {};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(cases[index].fontHeight);
        SaverPrefs* prefs = ScrGetPrefs();
        prefs->debugWindow = cases[index].debugWindow;
        // The preference has to be stored before the flash is shown, as the font is chosen for the
        // flash about to be made.
        ScrSetPrefs(prefs);
        HWND saver = MakeSaverWindow();
        ShowCreditFlash(saver);
        HWND flash = FlashOf(saver);
        ASSERT_NE(flash, nullptr);
        SIZE extent = CreditExtent(cases[index].fontHeight);
        // With an empty extent the size checks below would accept an empty box.
        ASSERT_GT(extent.cx, 0);
        RECT rect = RectInParent(flash);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        // A tenth wider than the text, rounded down: an extent of 205 gives 2255 / 10 = 225. The
        // height is twice the text's.
        EXPECT_EQ(rect.right - rect.left, extent.cx * 11 / 10);
        EXPECT_EQ(rect.bottom - rect.top, extent.cy * 20 / 10);
        widths[index] = rect.right - rect.left;
    }
    EXPECT_LT(widths[1], widths[0]);
    // The last case leaves the debug window switched on, so it is switched off again for what runs
    // next.
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugWindow = 0;
    ScrSetPrefs(prefs);
}

TEST_F(CreditFlash, PaintsTheCreditCentredInItsColour) {
    HWND saver = MakeSaverWindow();
    ShowCreditFlash(saver);
    HWND flash = FlashOf(saver);
    ASSERT_NE(flash, nullptr);
    // RDW_UPDATENOW has the flash painted before the call returns, so the copy below finds the
    // finished box.
    RedrawWindow(flash, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT rect;
    GetClientRect(flash, &rect);
    const int width = rect.right, height = rect.bottom;

    Picture shown(width, height);
    HDC flashDC = GetDC(flash);
    BitBlt(shown.dc(), 0, 0, width, height, flashDC, 0, 0, SRCCOPY);
    ReleaseDC(flash, flashDC);

    // The same text with its cell placed in the middle of the box, drawn here.
    Picture expected(width, height);
    HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    FillRect(expected.dc(), &rect, grey);
    HFONT font = MakeFont(18);
    HGDIOBJ oldFont = SelectObject(expected.dc(), font);
    SIZE extent = {};
    GetTextExtentPoint32A(expected.dc(), creditText, lstrlenA(creditText), &extent);
    SetBkMode(expected.dc(), TRANSPARENT);
    SetTextColor(expected.dc(), creditInk);
    // Half of the spare room goes on each side: a box 220 wide with text 200 wide starts it at 10.
    TextOutA(expected.dc(), (width - extent.cx) / 2, (height - extent.cy) / 2, creditText, lstrlenA(creditText));
    SelectObject(expected.dc(), oldFont);
    DeleteObject(font);

    EXPECT_EQ(shown.At(0, 0), flashBackground);
    EXPECT_EQ(shown.At(width - 1, height - 1), flashBackground);
    EXPECT_GT(shown.Count(creditInk), 0);
    RECT shownInk = shown.InkBounds(flashBackground);
    RECT expectedInk = expected.InkBounds(flashBackground);
    // One pixel of tolerance allows for an odd amount of spare room, where the halves can be
    // rounded either way.
    EXPECT_NEAR(shownInk.left, expectedInk.left, 1);
    EXPECT_NEAR(shownInk.right, expectedInk.right, 1);
    EXPECT_NEAR(shownInk.top, expectedInk.top, 1);
    EXPECT_NEAR(shownInk.bottom, expectedInk.bottom, 1);
}

// A saver busy setting up its display does not let the flash paint; the flash's time starts when it is first seen.
TEST_F(CreditFlash, CountsItsTimeFromItsFirstPaint) {
    HWND saver = MakeSaverWindow();
    ShowCreditFlash(saver);
    HWND flash = FlashOf(saver);
    ASSERT_NE(flash, nullptr);
    // Sleep dispatches no messages, so neither a queued paint nor a timer is handled meanwhile.
    Sleep(2000);
    RedrawWindow(flash, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The condition is never met, so this pumps for the full second. About three seconds have then
    // passed since the flash was made, but one since the forced paint.
    PumpUntil([] { return false; }, 1000);
    EXPECT_TRUE(IsWindow(flash)) << "closed less than its time after it was first drawn";
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(flash); }, 20000));
}

// The two ways a flash ends: each frees its data on the way out, only its own timer closes it first.
struct FlashEnd {
    const char* name;
    void (*end)(HWND saver, HWND flash);  // ends the flash, checking what it sees on the way
    bool closed;                          // the flash was sent WM_CLOSE
    void (*after)(HWND saver);            // what is checked once it has gone
};

void PrintTo(const FlashEnd& test, std::ostream* out) {
    *out << test.name;
}

void WaitForTheTimer(HWND, HWND flash) {
    PumpQueuedMessages();
    EXPECT_TRUE(IsWindow(flash));
    EXPECT_TRUE(CreditFlashHoldsData(flash));

    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(flash); }, 20000));
}

void SaverStays(HWND saver) {
    EXPECT_TRUE(IsWindow(saver));
}

// DestroyWindow destroys the children before it returns, so the flash must be gone without any
// pumping.
void DestroyTheSaver(HWND saver, HWND flash) {
    DestroyWindow(saver);
    EXPECT_FALSE(IsWindow(flash));
}

void NothingArrivesLater(HWND) {
    // Its timer went with it: nothing arrives for it later.
    PumpMessagesUntil([] { return false; }, 200);
}

class CreditFlashEnd : public CreditFlash, public ::testing::WithParamInterface<FlashEnd> {};

// Runs one way of ending, then reads the watch, which still holds what the subclass saw although
// the window no longer exists.
TEST_P(CreditFlashEnd, GoesAndFreesItsData) {
    HWND saver = MakeSaverWindow();
    HWND flash = ShowWatchedFlash(saver);
    ASSERT_NE(flash, nullptr);
    GetParam().end(saver, flash);
    EXPECT_EQ(watch.closed, GetParam().closed);
    EXPECT_TRUE(watch.destroyed);
    EXPECT_TRUE(watch.dataBeforeDestroy);
    EXPECT_FALSE(watch.dataAfterDestroy);
    GetParam().after(saver);
}

INSTANTIATE_TEST_SUITE_P(Ends, CreditFlashEnd,
                         ::testing::Values(FlashEnd{"ClosesItselfOnItsTimer", WaitForTheTimer, true, SaverStays},
                                           FlashEnd{"GoesWithItsSaverWindow", DestroyTheSaver, false,
                                                    NothingArrivesLater}),
                         [](const ::testing::TestParamInfo<FlashEnd>& info) { return std::string(info.param.name); });

TEST_F(CreditFlash, ClicksOnTheBoxGoToItNotToTheSaver) {
    HWND saver = MakeSaverWindow();
    HWND flash = ShowWatchedFlash(saver);
    ASSERT_NE(flash, nullptr);
    // The list is global and may hold clicks from an earlier test.
    saverButtons.clear();
    RECT rect = RectInParent(flash);
    POINT inSaver = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Where the system sends a click: the child under the point, if it answers the hit test as its client area.
    EXPECT_EQ(ChildWindowFromPointEx(saver, inSaver, CWP_SKIPINVISIBLE), flash);
    POINT onScreen = inSaver;
    // WM_NCHITTEST carries screen coordinates, whereas the button messages below carry the flash's
    // client coordinates; hence the two conversions of one point.
    ClientToScreen(saver, &onScreen);
    EXPECT_EQ(SendMessageA(flash, WM_NCHITTEST, 0, MAKELPARAM(onScreen.x, onScreen.y)), HTCLIENT);

    POINT inFlash = inSaver;
    MapWindowPoints(saver, flash, &inFlash, 1);
    // Posted directly to the flash, so a button message in the saver's list could only have been
    // passed on.
    for (UINT button : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
        PostMessageA(flash, button, 0, MAKELPARAM(inFlash.x, inFlash.y));
    PumpMessages();
    EXPECT_EQ(watch.buttons.size(), 4u);
    EXPECT_TRUE(saverButtons.empty());
    EXPECT_TRUE(IsWindow(flash));
    EXPECT_TRUE(IsWindow(saver));
}

}  // namespace
