// A saver linked without the framework's resources, started as the system starts one: whatever its mode, it is
// told once, at the start, that they are missing and where they come from, and the run goes on to its end.
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <string>

namespace {

constexpr char missingResourcesText[] =
    "You _MUST_ include the Veltrix resources (framework/resources/framework.rc, which veltrix_add_saver links into "
    "the saver)";

std::string BareSaver() {
    return TestSaverPath("bare_saver.scr");
}

std::string Quoted(const std::string& program) {
    return "\"" + program + "\"";
}

struct ModeCase {
    const char* name;
    const char* argument;
    bool closeTheSaverWindow;  // the full-screen saver runs until it is closed
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingResources : public VeltrixTest, public ::testing::WithParamInterface<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, MissingResources,
                         ::testing::Values(ModeCase{"full screen", " /s", true},
                                           ModeCase{"preview of no window", " /p 0", false},
                                           ModeCase{"configuration", " /c", false},
                                           ModeCase{"password change", " /a", false},
                                           ModeCase{"unknown mode", " /x", false}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             std::string name = info.param.name;
                             for (char& letter : name) {
                                 if (letter == ' ')
                                     letter = '_';
                             }
                             return name;
                         });

TEST_P(MissingResources, AreToldOnceAtTheStartOfEveryMode) {
    const ModeCase& c = GetParam();
    ChildProcess child;
    ASSERT_TRUE(child.Start(BareSaver(), Quoted(BareSaver()) + c.argument));
    if (c.closeTheSaverWindow) {
        HWND saver = child.WaitForWindow("DummyScreenSaverClass", "SaverWindow", 15000);
        EXPECT_NE(saver, nullptr) << "the run goes on after the box";
        if (saver)
            PostMessageA(saver, WM_CLOSE, 0, 0);
    }
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, missingResourcesText);
    EXPECT_EQ(result.boxes[0].caption, "Veltrix");
    EXPECT_EQ(result.boxes[0].owner, nullptr);
}

}  // namespace
