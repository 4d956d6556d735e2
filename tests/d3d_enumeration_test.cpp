// Driver, device and mode enumeration: the filters of the callbacks, the selection passes on lists built here,
// and the enumeration of the drivers Wine really reports.
#include "app/d3d/enumeration.h"

#include "app/d3d/direct_draw.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the module state back to empty around every test.
class EnumerationStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModuleState(); }
    void TearDown() override { ResetModuleState(); }

    // The enumeration code keeps its list, its choice and its flags in globals, so one test would
    // see what another left. Hand-built lists are local to a test body and are gone when TearDown
    // runs; currentDriver may still point into one, so it is nulled here.
    static void ResetModuleState() {
        FreeDriverList();
        currentDriver = nullptr;
        referenceSeen = false;
        anyDeviceSeen = false;
        // Only cleared, with no Release: whoever put an object here keeps the reference and gives
        // it up, as DeviceCallbackTest does in its TearDown.
        enumeratedDirectDraw = nullptr;
        enumeratedDirect3D = nullptr;
    }
};

DDSURFACEDESC2 ModeDesc(DWORD width, DWORD height, DWORD bitDepth) {
    // Fields not set below stay zero, so the memcmp over the whole structure in the mode filter
    // test compares defined values.
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = bitDepth;
    return desc;
}

// For devices that ModeCallback filled outside a driver list, where FreeDriverList does not reach
// their modes. A device without modes is fine: the loop does not run.
void FreeModesOf(DeviceInfo& device) {
    while (ModeInfo* mode = device.modes) {
        // The head moves on before the delete, since mode->next cannot be read afterwards.
        device.modes = mode->next;
        delete mode;
    }
    // The default mode is one of the nodes just deleted, not a copy, so the pointer must go with
    // them.
    device.defaultMode = nullptr;
}

size_t CountModes(const DeviceInfo& device) {
    size_t count = 0;
    for (const ModeInfo* mode = device.modes; mode; mode = mode->next) ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------------------------
// Mode callback

struct ModeFilterCase {
    // Becomes the last part of the gtest name, so it has to be unique in the table and made of
    // letters and digits.
    const char* label;
    DWORD bitDepth;
    DWORD renderDepths;  // the device's dwDeviceRenderBitDepth
    bool accepted;
};

class ModeFilterTest : public ::testing::TestWithParam<ModeFilterCase> {};

TEST_P(ModeFilterTest, KeepsOnlyDepthsTheDeviceRendersInto) {
    const ModeFilterCase& filterCase = GetParam();
    DeviceInfo device = {};
    device.desc.dwDeviceRenderBitDepth = filterCase.renderDepths;
    DDSURFACEDESC2 mode = ModeDesc(800, 600, filterCase.bitDepth);

    // The answer is the same for a mode that is kept and one that is refused: a refusal skips the
    // mode and lets DirectDraw go on with the next.
    EXPECT_EQ(DDENUMRET_OK, ModeCallback(&mode, &device));

    if (filterCase.accepted) {
        ASSERT_NE(nullptr, device.modes);
        // The callback keeps a full copy of the description, not just the size and depth it
        // filters by.
        EXPECT_EQ(0, memcmp(&mode, &device.modes->desc, sizeof mode));
        EXPECT_EQ("800 x 600 x " + std::to_string(filterCase.bitDepth), device.modes->text);
        // A single accepted mode is the default too, although 800 x 600 is not the preferred size.
        EXPECT_EQ(device.modes, device.defaultMode);
    } else {
        EXPECT_EQ(nullptr, device.modes);
        EXPECT_EQ(nullptr, device.defaultMode);
    }
    FreeModesOf(device);
}

// Used to show that 8 bits are refused by the depth itself, even for a device that claims to
// render into it.
constexpr DWORD ALL_RENDER_DEPTHS = DDBD_8 | DDBD_16 | DDBD_24 | DDBD_32;

// Depths 16, 24 and 32 need their own flag, and the flags of other depths do not help. Depth 8 is
// refused with every flag set. Depths with no rule of their own pass: 15 and 4 are kept with no
// flag at all, and 15 also with an unrelated one.
INSTANTIATE_TEST_SUITE_P(Depths, ModeFilterTest,
                         ::testing::Values(ModeFilterCase{"Depth32WithFlag", 32, DDBD_32, true},
                                           ModeFilterCase{"Depth32WithoutFlag", 32, DDBD_16 | DDBD_24, false},
                                           ModeFilterCase{"Depth24WithFlag", 24, DDBD_24, true},
                                           ModeFilterCase{"Depth24WithoutFlag", 24, DDBD_16 | DDBD_32, false},
                                           ModeFilterCase{"Depth16WithFlag", 16, DDBD_16, true},
                                           ModeFilterCase{"Depth16WithoutFlag", 16, DDBD_24 | DDBD_32, false},
                                           ModeFilterCase{"Depth8EvenWithEveryFlag", 8, ALL_RENDER_DEPTHS, false},
                                           ModeFilterCase{"Depth15WithoutAnyFlag", 15, 0, true},
                                           ModeFilterCase{"Depth15WithOtherFlags", 15, DDBD_32, true},
                                           ModeFilterCase{"Depth4WithoutAnyFlag", 4, 0, true}),
                         [](const ::testing::TestParamInfo<ModeFilterCase>& info) {
                             return std::string(info.param.label);
                         });

// Either pointer missing gives DDENUMRET_CANCEL, in contrast to a refused mode, and nothing is
// added to the device.
TEST(ModeCallbackTest, MissingArgumentsStopTheEnumeration) {
    DeviceInfo device = {};
    DDSURFACEDESC2 mode = ModeDesc(640, 480, 16);
    EXPECT_EQ(DDENUMRET_CANCEL, ModeCallback(nullptr, &device));
    EXPECT_EQ(DDENUMRET_CANCEL, ModeCallback(&mode, nullptr));
    EXPECT_EQ(nullptr, device.modes);
}

// By position 800 x 600 x 16 would be the default, and 640 x 480 x 32 has the right size but the
// wrong depth. Only the third mode fits in all three numbers and takes the place of the first.
TEST(ModeCallbackTest, DefaultModeIs640x480x16EvenWhenListedThird) {
    DeviceInfo device = {};
    // Both depths used below are allowed, so all four modes are kept and their positions in the
    // list match the array.
    device.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    DDSURFACEDESC2 modes[] = {ModeDesc(800, 600, 16), ModeDesc(640, 480, 32), ModeDesc(640, 480, 16),
                              ModeDesc(1024, 768, 16)};
    for (DDSURFACEDESC2& mode : modes) ASSERT_EQ(DDENUMRET_OK, ModeCallback(&mode, &device));

    ASSERT_EQ(4u, CountModes(device));
    const ModeInfo* third = device.modes->next->next;
    EXPECT_EQ(third, device.defaultMode);
    EXPECT_STREQ("640 x 480 x 16", device.defaultMode->text);
    // The list keeps the order reported.
    EXPECT_STREQ("800 x 600 x 16", device.modes->text);
    EXPECT_STREQ("1024 x 768 x 16", third->next->text);
    FreeModesOf(device);
}

// The 8-bit mode is refused, so it cannot be the default although it is reported first. Of the two
// that are left, 1024 x 768 x 32 comes first and stays the default, because 640 x 480 x 32 has the
// preferred size but not the preferred depth.
TEST(ModeCallbackTest, DefaultModeIsTheFirstWithout640x480x16) {
    DeviceInfo device = {};
    device.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    DDSURFACEDESC2 modes[] = {ModeDesc(640, 480, 8), ModeDesc(1024, 768, 32), ModeDesc(640, 480, 32)};
    for (DDSURFACEDESC2& mode : modes) ASSERT_EQ(DDENUMRET_OK, ModeCallback(&mode, &device));

    ASSERT_EQ(2u, CountModes(device));
    EXPECT_EQ(device.modes, device.defaultMode);
    EXPECT_STREQ("1024 x 768 x 32", device.defaultMode->text);
    FreeModesOf(device);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection passes on lists built by hand

enum class DeviceKind { Hal, Rgb, Reference, Other };

// The kind only picks the GUID. Hardware and desktop match are set apart from it, so a recipe can
// describe a software device with an unfamiliar GUID.
struct DeviceRecipe {
    DeviceKind kind;
    bool hardware;
    bool desktopMatch;
};

struct DriverRecipe {
    bool secondary;        // has a GUID
    bool rendersWindowed;  // DDCAPS2_CANRENDERWINDOWED in halCaps.dwCaps2
    std::vector<DeviceRecipe> devices;
};

// Other yields a GUID that equals none of the three Direct3D ones, so a pass that excludes RGB and
// reference devices by GUID does not exclude it.
GUID GuidOf(DeviceKind kind) {
    static const GUID otherDevice = {0x5a1e0001, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
    switch (kind) {
        case DeviceKind::Hal:
            return IID_IDirect3DHALDevice;
        case DeviceKind::Rgb:
            return IID_IDirect3DRGBDevice;
        case DeviceKind::Reference:
            return IID_IDirect3DRefDevice;
        case DeviceKind::Other:
            break;
    }
    return otherDevice;
}

// A driver list built from recipes; owns its records.
class HandBuiltList {
public:
    // Links the records in recipe order. Each link variable points at the slot that the next
    // record goes into, first the head and then the next field of the record just added, so the
    // first element needs no special case.
    explicit HandBuiltList(const std::vector<DriverRecipe>& recipes) {
        DriverInfo** driverLink = &head_;
        for (const DriverRecipe& driverRecipe : recipes) {
            // Each record has its own heap allocation, so its address holds while the vector
            // grows. The list links and guidRef depend on that.
            drivers_.push_back(std::make_unique<DriverInfo>());
            DriverInfo* driver = drivers_.back().get();
            if (driverRecipe.secondary) {
                // The size already counts this driver, because push_back ran first: the first
                // driver's GUID starts with 0x5a1e0101, the second's with 0x5a1e0102. No two
                // drivers of a list share one.
                driver->guid = {
                    0x5a1e0100u + static_cast<unsigned long>(drivers_.size()), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
                // Points into the record itself, as the enumerated drivers do. A recipe without a
                // GUID leaves guidRef unset, which is how a primary display driver is told apart.
                driver->guidRef = &driver->guid;
            }
            if (driverRecipe.rendersWindowed)
                driver->halCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
            DeviceInfo** deviceLink = &driver->devices;
            for (const DeviceRecipe& deviceRecipe : driverRecipe.devices) {
                devices_.push_back(std::make_unique<DeviceInfo>());
                DeviceInfo* device = devices_.back().get();
                device->guid = GuidOf(deviceRecipe.kind);
                device->guidRef = &device->guid;
                device->isHardware = deviceRecipe.hardware ? 1 : 0;
                device->desktopMatch = deviceRecipe.desktopMatch ? 1 : 0;
                device->windowed = -1;  // shows whether the selection wrote it
                *deviceLink = device;
                // The next device of this driver is hung here; the link starts afresh at
                // driver->devices for each driver.
                deviceLink = &device->next;
            }
            *driverLink = driver;
            driverLink = &driver->next;
        }
    }

    DriverInfo* head() const { return head_; }
    // An index past the end throws through at(), whereas device() below gives null for a device
    // index past the end of its chain.
    DriverInfo* driver(size_t index) const { return drivers_.at(index).get(); }
    DeviceInfo* device(size_t driverIndex, size_t deviceIndex) const {
        DeviceInfo* device = driver(driverIndex)->devices;
        // Walks the links because devices_ holds the devices of all drivers in one row, so a
        // position there is not an index within a driver.
        for (size_t i = 0; i < deviceIndex && device; ++i) device = device->next;
        return device;
    }

private:
    DriverInfo* head_ = nullptr;
    // These two vectors own the records; the pointers in the list only refer to them. The
    // selection code may change the records but must not free them.
    std::vector<std::unique_ptr<DriverInfo>> drivers_;
    std::vector<std::unique_ptr<DeviceInfo>> devices_;
};

// The fields are kind, hardware and desktop match, in that order. Every RGB and reference recipe
// is software, and only the two NOT_MATCHING ones lack the desktop depth.
constexpr DeviceRecipe HAL_MATCHING = {DeviceKind::Hal, true, true};
constexpr DeviceRecipe HAL_NOT_MATCHING = {DeviceKind::Hal, true, false};
constexpr DeviceRecipe RGB_MATCHING = {DeviceKind::Rgb, false, true};
constexpr DeviceRecipe RGB_NOT_MATCHING = {DeviceKind::Rgb, false, false};
constexpr DeviceRecipe REF_MATCHING = {DeviceKind::Reference, false, true};
constexpr DeviceRecipe OTHER_HARDWARE = {DeviceKind::Other, true, true};
constexpr DeviceRecipe OTHER_SOFTWARE = {DeviceKind::Other, false, true};

constexpr int NOTHING = -1;

// In the table below the numbers after the drivers are request, result, driver index, device index
// and windowed flag. For example 0, 0, 1, 0, 1 means: the default request succeeds, picks device 0
// of driver 1 and marks it windowed.
struct SelectionCase {
    const char* label;
    std::vector<DriverRecipe> drivers;
    int request;
    HRESULT expectedResult;
    int driverIndex;  // NOTHING when the selection must stay as it was
    // Not looked at when driverIndex is NOTHING; the same goes for windowed.
    int deviceIndex;
    int windowed;  // what the chosen device's windowed flag must be (-1: untouched)
};

class SelectionPassTest : public EnumerationStateTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionPassTest, ChoosesTheFirstDeviceOfTheFirstPassThatHasOne) {
    const SelectionCase& selectionCase = GetParam();
    HandBuiltList list(selectionCase.drivers);
    // Makes a failing default request report ENUM_E_NOMATCH. With the flag false the same empty
    // list would give ENUM_E_NODEVICES, as NoMatchTest shows.
    anyDeviceSeen = true;
    // A selection that was made before, to see that a failing request leaves it alone.
    DriverInfo previousDriver = {};
    DeviceInfo previousDevice = {};
    // The choice has two parts, the current driver and that driver's currentDevice, so both are
    // set up and both are checked after the request.
    previousDriver.currentDevice = &previousDevice;
    currentDriver = &previousDriver;

    EXPECT_EQ(selectionCase.expectedResult, SelectDeviceFrom(selectionCase.request, list.head()));

    DriverInfo* selectedDriver = nullptr;
    DeviceInfo* selectedDevice = nullptr;
    // Succeeds in the failing cases too, because the earlier choice is still in place.
    ASSERT_EQ(0, GetSelection(&selectedDriver, &selectedDevice));
    if (selectionCase.driverIndex == NOTHING) {
        EXPECT_EQ(&previousDriver, selectedDriver);
        EXPECT_EQ(&previousDevice, selectedDevice);
    } else {
        EXPECT_EQ(list.driver(selectionCase.driverIndex), selectedDriver);
        ASSERT_EQ(list.device(selectionCase.driverIndex, selectionCase.deviceIndex), selectedDevice);
        // The builder set the flag to -1 on every device. A 0 or 1 here was written by the
        // selection, and -1 shows that the request left the flag alone.
        EXPECT_EQ(selectionCase.windowed, selectedDevice->windowed);
    }
}

const DriverRecipe PRIMARY_SOFTWARE_ONLY_WINDOWED = {false, true, {RGB_MATCHING}};
const DriverRecipe SECONDARY_HARDWARE_NOT_WINDOWED = {true, false, {HAL_MATCHING}};

// The default request makes four passes over the whole list: hardware that matches the desktop on
// a driver able to render windowed, then software under the same conditions, then any hardware,
// then any software. The first two set windowed to 1, the last two to 0. SELECT_NOWINDOWED makes
// just the last two. SELECT_FIRSTDRIVER looks at the first driver alone, takes its first device
// that is neither RGB nor reference, and leaves windowed untouched.
INSTANTIATE_TEST_SUITE_P(
    Lists, SelectionPassTest,
    ::testing::Values(
        SelectionCase{
            "HardwareRenderingIntoWindowComesFirst", {{false, true, {RGB_MATCHING, HAL_MATCHING}}}, 0, 0, 0, 1, 1},
        SelectionCase{"WindowedSoftwareBeatsHardwareWhoseDriverCannotRenderWindowed",
                      {SECONDARY_HARDWARE_NOT_WINDOWED, PRIMARY_SOFTWARE_ONLY_WINDOWED},
                      0,
                      0,
                      1,
                      0,
                      1},
        SelectionCase{"SoftwareMatchingTheDesktopBeatsHardwareThatDoesNot",
                      {{false, true, {HAL_NOT_MATCHING, RGB_MATCHING}}},
                      0,
                      0,
                      0,
                      1,
                      1},
        SelectionCase{"NoWindowedRequestTakesFirstHardwareInListOrder",
                      {PRIMARY_SOFTWARE_ONLY_WINDOWED, SECONDARY_HARDWARE_NOT_WINDOWED},
                      SELECT_NOWINDOWED,
                      0,
                      1,
                      0,
                      0},
        SelectionCase{"NoWindowedRequestFallsBackToFirstSoftware",
                      {{false, true, {RGB_NOT_MATCHING, REF_MATCHING}}},
                      SELECT_NOWINDOWED,
                      0,
                      0,
                      0,
                      0},
        SelectionCase{"DefaultRequestFallsBackToAnyHardware",
                      {{false, false, {RGB_MATCHING}}, {true, false, {HAL_NOT_MATCHING}}},
                      0,
                      0,
                      1,
                      0,
                      0},
        SelectionCase{"DefaultRequestFallsBackToAnySoftware", {{false, false, {RGB_MATCHING}}}, 0, 0, 0, 0, 0},
        SelectionCase{"FirstDriverRequestPassesOverRgbAndReference",
                      {{false, true, {RGB_MATCHING, REF_MATCHING, HAL_MATCHING}}},
                      SELECT_FIRSTDRIVER,
                      0,
                      0,
                      2,
                      -1},
        SelectionCase{"FirstDriverRequestTakesAnUnknownSoftwareDevice",
                      {{false, true, {RGB_MATCHING, OTHER_SOFTWARE}}},
                      SELECT_FIRSTDRIVER,
                      0,
                      0,
                      1,
                      -1},
        SelectionCase{"FirstDriverOfferingOnlyRgbAndReferenceKeepsTheChoice",
                      {{false, true, {RGB_MATCHING, REF_MATCHING}}, {true, true, {OTHER_HARDWARE}}},
                      SELECT_FIRSTDRIVER,
                      ENUM_E_NOREQUESTED,
                      NOTHING,
                      0,
                      0},
        SelectionCase{
            "FirstDriverRequestOnEmptyListKeepsTheChoice", {}, SELECT_FIRSTDRIVER, ENUM_E_NOREQUESTED, NOTHING, 0, 0},
        SelectionCase{"FailingDefaultRequestKeepsTheChoice", {}, 0, ENUM_E_NOMATCH, NOTHING, 0, 0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.label); });

// Whatever drivers come after a list's first ones, a choice those first ones settle is the choice on the whole
// list: the set-up stops listing drivers there.
TEST_P(SelectionPassTest, ASettledChoiceIsTheChoiceOnTheWholeList) {
    const SelectionCase& selectionCase = GetParam();
    HandBuiltList list(selectionCase.drivers);
    anyDeviceSeen = true;
    // The request of the case is ignored: each list is tried with all three, so lists written for
    // one request test the others too.
    for (int request : {0, SELECT_NOWINDOWED, SELECT_FIRSTDRIVER}) {
        // With no earlier choice, a request that fails leaves null here and not the result of the
        // round before.
        currentDriver = nullptr;
        const HRESULT wholeResult = SelectDeviceFrom(request, list.head());
        DriverInfo* wholeDriver = currentDriver;
        // Taken now, because the shorter runs below select on the same records and can change
        // currentDevice.
        DeviceInfo* wholeDevice = currentDriver ? currentDriver->currentDevice : nullptr;
        // Starts with one driver; an empty list gives no rounds at all.
        for (size_t length = 1; length <= selectionCase.drivers.size(); ++length) {
            DriverInfo* last = list.driver(length - 1);
            DriverInfo* rest = last->next;
            // Cuts the list after this driver for a moment, so that both calls below see only the
            // first drivers.
            last->next = nullptr;
            const bool settled = ChoiceIsSettled(request, list.head());
            currentDriver = nullptr;
            const HRESULT prefixResult = SelectDeviceFrom(request, list.head());
            // Put back before any assertion can leave the test, and before the next round, which
            // needs the following driver linked again.
            last->next = rest;
            // An unsettled choice promises nothing, so there is nothing to compare. With
            // SELECT_NOWINDOWED and a software-only driver ahead of one with hardware, the first
            // driver alone is unsettled, and its software device is not the choice on the whole
            // list.
            if (!settled)
                continue;
            SCOPED_TRACE("request " + std::to_string(request) + ", first " + std::to_string(length) + " drivers");
            // Settled also means that something was found: a request that fails on the first
            // drivers must not count as settled.
            EXPECT_EQ(0, prefixResult);
            EXPECT_EQ(wholeResult, prefixResult);
            ASSERT_EQ(wholeDriver, currentDriver);
            EXPECT_EQ(wholeDevice, currentDriver->currentDevice);
        }
    }
}

struct SettledCase {
    const char* label;
    std::vector<DriverRecipe> drivers;
    int request;
    bool settled;
};

class SettledChoiceTest : public EnumerationStateTest, public ::testing::WithParamInterface<SettledCase> {};

// Nothing is selected beforehand: the answer comes from the request and the list alone, with no
// current driver and with anyDeviceSeen still false.
TEST_P(SettledChoiceTest, IsSettledOnlyWhereNoLaterDriverCanChangeIt) {
    HandBuiltList list(GetParam().drivers);
    EXPECT_EQ(GetParam().settled, ChoiceIsSettled(GetParam().request, list.head()));
}

// RGB before HAL, the order in which the Wine tests below find the devices of the primary driver.
const DriverRecipe WINE_PRIMARY = {false, true, {RGB_MATCHING, HAL_MATCHING}};

// A choice is settled when the request's first pass already finds a device, since later drivers
// come after it in that pass. One found only by a later pass can still lose: windowed software
// gives way to windowed hardware, and hardware that cannot render windowed gives way to any device
// that matches and can. Where nothing is found, as on an empty list, the choice stays open.
INSTANTIATE_TEST_SUITE_P(
    Lists, SettledChoiceTest,
    ::testing::Values(
        SettledCase{"WinesPrimaryDefault", {WINE_PRIMARY}, 0, true},
        SettledCase{"WinesPrimaryNoWindowed", {WINE_PRIMARY}, SELECT_NOWINDOWED, true},
        SettledCase{"WinesPrimaryFirstDriver", {WINE_PRIMARY}, SELECT_FIRSTDRIVER, true},
        SettledCase{"WindowedSoftwareCanBeBeatenByALaterWindowedHardware", {PRIMARY_SOFTWARE_ONLY_WINDOWED}, 0, false},
        SettledCase{"SoftwareCanBeBeatenByALaterHardware", {PRIMARY_SOFTWARE_ONLY_WINDOWED}, SELECT_NOWINDOWED, false},
        SettledCase{
            "HardwareNotRenderingWindowedMayYieldToALaterWindowedOne", {{false, false, {HAL_MATCHING}}}, 0, false},
        SettledCase{"FirstDriverOfferingOnlyRgbAndReference",
                    {{false, true, {RGB_MATCHING, REF_MATCHING}}},
                    SELECT_FIRSTDRIVER,
                    false},
        SettledCase{"EmptyList", {}, 0, false}),
    [](const ::testing::TestParamInfo<SettledCase>& info) { return std::string(info.param.label); });

struct NoMatchCase {
    const char* label;
    bool deviceSeen;
    bool reference;
    HRESULT expected;
};

class NoMatchTest : public EnumerationStateTest, public ::testing::WithParamInterface<NoMatchCase> {};

// With a null list neither request can find a device, so the result depends on the two flags alone
// and is the same for both requests.
TEST_P(NoMatchTest, ReportsWhatWasSeen) {
    anyDeviceSeen = GetParam().deviceSeen;
    referenceSeen = GetParam().reference;
    EXPECT_EQ(GetParam().expected, SelectDeviceFrom(0, nullptr));
    EXPECT_EQ(GetParam().expected, SelectDeviceFrom(SELECT_NOWINDOWED, nullptr));
    // Without a current driver this is the answer whatever the flags say, so it can differ from
    // the result of the request just above. Two null references are allowed.
    EXPECT_EQ(ENUM_E_NODEVICES, GetSelection(nullptr, nullptr));
}

// anyDeviceSeen is asked first: the reference flag changes the result only when a device was seen,
// which is why the second row still expects ENUM_E_NODEVICES.
INSTANTIATE_TEST_SUITE_P(
    Results, NoMatchTest,
    ::testing::Values(NoMatchCase{"NothingEverReported", false, false, ENUM_E_NODEVICES},
                      NoMatchCase{"NothingEverReportedReferenceFlag", false, true, ENUM_E_NODEVICES},
                      NoMatchCase{"DevicesWithoutReference", true, false, ENUM_E_NOMATCH},
                      NoMatchCase{"DevicesWithReference", true, true, ENUM_E_NOMATCH_REFERENCE}),
    [](const ::testing::TestParamInfo<NoMatchCase>& info) { return std::string(info.param.label); });

TEST_F(EnumerationStateTest, GetSelectionFillsOnlyTheReferencesAsked) {
    HandBuiltList list({{false, true, {HAL_MATCHING}}});
    // anyDeviceSeen is still false here. It matters only for the error of a request that finds
    // nothing, not for one that succeeds.
    ASSERT_EQ(0, SelectDeviceFrom(0, list.head()));
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    EXPECT_EQ(0, GetSelection(&driver, nullptr));
    EXPECT_EQ(list.driver(0), driver);
    EXPECT_EQ(0, GetSelection(nullptr, &device));
    EXPECT_EQ(list.device(0, 0), device);
}

// One device has a 16-bit and a 32-bit mode, the other only a 16-bit one. At depth 32 only the
// first matches, at depth 16 both do.
TEST_F(EnumerationStateTest, DesktopMatchFollowsTheGivenDepth) {
    DeviceInfo deep = {};
    DeviceInfo shallow = {};
    deep.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    shallow.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    DDSURFACEDESC2 mode16 = ModeDesc(640, 480, 16);
    DDSURFACEDESC2 mode32 = ModeDesc(640, 480, 32);
    ModeCallback(&mode16, &deep);
    ModeCallback(&mode32, &deep);
    ModeCallback(&mode16, &shallow);
    // Starts out wrong for depth 32, so the first call has to clear the flag and the second has to
    // set it again.
    shallow.desktopMatch = 1;
    deep.next = &shallow;
    // The capabilities stay zero and the match is still set below: this function goes by the
    // depths of the modes, whereas the device callback also asks whether the driver can render
    // windowed.
    DriverInfo driver = {};
    driver.devices = &deep;

    MatchDesktopDepth(&driver, 32);
    EXPECT_EQ(1, deep.desktopMatch);
    EXPECT_EQ(0, shallow.desktopMatch);
    MatchDesktopDepth(&driver, 16);
    EXPECT_EQ(1, deep.desktopMatch);
    EXPECT_EQ(1, shallow.desktopMatch);
    FreeModesOf(deep);
    FreeModesOf(shallow);
}

// ---------------------------------------------------------------------------------------------------------------
// Device callback, with the primary display's DirectDraw standing in for the driver being enumerated

class DeviceCallbackTest : public EnumerationStateTest {
protected:
    void SetUp() override {
        // Has to come first: the reset clears enumeratedDirectDraw, which is set further down.
        EnumerationStateTest::SetUp();
        ASSERT_TRUE(CreateDirectDraw4(nullptr, &directDraw_));
        DDSURFACEDESC2 displayMode = {};
        displayMode.dwSize = sizeof displayMode;
        ASSERT_EQ(DD_OK, directDraw_->GetDisplayMode(&displayMode));
        desktopDepthFlag_ = DepthFlag(displayMode.ddpfPixelFormat.dwRGBBitCount);
        // The tests report this flag as the device's render depth and expect a desktop match, so
        // they need a desktop of 16, 24 or 32 bits. On any other the assertion ends the set-up and
        // gtest does not run the test body.
        ASSERT_NE(0u, desktopDepthFlag_) << "desktop depth " << displayMode.ddpfPixelFormat.dwRGBBitCount;
        // DeviceCallback has no parameter for the DirectDraw object, so it is handed over through
        // this global.
        enumeratedDirectDraw = directDraw_;

        // The primary driver is the one whose guidRef stays null; the secondary one points at its
        // own GUID. Both can render windowed, so differences between them come from that pointer.
        primaryDriver_.halCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
        secondaryDriver_.guid = {0x5a1e0200, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        secondaryDriver_.guidRef = &secondaryDriver_.guid;
        secondaryDriver_.halCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    }
    void TearDown() override {
        // The driver records are members of the fixture and are not in driverList, so
        // FreeDriverList in the base class does not free the devices that the callback allocated
        // for them.
        for (DriverInfo* driver : {&primaryDriver_, &secondaryDriver_}) {
            while (DeviceInfo* device = driver->devices) {
                driver->devices = device->next;
                FreeModesOf(*device);
                delete device;
            }
        }
        // Cleared before the Release, so the global does not point at an object that is gone.
        enumeratedDirectDraw = nullptr;
        // gtest runs TearDown even when an assertion in SetUp failed, and then there may be no
        // object.
        if (directDraw_)
            directDraw_->Release();
        EnumerationStateTest::TearDown();
    }

    // Turns a bit count into the flag a device reports, 32 into DDBD_32 for example. Depths
    // without a case give 0, which SetUp refuses.
    static DWORD DepthFlag(DWORD bitDepth) {
        switch (bitDepth) {
            case 16:
                return DDBD_16;
            case 24:
                return DDBD_24;
            case 32:
                return DDBD_32;
        }
        return 0;
    }

    // A device description as a driver would report it; an empty one has dwFlags 0.
    static D3DDEVICEDESC Desc(bool present, DWORD renderDepths) {
        D3DDEVICEDESC desc = {};
        desc.dwSize = sizeof desc;
        if (present) {
            desc.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVICERENDERBITDEPTH;
            desc.dcmColorModel = D3DCOLOR_RGB;
            desc.dwDeviceRenderBitDepth = renderDepths;
        }
        return desc;
    }

    // Calls the callback as Direct3D would. The emulation description is filled in every time and
    // the hardware one only for a hardware device, so a device counts as software when its
    // hardware description is empty. The casts are needed because the callback takes non-const
    // strings.
    HRESULT Report(DriverInfo& driver, GUID guid, bool hardware, DWORD renderDepths, const char* name = "Device") {
        D3DDEVICEDESC hardwareDesc = Desc(hardware, renderDepths);
        D3DDEVICEDESC emulationDesc = Desc(true, renderDepths);
        return DeviceCallback(&guid, const_cast<char*>("description"), const_cast<char*>(name), &hardwareDesc,
                              &emulationDesc, &driver);
    }

    // Owned by the fixture and released in TearDown; enumeratedDirectDraw only borrows it.
    IDirectDraw4* directDraw_ = nullptr;
    DWORD desktopDepthFlag_ = 0;
    DriverInfo primaryDriver_ = {};
    DriverInfo secondaryDriver_ = {};
};

// Both reports get D3DENUMRET_OK, but only the first adds a device: a software device of a
// secondary driver is passed over without ending the enumeration.
TEST_F(DeviceCallbackTest, SecondaryCardContributesOnlyItsHardwareDevice) {
    EXPECT_EQ(D3DENUMRET_OK, Report(secondaryDriver_, IID_IDirect3DHALDevice, true, desktopDepthFlag_, "hardware"));
    EXPECT_EQ(D3DENUMRET_OK, Report(secondaryDriver_, IID_IDirect3DRGBDevice, false, desktopDepthFlag_, "soft"));

    ASSERT_NE(nullptr, secondaryDriver_.devices);
    EXPECT_EQ(nullptr, secondaryDriver_.devices->next);
    const DeviceInfo& device = *secondaryDriver_.devices;
    EXPECT_STREQ("hardware", device.name);
    EXPECT_EQ(1, device.isHardware);
    EXPECT_TRUE(device.guid == IID_IDirect3DHALDevice);
    // Must point at the copy in the record. The GUID passed to the callback is a parameter of
    // Report and no longer exists at this point.
    EXPECT_EQ(&device.guid, device.guidRef);
    EXPECT_EQ(1, device.desktopMatch);
    EXPECT_EQ(0, device.windowed) << "only devices of the primary display driver start out windowed";
    EXPECT_TRUE(anyDeviceSeen);
}

// The same kind of software report that a secondary driver drops is kept here, because guidRef of
// this driver is null.
TEST_F(DeviceCallbackTest, PrimaryDriverKeepsSoftwareDeviceWithEmulationDescription) {
    ASSERT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DRGBDevice, false, desktopDepthFlag_));
    ASSERT_NE(nullptr, primaryDriver_.devices);
    const DeviceInfo& device = *primaryDriver_.devices;
    EXPECT_EQ(0, device.isHardware);
    EXPECT_NE(0u, device.desc.dwFlags) << "the emulation description is the one kept";
    EXPECT_EQ(1, device.desktopMatch);
    EXPECT_EQ(1, device.windowed);
    ASSERT_NE(nullptr, device.defaultMode);
    // These are the modes the real display offers, so any 8-bit ones among them must have been
    // filtered out on the way.
    for (const ModeInfo* mode = device.modes; mode; mode = mode->next) {
        EXPECT_NE(8u, mode->desc.ddpfPixelFormat.dwRGBBitCount);
    }
}

// The device has modes in the desktop's depth, yet both flags stay 0: without the driver's
// windowed capability the depth alone is not enough.
TEST_F(DeviceCallbackTest, NoDesktopMatchWhenTheDriverCannotRenderWindowed) {
    primaryDriver_.halCaps.dwCaps2 = 0;
    ASSERT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DHALDevice, true, desktopDepthFlag_));
    ASSERT_NE(nullptr, primaryDriver_.devices);
    EXPECT_EQ(0, primaryDriver_.devices->desktopMatch);
    EXPECT_EQ(0, primaryDriver_.devices->windowed);
}

// Modes of 16, 24 and 32 bits need flags this device lacks, and 8-bit ones are refused in any
// case, so no mode is left and the device is not listed. It still counts as seen, so a later
// failure reads as no match and not as no devices.
TEST_F(DeviceCallbackTest, DeviceWithOnlyEightBitModesIsDropped) {
    EXPECT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DHALDevice, true, DDBD_8));
    EXPECT_EQ(nullptr, primaryDriver_.devices);
    EXPECT_TRUE(anyDeviceSeen);
}

// Being remembered does not keep the reference device off the list; the flag only changes the
// error when no request can be met.
TEST_F(DeviceCallbackTest, ReferenceRasteriserIsRemembered) {
    EXPECT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DRefDevice, false, desktopDepthFlag_));
    EXPECT_TRUE(referenceSeen);
    EXPECT_NE(nullptr, primaryDriver_.devices);
}

// It is reported as hardware with a usable depth, so only its GUID can be the reason for the skip.
// Since it does not set anyDeviceSeen, a system offering nothing else still counts as having no
// devices.
TEST_F(DeviceCallbackTest, NullDeviceIsSkippedWithoutCounting) {
    EXPECT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DNullDevice, true, desktopDepthFlag_));
    EXPECT_EQ(nullptr, primaryDriver_.devices);
    EXPECT_FALSE(anyDeviceSeen);
}

// Of 60 characters the first 39 are kept, followed by the terminating zero; without that zero the
// comparison with a whole string would fail.
TEST_F(DeviceCallbackTest, LongNameIsCutTo39Characters) {
    const std::string longName(60, 'n');
    ASSERT_EQ(D3DENUMRET_OK, Report(primaryDriver_, IID_IDirect3DHALDevice, true, desktopDepthFlag_, longName.c_str()));
    ASSERT_NE(nullptr, primaryDriver_.devices);
    EXPECT_EQ(std::string(39, 'n'), primaryDriver_.devices->name);
}

// Four pointers are required, and each is left out once: the GUID, both descriptions and the
// driver. One missing description is enough to stop, even when the other is filled.
TEST_F(DeviceCallbackTest, MissingArgumentsStopTheEnumeration) {
    GUID guid = IID_IDirect3DHALDevice;
    D3DDEVICEDESC desc = Desc(true, desktopDepthFlag_);
    char text[] = "x";
    EXPECT_EQ(D3DENUMRET_CANCEL, DeviceCallback(nullptr, text, text, &desc, &desc, &primaryDriver_));
    EXPECT_EQ(D3DENUMRET_CANCEL, DeviceCallback(&guid, text, text, nullptr, &desc, &primaryDriver_));
    EXPECT_EQ(D3DENUMRET_CANCEL, DeviceCallback(&guid, text, text, &desc, nullptr, &primaryDriver_));
    EXPECT_EQ(D3DENUMRET_CANCEL, DeviceCallback(&guid, text, text, &desc, &desc, nullptr));
    EXPECT_EQ(nullptr, primaryDriver_.devices);
    // The arguments are checked before a device is counted, so a refused call leaves no trace in
    // the flags either.
    EXPECT_FALSE(anyDeviceSeen);
}

// ---------------------------------------------------------------------------------------------------------------
// The drivers Wine reports

class WineEnumerationTest : public EnumerationStateTest {};

TEST_F(WineEnumerationTest, ListsPrimaryDisplayDriverFirstWithItsTwoDevices) {
    ASSERT_EQ(0, EnumerateDrivers());
    ASSERT_NE(nullptr, driverList);

    const DriverInfo& primary = *driverList;
    EXPECT_STREQ("DirectDraw HAL", primary.description);
    EXPECT_EQ(nullptr, primary.guidRef);
    // DirectDraw needs dwSize set before it fills a DDCAPS, so a correct size shows that both
    // structures were prepared and came through the query.
    EXPECT_EQ(sizeof(DDCAPS), primary.halCaps.dwSize);
    EXPECT_EQ(sizeof(DDCAPS), primary.helCaps.dwSize);
    EXPECT_NE(0u, primary.halCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);

    ASSERT_NE(nullptr, primary.devices);
    // The software device is listed ahead of the hardware one, so a default choice of the HAL
    // device cannot be explained by position alone.
    const DeviceInfo& emulation = *primary.devices;
    EXPECT_TRUE(emulation.guid == IID_IDirect3DRGBDevice);
    EXPECT_EQ(0, emulation.isHardware);
    ASSERT_NE(nullptr, emulation.next);
    const DeviceInfo& hardware = *emulation.next;
    EXPECT_TRUE(hardware.guid == IID_IDirect3DHALDevice);
    EXPECT_EQ(1, hardware.isHardware);
    EXPECT_STREQ("Direct3D HAL", hardware.name);
    EXPECT_EQ(nullptr, hardware.next);
}

TEST_F(WineEnumerationTest, SecondaryDriversHaveGuidsAndOnlyHardwareDevices) {
    ASSERT_EQ(0, EnumerateDrivers());
    ASSERT_NE(nullptr, driverList);
    // Without a second driver the loop below would have nothing to check and the test would pass
    // empty.
    ASSERT_NE(nullptr, driverList->next) << "Wine reports its display device as a second driver";
    for (const DriverInfo* driver = driverList->next; driver; driver = driver->next) {
        EXPECT_EQ(&driver->guid, driver->guidRef) << driver->description;
        EXPECT_NE(0, driver->description[0]);
        ASSERT_NE(nullptr, driver->devices) << driver->description;
        for (const DeviceInfo* device = driver->devices; device; device = device->next) {
            EXPECT_EQ(1, device->isHardware) << driver->description << " / " << device->name;
            EXPECT_EQ(0, device->windowed);
        }
    }
}

// Works out the default again from the finished list and compares it with the one the callback
// chose.
TEST_F(WineEnumerationTest, EveryModeIsUsableAndDefaultModeIsChosenByTheRule) {
    ASSERT_EQ(0, EnumerateDrivers());
    for (const DriverInfo* driver = driverList; driver; driver = driver->next) {
        for (const DeviceInfo* device = driver->devices; device; device = device->next) {
            ASSERT_NE(nullptr, device->modes);
            // The first mode stands as the expected default unless a 640 x 480 x 16 one turns up
            // in the loop.
            const ModeInfo* expectedDefault = device->modes;
            for (const ModeInfo* mode = device->modes; mode; mode = mode->next) {
                const DDSURFACEDESC2& desc = mode->desc;
                EXPECT_NE(8u, desc.ddpfPixelFormat.dwRGBBitCount) << mode->text;
                EXPECT_EQ(std::to_string(desc.dwWidth) + " x " + std::to_string(desc.dwHeight) + " x " +
                              std::to_string(desc.ddpfPixelFormat.dwRGBBitCount),
                          mode->text);
                if (desc.dwWidth == 640 && desc.dwHeight == 480 && desc.ddpfPixelFormat.dwRGBBitCount == 16) {
                    expectedDefault = mode;
                }
            }
            // Compares addresses: the default has to be the list's own node, not an equal copy.
            EXPECT_EQ(expectedDefault, device->defaultMode) << device->name;
        }
    }
}

// No request is made here: EnumerateDrivers itself leaves the default choice behind. It is
// windowed, so it comes from the first pass.
TEST_F(WineEnumerationTest, DefaultChoiceIsTheWindowedHardwareDeviceOfThePrimaryDriver) {
    ASSERT_EQ(0, EnumerateDrivers());
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    ASSERT_EQ(0, GetSelection(&driver, &device));
    EXPECT_EQ(driverList, driver);
    ASSERT_NE(nullptr, device);
    EXPECT_TRUE(device->guid == IID_IDirect3DHALDevice);
    EXPECT_EQ(1, device->desktopMatch);
    EXPECT_EQ(1, device->windowed);
}

TEST_F(WineEnumerationTest, SaverRequestsBothChooseThePrimaryHardwareDevice) {
    ASSERT_EQ(0, EnumerateDrivers());

    ASSERT_EQ(0, SelectDevice(SELECT_NOWINDOWED));
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    ASSERT_EQ(0, GetSelection(&driver, &device));
    EXPECT_EQ(driverList, driver);
    EXPECT_TRUE(device->guid == IID_IDirect3DHALDevice);
    // The enumeration had left this same device with windowed set to 1, so the request must have
    // written the 0.
    EXPECT_EQ(0, device->windowed);

    // The windowed flag is not checked after this request, because it leaves the flag as it finds
    // it.
    ASSERT_EQ(0, SelectDevice(SELECT_FIRSTDRIVER));
    ASSERT_EQ(0, GetSelection(&driver, &device));
    EXPECT_EQ(driverList, driver);
    EXPECT_TRUE(device->guid == IID_IDirect3DHALDevice);
    EXPECT_EQ(nullptr, driver->guidRef);
    EXPECT_EQ(&device->guid, device->guidRef);
}

TEST_F(WineEnumerationTest, FreeDriverListEmptiesListAndSelection) {
    ASSERT_EQ(0, EnumerateDrivers());
    FreeDriverList();
    EXPECT_EQ(nullptr, driverList);
    EXPECT_EQ(ENUM_E_NODEVICES, GetSelection(nullptr, nullptr));
    // Freeing an empty list has to work: ResetModuleState calls this around every test, whether or
    // not a list was built.
    FreeDriverList();
    EXPECT_EQ(nullptr, driverList);
}

TEST_F(WineEnumerationTest, SecondEnumerationBuildsTheSameListAgain) {
    ASSERT_EQ(0, EnumerateDrivers());
    // Holds copies of the descriptions, since the records they come from are freed before the
    // second run. Comparing the vectors also checks the order and the number of drivers.
    std::vector<std::string> first;
    for (const DriverInfo* driver = driverList; driver; driver = driver->next) first.push_back(driver->description);
    FreeDriverList();
    ASSERT_EQ(0, EnumerateDrivers());
    std::vector<std::string> second;
    for (const DriverInfo* driver = driverList; driver; driver = driver->next) second.push_back(driver->description);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(anyDeviceSeen);
    EXPECT_FALSE(referenceSeen) << "Wine offers no reference rasteriser";
}

// What a device choice leaves for the framework, to compare two ways of making it.
struct Choice {
    // The record holds values and no pointers into the list, so it outlives FreeDriverList.
    bool primaryDriver = false;
    GUID device = {};
    std::string name;
    // -1 is not a value the enumeration gives these, so an unfilled Choice does not look like a
    // real one.
    int isHardware = -1, desktopMatch = -1, windowed = -1;
    D3DDEVICEDESC desc = {};
    bool hasDirectDraw = false;
};

// Copies the current choice out of the globals; a missing one is recorded as a test failure and
// comes back with the default values.
Choice CurrentChoice() {
    Choice choice;
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    if (FAILED(GetSelection(&driver, &device)) || !driver || !device) {
        // An ASSERT macro cannot be used here, because it returns without a value and this
        // function has to return one.
        ADD_FAILURE() << "nothing chosen";
        return choice;
    }
    choice.primaryDriver = driver->guidRef == nullptr;
    choice.device = device->guid;
    choice.name = device->name;
    choice.isHardware = device->isHardware;
    choice.desktopMatch = device->desktopMatch;
    choice.windowed = device->windowed;
    choice.desc = device->desc;
    choice.hasDirectDraw = driver->directDraw != nullptr;
    return choice;
}

class WineSetUpChoiceTest : public EnumerationStateTest, public ::testing::WithParamInterface<int> {};

// The request is met once on the full list and once by the shorter set-up, and both must leave the
// same choice. That holds on Wine because the primary driver alone settles all three requests.
TEST_P(WineSetUpChoiceTest, IsTheChoiceOfTheWholeEnumerationMadeOnThePrimaryDriverAlone) {
    const int request = GetParam();
    ASSERT_EQ(0, EnumerateDrivers());
    ASSERT_NE(nullptr, driverList->next) << "the whole enumeration lists Wine's second driver";
    const HRESULT wholeResult = SelectDevice(request);
    // Has to be taken before the list is freed, as the driver and device it reads belong to that
    // list.
    const Choice whole = CurrentChoice();
    FreeDriverList();

    EXPECT_EQ(wholeResult, EnumerateDriversFor(request));
    const Choice quick = CurrentChoice();
    EXPECT_TRUE(quick.primaryDriver);
    EXPECT_EQ(whole.primaryDriver, quick.primaryDriver);
    EXPECT_TRUE(whole.device == quick.device);
    EXPECT_EQ(whole.name, quick.name);
    EXPECT_EQ(whole.isHardware, quick.isHardware);
    EXPECT_EQ(whole.desktopMatch, quick.desktopMatch);
    EXPECT_EQ(whole.windowed, quick.windowed);
    EXPECT_EQ(0, memcmp(&whole.desc, &quick.desc, sizeof whole.desc));
    EXPECT_TRUE(quick.hasDirectDraw) << "the framework is to use the chosen driver's object";
    // The second driver cannot change a choice made in the first pass, so its object is never made.
    ASSERT_NE(nullptr, driverList);
    // Shows that the set-up stopped early: the full enumeration above had found a second driver.
    EXPECT_EQ(nullptr, driverList->next);
}

// Zero is the default request and has no named constant here, so it gets its label from the return
// after the switch.
INSTANTIATE_TEST_SUITE_P(Requests, WineSetUpChoiceTest, ::testing::Values(0, SELECT_NOWINDOWED, SELECT_FIRSTDRIVER),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                                 case SELECT_NOWINDOWED:
                                     return std::string("NoWindowed");
                                 case SELECT_FIRSTDRIVER:
                                     return std::string("FirstDriver");
                             }
                             return std::string("Default");
                         });

TEST_F(WineEnumerationTest, EveryListedDriverKeepsItsDirectDrawObjectUntilTheListIsFreed) {
    ASSERT_EQ(0, EnumerateDrivers());
    std::vector<IDirectDraw4*> objects;
    for (const DriverInfo* driver = driverList; driver; driver = driver->next) {
        ASSERT_NE(nullptr, driver->directDraw) << driver->description;
        // The test takes a reference of its own, so the object can still be asked for its count
        // once the list is gone.
        driver->directDraw->AddRef();
        objects.push_back(driver->directDraw);
    }
    FreeDriverList();
    // Release returns the count that is left. The list and this test held one reference each; with
    // the list's gone, the test's is the last, so 0 is due. Anything higher means a reference was
    // not given up.
    for (IDirectDraw4* object : objects) EXPECT_EQ(0u, object->Release()) << "the list gave up its reference";
}

TEST_F(WineEnumerationTest, RefreshDesktopMatchUsesThePrimaryDisplayDepth) {
    ASSERT_EQ(0, EnumerateDrivers());
    for (DriverInfo* driver = driverList; driver; driver = driver->next) {
        // Every flag is cleared first, so each 1 found later was written by the refresh and not
        // left over from the enumeration.
        for (DeviceInfo* device = driver->devices; device; device = device->next) device->desktopMatch = 0;
    }
    RefreshDesktopMatch();
    IDirectDraw* directDraw = nullptr;
    // Reads the desktop depth again through an object of its own, so the expected values do not
    // rest on what the refresh read.
    ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &directDraw, nullptr));
    DDSURFACEDESC oldDisplayMode = {};
    // This older interface takes the smaller DDSURFACEDESC, and dwSize must name that structure
    // for the call to be accepted.
    oldDisplayMode.dwSize = sizeof oldDisplayMode;
    ASSERT_EQ(DD_OK, directDraw->GetDisplayMode(&oldDisplayMode));
    directDraw->Release();
    const DWORD desktopDepth = oldDisplayMode.ddpfPixelFormat.dwRGBBitCount;
    for (const DriverInfo* driver = driverList; driver; driver = driver->next) {
        for (const DeviceInfo* device = driver->devices; device; device = device->next) {
            bool hasDesktopDepth = false;
            for (const ModeInfo* mode = device->modes; mode; mode = mode->next) {
                // One mode in the desktop's depth is enough for a match, whatever its width and
                // height.
                hasDesktopDepth |= mode->desc.ddpfPixelFormat.dwRGBBitCount == desktopDepth;
            }
            EXPECT_EQ(hasDesktopDepth ? 1 : 0, device->desktopMatch) << driver->description << " / " << device->name;
        }
    }
}

}  // namespace
