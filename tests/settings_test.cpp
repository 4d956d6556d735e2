/*
 * Exercises reading, writing and reverting of the saver settings through the registry key
 * screenSaversKey under HKEY_CURRENT_USER. Constructing a SaverSettings already reads the key and
 * remembers what it found, so most tests store values first and construct afterwards. Tests that
 * need to know what a field held before reading set it after construction and call ReadRegistry a
 * second time. WriteRegistry is checked by the raw bytes and types it leaves, and RevertValues by
 * comparing the whole object. Cases in a table share one key, so most loops clear it before each
 * case.
 */
#include "framework/framework_init.h"
#include "framework/prefs.h"
#include "framework/settings.h"
#include "support/veltrix_test.h"

#include <string.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Corners = std::array<BYTE, 4>;

// Copies the plain array into a std::array, which EXPECT_EQ can compare by value; two plain arrays
// would be compared by address.
Corners CornersOf(const SaverSettings& settings) {
    return {settings.corners[0], settings.corners[1], settings.corners[2], settings.corners[3]};
}

void SetCorners(SaverSettings* settings, const Corners& corners) {
    for (int corner = 0; corner < 4; ++corner) settings->corners[corner] = corners[corner];
}

// Opens without creating, so that asking does not itself make the key whose absence is being
// tested.
bool SettingsKeyExists() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, screenSaversKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The stored bytes and type of one value of the settings key; empty data when it is missing.
struct StoredValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

StoredValue ReadStored(const char* name) {
    StoredValue value;
    value.present = ReadRegistryValue(screenSaversKey, name, &value.type, &value.data);
    return value;
}

// Gives the bytes in memory order, which on Windows is lowest first: 25 becomes 19 00 00 00, the
// form in which a REG_DWORD is stored.
std::vector<BYTE> DwordBytes(DWORD number) {
    std::vector<BYTE> bytes(4);
    memcpy(bytes.data(), &number, 4);
    return bytes;
}

// Takes a member pointer so that a table can name the preference. The current record is fetched,
// changed and handed back whole, which leaves the other preferences as they were.
void SetPreference(INT32 SaverPrefs::*field, INT32 value) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->*field = value;
    ScrSetPrefs(prefs);
}

class Settings : public VeltrixTest {
protected:
    void SetUp() override { EnsureInitialised(); }
    static void Store(const char* name, DWORD value) { SetRegistryDword(screenSaversKey, name, value); }
    // The caller picks the type, so data can be stored under a type that does not fit it, such as
    // a number as text or a string without its terminator.
    static void StoreBytes(const char* name, DWORD type, const std::vector<BYTE>& data) {
        SetRegistryData(screenSaversKey, name, type, data.data(), static_cast<DWORD>(data.size()));
    }
    // Removes the whole key, so that a value left by the previous case of a loop cannot be read in
    // the next.
    static void ClearSettingsKey() { DeleteRegistryTree(HKEY_CURRENT_USER, screenSaversKey); }
};

TEST_F(Settings, MissingKeyGivesTheDefaultsAndIsNotCreatedByReading) {
    SaverSettings settings;
    EXPECT_EQ(settings.initialising, 0);
    EXPECT_EQ(CornersOf(settings), Corners({cornerDefault, cornerDefault, cornerDefault, cornerDefault}));
    EXPECT_EQ(settings.muteSound, 0);
    EXPECT_EQ(settings.mouseThreshold, 0);
    EXPECT_EQ(settings.mouseThresholdIndex, 0u);
    EXPECT_EQ(settings.passwordDelay, 60u);
    EXPECT_EQ(settings.passwordDelayIndex, 0u);
    EXPECT_EQ(settings.activeConfig, 0);
    // Construction must leave the remembered copies equal to the live values; otherwise a revert
    // straight afterwards would report a change.
    EXPECT_EQ(memcmp(settings.rememberedCorners, settings.corners, 4), 0);
    EXPECT_EQ(settings.rememberedPasswordDelay, 60u);
    EXPECT_FALSE(SettingsKeyExists());
}

TEST_F(Settings, StoredNumbersAreTakenAsRead) {
    Store("Password Delay", 90);
    Store("Password Delay Index", 1);
    // The threshold has no upper limit, unlike the delay and the two indexes, so a very large
    // number must come back unchanged.
    Store("Mouse Threshold", 999999);
    Store("Mouse Threshold Index", 3);
    SaverSettings settings;
    // 90 seconds stay 90 seconds: the index only chooses the unit the page shows them in.
    EXPECT_EQ(settings.passwordDelay, 90u);
    EXPECT_EQ(settings.passwordDelayIndex, 1u);
    EXPECT_EQ(settings.mouseThreshold, 999999);
    EXPECT_EQ(settings.mouseThresholdIndex, 3u);
    EXPECT_EQ(settings.rememberedPasswordDelay, 90u);
    EXPECT_EQ(settings.rememberedMouseThreshold, 999999);
}

// No user could type a delay beyond 99 minutes; a longer one stored by another program is held to that.
TEST_F(Settings, StoredDelayIsHeldToNinetyNineMinutes) {
    // The limit is 99 * 60 = 5940 seconds, so 5940 and 5941 stand on either side of it. 0xFFFFFFFF
    // must be compared as unsigned: as a signed number it would be -1 and slip under the limit. A
    // stored 0 is a real delay and is not replaced by the default of 60.
    const struct {
        DWORD stored;
        UINT32 expected;
    } cases[] = {{0, 0}, {5940, 5940}, {5941, 5940}, {86400, 5940}, {0x7FFFFFFF, 5940}, {0xFFFFFFFF, 5940}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        Store("Password Delay", test.stored);
        SaverSettings settings;
        EXPECT_EQ(settings.passwordDelay, test.expected);
    }
}

// One stored index and the field it is read into; the member pointer lets both indexes share a
// loop.
struct IndexCase {
    const char* name;
    DWORD stored;
    UINT32 SaverSettings::*field;
    UINT32 expected;
};

TEST_F(Settings, IndexesAreLimitedToTheirLastChoice) {
    // The last choices are 1 for the delay and 3 for the threshold, so 7 becomes 1 and 9 becomes
    // 3. Values within range are listed too, to show that they are not altered.
    const IndexCase cases[] = {
        {"Password Delay Index", 0, &SaverSettings::passwordDelayIndex, 0},
        {"Password Delay Index", 1, &SaverSettings::passwordDelayIndex, 1},
        {"Password Delay Index", 7, &SaverSettings::passwordDelayIndex, 1},
        {"Password Delay Index", 4294967295u, &SaverSettings::passwordDelayIndex, 1},
        {"Mouse Threshold Index", 2, &SaverSettings::mouseThresholdIndex, 2},
        {"Mouse Threshold Index", 3, &SaverSettings::mouseThresholdIndex, 3},
        {"Mouse Threshold Index", 9, &SaverSettings::mouseThresholdIndex, 3},
        {"Mouse Threshold Index", 4294967295u, &SaverSettings::mouseThresholdIndex, 3},
    };
    for (const IndexCase& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " = " + std::to_string(test.stored));
        ClearSettingsKey();
        Store(test.name, test.stored);
        SaverSettings settings;
        EXPECT_EQ(settings.*test.field, test.expected);
    }
}

TEST_F(Settings, ThresholdIndexIsLimitedEvenWhenItsValueIsMissing) {
    // Another value is stored so that the key exists and only the indexes are missing from it.
    Store("Mouse Threshold", 5);
    SaverSettings settings;
    // Set after construction, which has already read the key once; the second read below finds no
    // stored index to replace either 9.
    settings.mouseThresholdIndex = 9;
    settings.passwordDelayIndex = 9;
    ReadRegistry(&settings);
    EXPECT_EQ(settings.mouseThresholdIndex, 3u);
    // The delay's index is only limited when it is read.
    EXPECT_EQ(settings.passwordDelayIndex, 9u);
}

// The type and raw bytes are given separately, because some cases store a string without a
// terminator or with one in the middle.
struct CornerCase {
    const char* label;
    DWORD type;
    std::vector<BYTE> data;
    Corners expected;
};

// Text("YN") gives three bytes, the last a zero, while Text("YN", false) gives only the two
// characters.
std::vector<BYTE> Text(const char* text, bool terminated = true) {
    std::vector<BYTE> bytes(text, text + strlen(text));
    if (terminated)
        bytes.push_back(0);
    return bytes;
}

TEST_F(Settings, CornerStringsGiveTheStatesOfTheirCharacters) {
    // What the record held before reading: a corner string that is not taken leaves it.
    const Corners before = {cornerNever, cornerNow, cornerNever, cornerNow};
    // 'Y' is now and 'N' is never; another character, lower case included, is default, and so is a
    // corner the string does not reach. Characters after an early terminator do not count, so N,
    // 0, Y, Y sets only the first corner. "YNYNY" has more characters than there are corners and
    // is refused whole, rather than cut to its first four.
    const CornerCase cases[] = {
        {"YN-x", REG_SZ, Text("YN-x"), {cornerNow, cornerNever, cornerDefault, cornerDefault}},
        {"NNYY", REG_SZ, Text("NNYY"), {cornerNever, cornerNever, cornerNow, cornerNow}},
        {"lower case", REG_SZ, Text("yyyy"), {cornerDefault, cornerDefault, cornerDefault, cornerDefault}},
        {"too long", REG_SZ, Text("YNYNY"), before},
        {"one character", REG_SZ, Text("Y"), {cornerNow, cornerDefault, cornerDefault, cornerDefault}},
        {"empty", REG_SZ, Text(""), {cornerDefault, cornerDefault, cornerDefault, cornerDefault}},
        {"two unterminated", REG_BINARY, Text("YN", false), {cornerNow, cornerNever, cornerDefault, cornerDefault}},
        {"four unterminated", REG_BINARY, Text("NYNY", false), {cornerNever, cornerNow, cornerNever, cornerNow}},
        {"ends early", REG_BINARY, {'N', 0, 'Y', 'Y'}, {cornerNever, cornerDefault, cornerDefault, cornerDefault}},
    };
    for (const CornerCase& test : cases) {
        SCOPED_TRACE(test.label);
        ClearSettingsKey();
        StoreBytes("Mouse Corners", test.type, test.data);
        SaverSettings settings;
        // Construction has already read the stored string, so its result is overwritten here and
        // the read that follows is the one being tested.
        SetCorners(&settings, before);
        ReadRegistry(&settings);
        EXPECT_EQ(CornersOf(settings), test.expected);
    }
}

// Up to four raw bytes, stored as REG_BINARY, and the number they should make in the field.
struct ShortDataCase {
    const char* label;
    const char* name;
    std::vector<BYTE> data;
    UINT32 SaverSettings::*field;
    UINT32 expected;
};

TEST_F(Settings, NumbersOfAnyTypeAndShortDataAreWidenedWithZeros) {
    // Bytes count from the lowest: 2C 01 is 0x012C = 300, and 10 0E 00 00 is 0x0E10 = 3600.
    const ShortDataCase cases[] = {
        {"one byte", "Password Delay", {90}, &SaverSettings::passwordDelay, 90},
        {"two bytes", "Password Delay", {0x2C, 0x01}, &SaverSettings::passwordDelay, 300},
        {"three bytes", "Password Delay Index", {0x01, 0x00, 0x00}, &SaverSettings::passwordDelayIndex, 1},
        {"four bytes", "Password Delay", {0x10, 0x0E, 0x00, 0x00}, &SaverSettings::passwordDelay, 3600},
        {"one byte index", "Password Delay Index", {1}, &SaverSettings::passwordDelayIndex, 1},
        {"one byte threshold index", "Mouse Threshold Index", {2}, &SaverSettings::mouseThresholdIndex, 2},
    };
    for (const ShortDataCase& test : cases) {
        SCOPED_TRACE(test.label);
        ClearSettingsKey();
        StoreBytes(test.name, REG_BINARY, test.data);
        SaverSettings settings;
        // All bits set before: any byte not stored would show.
        settings.*test.field = 0xFFFFFFFF;
        // For the single byte 90, keeping the old upper bytes would give 0xFFFFFF5A, which the
        // delay limit would turn into 5940 instead of 90.
        ReadRegistry(&settings);
        EXPECT_EQ(settings.*test.field, test.expected);
    }
}

// The flag taken is separate from the number because a stored 0 that is read must be told apart
// from a value that is ignored.
struct StoredFormCase {
    const char* label;
    DWORD type;
    std::vector<BYTE> data;
    bool taken;
    UINT32 expected;  // when taken
};

// Every numeric setting is read the same way, so each form is tried on each of them.
TEST_F(Settings, NumbersStoredAsDecimalStringsAreThoseNumbers) {
    // With its terminator "3600" takes five bytes, so the length of a string must not be held to
    // the four bytes of a number. "x" and "abc" do fit in four bytes and would pass for numbers if
    // the type were not looked at. 4294967296 is 2^32, the first value that no longer fits, and -5
    // is kept as its 32-bit pattern 0xFFFFFFFB.
    const StoredFormCase forms[] = {
        {"string 0", REG_SZ, Text("0"), true, 0},
        {"string 1", REG_SZ, Text("1"), true, 1},
        {"string 90", REG_SZ, Text("90"), true, 90},
        {"string too long for 4 bytes", REG_SZ, Text("3600"), true, 3600},
        {"string with spaces", REG_SZ, Text(" 2 "), true, 2},
        {"negative string", REG_SZ, Text("-5"), true, 0xFFFFFFFB},
        {"expandable string", REG_EXPAND_SZ, Text("45"), true, 45},
        {"string without terminator", REG_SZ, Text("12", false), true, 12},
        {"DWORD", REG_DWORD, DwordBytes(3), true, 3},
        // Neither a decimal string nor a number's bytes: the setting keeps what it had.
        {"long text", REG_SZ, Text("seconds"), false, 0},
        {"string beyond 32 bits", REG_SZ, Text("4294967296"), false, 0},
        // Text that is no number is no number, however short: not the bytes of its characters.
        {"short text", REG_SZ, Text("x"), false, 0},
        {"three letters", REG_SZ, Text("abc"), false, 0},
    };
    const struct {
        const char* name;
        // A function returning void* rather than a member pointer, because the fields are partly
        // INT32 and partly UINT32 and their member pointers have different types.
        void* (*field)(SaverSettings*);
    } settingsFields[] = {
        {"Password Delay", [](SaverSettings* s) -> void* { return &s->passwordDelay; }},
        {"Mouse Threshold", [](SaverSettings* s) -> void* { return &s->mouseThreshold; }},
        {"Password Delay Index", [](SaverSettings* s) -> void* { return &s->passwordDelayIndex; }},
        {"Mouse Threshold Index", [](SaverSettings* s) -> void* { return &s->mouseThresholdIndex; }},
        {"Mute Sound", [](SaverSettings* s) -> void* { return &s->muteSound; }},
        {"Active Config", [](SaverSettings* s) -> void* { return &s->activeConfig; }},
    };
    // Without this preference "Active Config" would not be read at all, and its cases would fail
    // for a reason that has nothing to do with the stored form.
    SetPreference(&SaverPrefs::allowActiveConfig, 1);
    const UINT32 before = 2;  // what each field held before reading; within every index's range
    for (const auto& setting : settingsFields) {
        for (const StoredFormCase& form : forms) {
            SCOPED_TRACE(std::string(setting.name) + ", " + form.label);
            ClearSettingsKey();
            StoreBytes(setting.name, form.type, form.data);
            SaverSettings settings;
            // Signed fields are viewed as UINT32 too, which C++ allows for the unsigned
            // counterpart of the same type. A threshold of -5 is therefore compared as 0xFFFFFFFB.
            UINT32* field = static_cast<UINT32*>(setting.field(&settings));
            *field = before;
            ReadRegistry(&settings);
            // The indexes keep their limits, whatever form they were stored in.
            UINT32 expected = form.taken ? form.expected : before;
            // Limited only when the form is taken: an ignored form leaves this index at 2, above
            // its limit of 1, because the limit applies only to a value that was read.
            if (form.taken && strcmp(setting.name, "Password Delay Index") == 0 && expected > 1)
                expected = 1;
            if (form.taken && strcmp(setting.name, "Mouse Threshold Index") == 0 && expected > 3)
                expected = 3;
            // "-5" becomes 0xFFFFFFFB, far above 5940, so the expected delay is 5940, whereas
            // "3600" lies below the limit and stays.
            if (form.taken && strcmp(setting.name, "Password Delay") == 0 && expected > 99 * 60)
                expected = 99 * 60;
            EXPECT_EQ(*field, expected);
        }
    }
}

// A key the user may only read, as an administrator can leave it: every stored value is still read, and the
// saver's reading does not take away its protection.
TEST_F(Settings, ReadOnlyKeyGivesItsValues) {
    // The stored 0 and 40 differ from the defaults of 60 and 0, so a read that failed would show
    // in the checks below.
    Store("Password Delay", 0);
    Store("Mouse Threshold", 40);
    SetRegistryString(screenSaversKey, "Mouse Corners", "YN-Y");
    // Made only after the values are stored, because a key that is read-only could no longer take
    // them.
    ReadOnlyKey readOnly(screenSaversKey);
    // Stops the test if the protection could not be set, since the checks below would then say
    // nothing about a read-only key.
    ASSERT_TRUE(readOnly.Made());
    SaverSettings settings;
    EXPECT_EQ(settings.passwordDelay, 0u);
    EXPECT_EQ(settings.mouseThreshold, 40);
    EXPECT_EQ(CornersOf(settings), Corners({cornerNow, cornerNever, cornerDefault, cornerNow}));
}

TEST_F(Settings, BinaryThresholdIsReadAndOversizedDataIsIgnored) {
    StoreBytes("Mouse Threshold", REG_BINARY, DwordBytes(25));
    // Eight bytes whose first four spell 1. Cutting the data to four bytes would give a delay of
    // 1; ignoring it leaves the default of 60.
    StoreBytes("Password Delay", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0});
    SaverSettings settings;
    EXPECT_EQ(settings.mouseThreshold, 25);
    EXPECT_EQ(settings.passwordDelay, 60u);
}

TEST_F(Settings, WritingCreatesTheKeyAndStoresEveryValueInItsForm) {
    SetTracing(true);
    SaverSettings settings;
    // Cleared after construction, so that only what WriteRegistry traces is compared below.
    traces.Clear();
    SetCorners(&settings, {cornerNow, cornerDefault, cornerNever, cornerDefault});
    settings.passwordDelay = 90;
    settings.passwordDelayIndex = 1;
    // A negative threshold is stored as the DWORD 0xFFFFFFFD and must come back as -3, which shows
    // that the sign survives the round trip.
    settings.mouseThreshold = -3;
    settings.mouseThresholdIndex = 2;
    settings.muteSound = 1;
    // The key must be missing at this point, or the write would not prove that it creates it.
    ASSERT_FALSE(SettingsKeyExists());

    EXPECT_EQ(WriteRegistry(&settings), ERROR_SUCCESS);
    EXPECT_EQ(traces.Texts(), std::vector<std::string>({"Veltrix: GeneralDialog: WriteRegistry."}));

    StoredValue corners = ReadStored("Mouse Corners");
    EXPECT_EQ(corners.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(corners.data, std::vector<BYTE>({'Y', '-', 'N', '-', 0}));
    const std::pair<const char*, DWORD> numbers[] = {{"Password Delay", 90},
                                                     {"Password Delay Index", 1},
                                                     {"Mouse Threshold", 0xFFFFFFFD},
                                                     {"Mouse Threshold Index", 2},
                                                     {"Mute Sound", 1}};
    for (const auto& number : numbers) {
        SCOPED_TRACE(number.first);
        StoredValue stored = ReadStored(number.first);
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(stored.data, DwordBytes(number.second));
    }
    // Active configuration is not offered by default, so its value is not written.
    EXPECT_FALSE(ReadStored("Active Config").present);

    // A fresh object reads the key in its constructor, so these checks join the written form to
    // the reading code.
    SaverSettings readBack;
    EXPECT_EQ(CornersOf(readBack), CornersOf(settings));
    EXPECT_EQ(readBack.passwordDelay, 90u);
    EXPECT_EQ(readBack.passwordDelayIndex, 1u);
    EXPECT_EQ(readBack.mouseThreshold, -3);
    EXPECT_EQ(readBack.mouseThresholdIndex, 2u);
    EXPECT_EQ(readBack.muteSound, 1);
}

TEST_F(Settings, CornerStateOutsideTheTableIsWrittenAsDefault) {
    SaverSettings settings;
    // 3 and 200 are not corner states and become '-'. The valid states on either side show that
    // the neighbouring corners keep their places in the string.
    SetCorners(&settings, {cornerNever, 3, 200, cornerNow});
    WriteRegistry(&settings);
    EXPECT_EQ(ReadStored("Mouse Corners").data, std::vector<BYTE>({'N', '-', '-', 'Y', 0}));
}

// Ties a registry value to the preference that switches it and to the field that holds it.
struct OptionalCase {
    const char* name;
    INT32 SaverPrefs::*preference;
    INT32 SaverSettings::*field;
};

const OptionalCase optionalCases[] = {
    {"Mute Sound", &SaverPrefs::allowMuteSound, &SaverSettings::muteSound},
    {"Active Config", &SaverPrefs::allowActiveConfig, &SaverSettings::activeConfig},
};

// A stored 5 read with the preference off or on, the field then set to something else and written.
struct OptionalSwitchCase {
    const char* name;
    INT32 preference;
    INT32 read;           // what the settings hold after construction
    INT32 written;        // what the test puts in the field before writing
    INT32 stored;         // what the key holds afterwards
    bool storedIsADword;  // whether the write is checked to have left a REG_DWORD
};

// With the preference off, the stored 5 is not read, so the field is 0, and the 1 put there is not
// written, so 5 remains. With it on, 5 is read and the 0 put there replaces it.
const OptionalSwitchCase optionalSwitchCases[] = {
    {"preference off: untouched", 0, 0, 1, 5, false},
    {"preference on: read and written", 1, 5, 0, 0, true},
};

TEST_F(Settings, OptionalValueIsReadAndWrittenOnlyWhileItsPreferenceIsOn) {
    for (const OptionalSwitchCase& state : optionalSwitchCases) {
        SCOPED_TRACE(state.name);
        for (const OptionalCase& test : optionalCases) {
            SCOPED_TRACE(test.name);
            ClearSettingsKey();
            // Must come before the construction below, because the constructor reads the key and
            // obeys the preference in force at that time.
            SetPreference(test.preference, state.preference);
            Store(test.name, 5);
            SaverSettings settings;
            EXPECT_EQ(settings.*test.field, state.read);
            settings.*test.field = state.written;
            WriteRegistry(&settings);
            StoredValue stored = ReadStored(test.name);
            if (state.storedIsADword) {
                EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
            }
            EXPECT_EQ(stored.data, DwordBytes(state.stored));
        }
    }
}

// Covers the remembered copies and any padding as well as the live values. Use it to compare one
// object with its own earlier state; two objects with equal values may still differ in padding.
std::vector<BYTE> BytesOf(const SaverSettings& settings) {
    const BYTE* start = reinterpret_cast<const BYTE*>(&settings);
    return std::vector<BYTE>(start, start + sizeof settings);
}

TEST_F(Settings, RevertRightAfterConstructionChangesNothing) {
    // Values other than the defaults are stored, so the test also shows that what was read, and
    // not the defaults, is what construction remembers.
    Store("Password Delay", 120);
    SetRegistryString(screenSaversKey, "Mouse Corners", "YN-Y");
    SaverSettings settings;
    std::vector<BYTE> before = BytesOf(settings);
    EXPECT_EQ(RevertValues(&settings), 0);
    EXPECT_EQ(BytesOf(settings), before);
}

// The change is a function, so that fields of different types and a single corner fit in one
// table.
struct ChangeCase {
    const char* label;
    void (*change)(SaverSettings*);
};

TEST_F(Settings, RevertRestoresAnySingleChangedValue) {
    // Each case changes one field only. If several changed together, a field that RevertValues
    // forgot to compare would be hidden by the others.
    const ChangeCase cases[] = {
        {"corner", [](SaverSettings* s) { s->corners[2] = cornerNever; }},
        {"mute sound", [](SaverSettings* s) { s->muteSound = 1; }},
        {"threshold", [](SaverSettings* s) { s->mouseThreshold = 7; }},
        {"threshold index", [](SaverSettings* s) { s->mouseThresholdIndex = 2; }},
        {"delay", [](SaverSettings* s) { s->passwordDelay = 5; }},
        {"delay index", [](SaverSettings* s) { s->passwordDelayIndex = 1; }},
        {"active config", [](SaverSettings* s) { s->activeConfig = 1; }},
    };
    for (const ChangeCase& test : cases) {
        SCOPED_TRACE(test.label);
        SaverSettings settings;
        std::vector<BYTE> before = BytesOf(settings);
        test.change(&settings);
        EXPECT_EQ(RevertValues(&settings), 1);
        EXPECT_EQ(BytesOf(settings), before);
        // Returns 0 now, since the first call has put the values back and nothing is left to
        // revert.
        EXPECT_EQ(RevertValues(&settings), 0);
    }
}

TEST_F(Settings, RevertGoesBackToTheLastRememberedValues) {
    SaverSettings settings;
    settings.corners[0] = cornerNow;
    settings.passwordDelay = 300;
    // Replaces what construction remembered, so from here a revert leads to 300 seconds and not to
    // the default of 60.
    RememberValues(&settings);
    EXPECT_EQ(settings.rememberedCorners[0], cornerNow);
    EXPECT_EQ(settings.rememberedPasswordDelay, 300u);
    EXPECT_EQ(RevertValues(&settings), 0);

    // Changed away from both the remembered values and the defaults, so the checks below can tell
    // which of the two a revert restores.
    settings.corners[0] = cornerNever;
    settings.passwordDelay = 10;
    EXPECT_EQ(RevertValues(&settings), 1);
    EXPECT_EQ(settings.corners[0], cornerNow);
    EXPECT_EQ(settings.passwordDelay, 300u);
}

TEST_F(Settings, PublicSnapshotCarriesTheRegistryValuesAndKeepsItsSize) {
    SetRegistryString(screenSaversKey, "Mouse Corners", "-YNY");
    Store("Password Delay", 45);
    Store("Password Delay Index", 1);
    Store("Mouse Threshold", 12);
    Store("Mute Sound", 1);
    Store("Active Config", 1);
    SettingsSnapshot snapshot;
    // Filled with a pattern so that a field ScrGetSettings leaves unwritten does not pass for a
    // zero.
    memset(&snapshot, 0xCC, sizeof snapshot);
    // Set after the fill, to a number the call has no reason to produce, so that finding 99
    // afterwards shows the call left the member alone.
    snapshot.size = 99;
    ScrGetSettings(&snapshot);
    EXPECT_EQ(snapshot.size, 99);
    EXPECT_EQ(Corners({snapshot.corners[0], snapshot.corners[1], snapshot.corners[2], snapshot.corners[3]}),
              Corners({cornerDefault, cornerNow, cornerNever, cornerNow}));
    EXPECT_EQ(snapshot.passwordDelay, 45u);
    EXPECT_EQ(snapshot.mouseThreshold, 12);
    EXPECT_EQ(snapshot.muteSound, 1);
    // Active configuration is off in the default preferences, so the stored value is not read.
    EXPECT_EQ(snapshot.activeConfig, 0);
}

}  // namespace
