// The General page of the real program's sheet (veltrix.scr /c), driven from another process as a user would: the
// delay box and its arrows, two sheets open at once, and changes that cannot be stored.
#include "framework/resources/resource_ids.h"
#include "support/agent_standins.h"
#include "support/config_sheet.h"
#include "support/listener_program.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD sheetWaitMs = 20000;
constexpr DWORD endWaitMs = 10000;

DWORD StoredNumber(const char* name) {
    return ReadRegistryNumber(screenSaversKey, name);
}

class ProgramSheet : public VeltrixTest {
protected:
    // Starts a configuration run of the program and waits for its sheet; the page it shows, or null.
    HWND OpenSheet(ChildProcess* run, ProcessOptions options = {}) {
        const std::string program = ProductProgram();
        options.timeoutMs = 60000;
        if (!run->Start(program, "\"" + program + "\" /c", options))
            return nullptr;
        HWND sheet = WaitForConfigSheet(run->ProcessId(), sheetWaitMs);
        if (!sheet)
            return nullptr;
        return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Replaces the delay text as text pasted over it does: the box takes more digits so than the keyboard gives it.
    static void PasteDelay(HWND page, const char* text) { SetWindowTextA(GetDlgItem(page, IDC_DELAY), text); }
    // Replaces the delay text by typing it, one key after another.
    static void TypeDelay(HWND page, const char* keys) {
        HWND edit = GetDlgItem(page, IDC_DELAY);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (const char* key = keys; *key; ++key) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*key), 1);
    }
    // One click on the upper (steps > 0) or lower arrow of the delay.
    static void ClickArrow(HWND page, int step) {
        HWND arrows = GetDlgItem(page, IDC_DELAY_ARROWS);
        RECT client = {};
        GetClientRect(arrows, &client);
        LPARAM where = MAKELPARAM(client.right / 2, step > 0 ? client.bottom / 4 : client.bottom * 3 / 4);
        SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageA(arrows, WM_LBUTTONUP, 0, where);
    }
    // One press of the up (steps > 0) or down arrow key in the delay box, which the arrows take as their own.
    static void PressArrowKey(HWND page, int step) {
        HWND edit = GetDlgItem(page, IDC_DELAY);
        const WPARAM key = step > 0 ? VK_UP : VK_DOWN;
        SendMessageA(edit, WM_KEYDOWN, key, 1);
        SendMessageA(edit, WM_KEYUP, key, 0xC0000001);
    }
    static std::string DelayText(HWND page) {
        char text[100] = "";
        SendMessageA(GetDlgItem(page, IDC_DELAY), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static void ChooseSensitivity(HWND page, int index) {
        HWND list = GetDlgItem(page, IDC_SENSITIVITY);
        SendMessageA(list, CB_SETCURSEL, index, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SENSITIVITY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    // Presses a button of the sheet and waits for the run to end (the program tells this thread's windows of OK);
    // the run's result.
    ProcessResult Press(ChildProcess* run, HWND page, int button) {
        PostMessageA(GetParent(page), PSM_PRESSBUTTON, button, 0);
        bool ended = PumpUntil([&] { return run->Finished(); }, endWaitMs);
        EXPECT_TRUE(ended) << "the sheet must end the run";
        if (!ended)
            run->Terminate();
        return run->Wait();
    }
};

struct ArrowCase {
    const char* label;
    DWORD unit;              // 0 seconds, 1 minutes
    const char* entered;     // pasted over the box's text
    std::vector<int> steps;  // +1 up, -1 down
    bool byKeys;             // the arrow keys in the box, else clicks on the arrows
    const char* shown;
    DWORD storedSeconds;
};

TEST_F(ProgramSheet, AfterTypingTheArrowsStepFromTheNumberInTheBox) {
    const ArrowCase cases[] = {
        {"minutes: beyond the arrows, then up twice", 1, "150", {1, 1}, false, "99", 99 * 60},
        {"seconds: the top, then up", 0, "99", {1}, false, "99", 99},
        {"seconds: a small number, then up twice", 0, "5", {1, 1}, false, "7", 7},
        {"seconds: beyond the arrows, then down", 0, "150", {-1}, false, "98", 98},
        {"seconds: no number, then up from the stored delay", 0, "x", {1}, false, "61", 61},
        {"seconds: beyond the arrows, then the down key", 0, "150", {-1}, true, "98", 98},
    };
    for (const ArrowCase& test : cases) {
        SCOPED_TRACE(test.label);
        SetRegistryDword(screenSaversKey, "Password Delay", test.unit ? 120 : 60);
        SetRegistryDword(screenSaversKey, "Password Delay Index", test.unit);
        ChildProcess run;
        HWND page = OpenSheet(&run);
        ASSERT_NE(page, nullptr);
        PasteDelay(page, test.entered);
        for (int step : test.steps) test.byKeys ? PressArrowKey(page, step) : ClickArrow(page, step);
        EXPECT_EQ(DelayText(page), test.shown);
        EXPECT_EQ(Press(&run, page, PSBTN_OK).exitCode, 1u);
        EXPECT_EQ(StoredNumber("Password Delay"), test.storedSeconds);
    }
}

// Two sheets at once: Cancel on the first puts back what it changed, but not over what the second stored since.
TEST_F(ProgramSheet, CancelLeavesWhatAnotherSheetStoredSince) {
    SetRegistryDword(screenSaversKey, "Password Delay", 60);
    ChildProcess first;
    HWND firstPage = OpenSheet(&first);
    ASSERT_NE(firstPage, nullptr);
    TypeDelay(firstPage, "30");
    ChooseSensitivity(firstPage, 2);
    ASSERT_EQ(StoredNumber("Password Delay"), 30u);
    ASSERT_EQ(StoredNumber("Mouse Threshold"), 400u);

    ChildProcess second;
    HWND secondPage = OpenSheet(&second);
    ASSERT_NE(secondPage, nullptr);
    TypeDelay(secondPage, "45");
    EXPECT_EQ(Press(&second, secondPage, PSBTN_OK).exitCode, 1u);
    ASSERT_EQ(StoredNumber("Password Delay"), 45u);

    EXPECT_EQ(Press(&first, firstPage, PSBTN_CANCEL).exitCode, 0u);
    EXPECT_EQ(StoredNumber("Password Delay"), 45u) << "the second sheet's delay stays";
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Threshold")) << "the first sheet's own change goes";
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Threshold Index"));
}

// A delay another program or an old setting stored beyond what the page offers is held to 99 minutes.
TEST_F(ProgramSheet, AStoredDelayBeyondThePagesIsHeldToNinetyNineMinutes) {
    struct Stored {
        const char* label;
        DWORD type;
        std::vector<BYTE> data;
    };
    const Stored cases[] = {
        {"all bits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"minus one as text", REG_SZ, {'-', '1', 0}},
        {"the largest number as text", REG_SZ, {'4', '2', '9', '4', '9', '6', '7', '2', '9', '5', 0}},
        {"a day", REG_DWORD, {0x80, 0x51, 0x01, 0x00}},
    };
    for (const Stored& test : cases) {
        SCOPED_TRACE(test.label);
        SetRegistryData(screenSaversKey, "Password Delay", test.type, test.data.data(),
                        static_cast<DWORD>(test.data.size()));
        ChildProcess run;
        HWND page = OpenSheet(&run);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(DelayText(page), "5940") << "in seconds";
        Press(&run, page, PSBTN_CANCEL);
    }
}

// What cannot be stored is not announced: neither the agent nor the other programs hear of it, on a change or on
// OK.
class ProgramSheetOverAReadOnlyKey : public ProgramSheet {
protected:
    // The agent's calls but the question whether it runs, which every opening of the page asks.
    std::vector<std::string> AgentToldOfChanges() {
        std::vector<std::string> told;
        for (const std::string& call : agents.TakeCalls()) {
            if (call.find("System_Agent_Detect") == std::string::npos)
                told.push_back(call);
        }
        return told;
    }

    AgentStandins agents;
    ListenerProgram listener;
};

TEST_F(ProgramSheetOverAReadOnlyKey, OkAfterAFailedWriteAnnouncesNothing) {
    ASSERT_TRUE(listener.Started());
    agents.Install("Brinzel.dll", 1);
    SetRegistryDword(screenSaversKey, "Password Delay", 60);
    ReadOnlyRegistryKey readOnly(screenSaversKey);
    ASSERT_TRUE(readOnly.Locked());
    ChildProcess run;
    HWND page = OpenSheet(&run);
    ASSERT_NE(page, nullptr);
    TypeDelay(page, "7");
    ProcessResult result = Press(&run, page, PSBTN_OK);
    EXPECT_EQ(result.exitCode, 2u) << "nothing was stored";
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, "Your screen saver settings could not be saved.");
    EXPECT_EQ(StoredNumber("Password Delay"), 60u);
    EXPECT_EQ(AgentToldOfChanges(), std::vector<std::string>());
    // The system's notice would have reached the listener before the run ended; time for a late one all the same.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(listener.Received(), "");
}

}  // namespace
