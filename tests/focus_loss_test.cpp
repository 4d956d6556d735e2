// A full-screen saver with a password that loses the focus: the user is asked once for one loss of focus.
#include <algorithm>
#include <string>

#include "framework/framework.h"
#include "framework/saver_state.h"
#include "support/saver_window_fixture.h"
#include "support/veltrix_test.h"

namespace {

constexpr char testsKey[] = "Software\\VeltrixTests";
constexpr DWORD waitMs = 15000;

// The password protocol of the framework: the saver answers SCRM_VERIFYPW itself, refusing and counting.
LONG verifyRequests = 0;
WNDPROC passedOn = nullptr;

LRESULT CALLBACK RefusingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_VERIFYPW) {
        ++verifyRequests;
        return 0;
    }
    return CallWindowProcA(passedOn, window, message, wParam, lParam);
}

struct FocusLossCase {
    const char* name;
    UINT messages[3];  // sent one after the other, as one loss of focus (or one with input) brings them
    WPARAM wParams[3];
};

void PrintTo(const FocusLossCase& c, std::ostream* out) {
    *out << c.name;
}

class OneFocusLoss : public SaverWindowTest, public ::testing::WithParamInterface<FocusLossCase> {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", 0);
        verifyRequests = 0;
    }
    void LoseFocus(HWND saver) {
        for (int i = 0; i < 3; ++i) SendMessageA(saver, GetParam().messages[i], GetParam().wParams[i], 0);
    }
};

TEST_P(OneFocusLoss, AsksForThePasswordOnceAndTheNextLossAsksAgain) {
    HWND saver = MakeFullScreen();
    passedOn = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(saver, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingSaverProc)));
    PumpFor(50);
    LoseFocus(saver);
    PumpFor(300);
    EXPECT_EQ(verifyRequests, 1);
    EXPECT_TRUE(IsWindow(saver)) << "a refused password keeps the saver";
    LoseFocus(saver);
    PumpFor(300);
    EXPECT_EQ(verifyRequests, 2) << "each loss of focus after a refusal asks again";
    EXPECT_TRUE(IsWindow(saver));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OneFocusLoss,
    ::testing::Values(
        FocusLossCase{"ActivationMessages", {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}, {WA_INACTIVE, FALSE, FALSE}},
        FocusLossCase{"DeactivationWithAKeyAndAClick", {WM_ACTIVATEAPP, WM_KEYDOWN, WM_LBUTTONDOWN}, {FALSE, 'A', 0}}),
    [](const ::testing::TestParamInfo<FocusLossCase>& info) { return std::string(info.param.name); });

}  // namespace
