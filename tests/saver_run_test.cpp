// The real program running full screen, dismissed as a user would dismiss it.
#include "support/process_runner.h"
#include "support/veltrix_test.h"

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD settleMs = 700;

void PressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void ClickLeft() {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1] = inputs[0];
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

struct DisplayMode {
    DWORD width, height, bitsPerPixel;
    bool SameSize(const DisplayMode& other) const { return width == other.width && height == other.height; }
    bool operator==(const DisplayMode& other) const {
        return width == other.width && height == other.height && bitsPerPixel == other.bitsPerPixel;
    }
};

DisplayMode CurrentDisplayMode() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

class RunningSaver : public VeltrixTest {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-provider-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
        SettleCursorAt(300, 300);
    }
    void TearDown() override {
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }

    // Starts the program full screen and waits until its window is up and settled.
    HWND StartSaver(const std::string& program) {
        ProcessOptions options;
        options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
        options.timeoutMs = 60000;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" /s", options));
        HWND saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
        Sleep(settleMs);
        return saver;
    }
    bool EndsWithin(DWORD milliseconds) {
        DWORD start = GetTickCount();
        while (!child.Finished()) {
            if (GetTickCount() - start > milliseconds)
                return false;
            Sleep(10);
        }
        return true;
    }
    // The saver ended by itself with the run's code, and every timer thread ended before the process did.
    void ExpectCleanEnd() {
        bool ended = EndsWithin(15000);
        if (!ended)
            child.Terminate();
        ProcessResult result = child.Wait();
        EXPECT_TRUE(ended) << "the saver must end by itself";
        PrintTracesIfFailed(result);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_TRUE(result.Traced("Thread coming to an end. Deleting threaddata"));
        EXPECT_FALSE(result.Traced("Not all threads have terminated!"));
        EXPECT_TRUE(result.boxes.empty());
    }

    void PrintTracesIfFailed(const ProcessResult& result) {
        if (!HasFailure())
            return;
        for (const std::string& text : result.TraceTexts()) printf("saver trace: %s\n", text.c_str());
    }

    ChildProcess child;
    std::string logPath;
};

TEST_F(RunningSaver, KeyPressCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
}

TEST_F(RunningSaver, ClickCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    ClickLeft();
    ExpectCleanEnd();
}

TEST_F(RunningSaver, DeactivationCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    // While the saver sets up its display it passes deactivations by, as the mode change brings them: deactivate
    // it once it draws.
    ASSERT_TRUE(PumpUntil([] { return CurrentDisplayMode().SameSize({640, 480, 16}); }, 20000));
    Sleep(1500);
    HWND other = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ExpectCleanEnd();
    DestroyWindow(other);
}

TEST_F(RunningSaver, MovementOfExactlyTheThresholdStaysOneMoreCloses) {
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 40);
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    SetCursorPos(340, 260);
    Sleep(300);
    SetCursorPos(260, 340);
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "a movement of exactly the threshold must not close";
    SetCursorPos(341, 300);
    ExpectCleanEnd();
}

TEST_F(RunningSaver, FullScreenRunsAt640x480x16AndRestoresTheDisplay) {
    DisplayMode before = CurrentDisplayMode();
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    const DisplayMode saverMode = {640, 480, 16};
    // Another process sees the desktop's new size; Wine keeps the colour depth of the X screen for everyone but
    // the saver, whose 16 bits per pixel the framework's own tests check inside the process.
    EXPECT_TRUE(PumpUntil([&] { return CurrentDisplayMode().SameSize(saverMode); }, 15000));
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "setting up the display must not close the saver";
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_TRUE(PumpUntil([&] { return CurrentDisplayMode() == before; }, 10000));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<int>(before.width));
}

class PasswordOnClose : public RunningSaver {
protected:
    std::string StagedWithProvider() {
        return StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "provider");
    }
    void RequirePassword(DWORD delaySeconds) {
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", delaySeconds);
    }
    int ProviderCalls() {
        std::string log = ReadTextFile(logPath);
        int calls = 0;
        for (size_t at = log.find("VerifyScreenSavePwd"); at != std::string::npos;
             at = log.find("VerifyScreenSavePwd", at + 1)) {
            ++calls;
        }
        return calls;
    }
};

TEST_F(PasswordOnClose, RefusingProviderKeepsTheSaverAcceptingOneLetsItClose) {
    RequirePassword(0);
    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
    HWND saver = StartSaver(StagedWithProvider());
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ASSERT_TRUE(PumpUntil([&] { return ProviderCalls() >= 1; }, 10000));
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "a refused password must keep the saver running";
    EXPECT_EQ(ProviderCalls(), 1);
    std::string log = ReadTextFile(logPath);
    EXPECT_NE(log.find("window=" + std::to_string(reinterpret_cast<UINT_PTR>(saver))), std::string::npos) << log;
    // The display count went up by one for the call (it starts at 0: the saver hides the pointer by SetCursor).
    EXPECT_NE(log.find("cursor=1"), std::string::npos) << "the pointer is shown for the provider: " << log;

    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 1);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_EQ(ProviderCalls(), 2);
}

TEST_F(PasswordOnClose, WithinTheDelayNoProviderIsAsked) {
    RequirePassword(60);
    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
    HWND saver = StartSaver(StagedWithProvider());
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_EQ(ProviderCalls(), 0);
}

TEST_F(PasswordOnClose, MissingProviderLetsTheSaverClose) {
    RequirePassword(0);
    HWND saver = StartSaver(StageProgram(ProductProgram(), {}, "noprovider"));
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
}

TEST_F(PasswordOnClose, PasswordSwitchOffMeansNoProvider) {
    SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 0);
    SetRegistryDword(screenSaversKey, "Password Delay", 0);
    HWND saver = StartSaver(StagedWithProvider());
    ASSERT_NE(saver, nullptr);
    ClickLeft();
    ExpectCleanEnd();
    EXPECT_EQ(ProviderCalls(), 0);
}

}  // namespace
