// The user's screen-saver settings in memory, each with a remembered copy, and their registry form.
#pragma once

#include <windows.h>

#include "framework/monitor/corners.h"
#include "framework/veltrix.h"

#include <vector>

// The registry values of the settings, one bit each, so that a change writes only the values it touched.
constexpr UINT valuePasswordDelay = 0x01;
constexpr UINT valuePasswordDelayIndex = 0x02;
constexpr UINT valueMouseThreshold = 0x04;
constexpr UINT valueMouseThresholdIndex = 0x08;
constexpr UINT valueCorners = 0x10;
constexpr UINT valueMuteSound = 0x20;
constexpr UINT valueActiveConfig = 0x40;
constexpr UINT allSettingValues = 0x7F;

// What the registry held under each value before the first write of it, so that Cancel can put back exactly
// that: another program's type and size, a form this framework cannot read, or no value at all.
class WrittenValues {
public:
    // The most a kept value may hold. The settings are a few bytes each; a value far larger is another program's,
    // and keeping it would take as much memory as that program chose to store.
    static constexpr DWORD largestKept = 4096;

    // Takes the stored form of each of the values not taken yet. A value larger than largestKept, or one there is
    // no memory for, is not kept: Cancel leaves it as the page wrote it. Never throws.
    void KeepOriginals(UINT values);
    // Whether Cancel has anything to put back.
    bool Any() const;
    // Puts every kept value back as it was and forgets them: ERROR_SUCCESS or the first failure.
    LONG RestoreOriginals();
    void Forget();

private:
    struct Original {
        bool kept = false;
        bool present = false;
        bool lost = false;  // written over without being kept: nothing to put back
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    static constexpr int valueCount = 7;
    Original originals_[valueCount];
};

struct SaverSettings {
    // Reads the registry over the defaults and remembers what it found.
    SaverSettings();

    INT32 initialising;
    BYTE corners[4];  // top-left, top-right, bottom-right, bottom-left
    BYTE rememberedCorners[4];
    INT32 muteSound;
    INT32 rememberedMuteSound;
    INT32 mouseThreshold;
    INT32 rememberedMouseThreshold;
    UINT32 mouseThresholdIndex;
    UINT32 rememberedMouseThresholdIndex;
    UINT32 passwordDelay;
    UINT32 rememberedPasswordDelay;
    UINT32 passwordDelayIndex;
    UINT32 rememberedPasswordDelayIndex;
    INT32 activeConfig;
    INT32 rememberedActiveConfig;
    // Set by the first write that failed; the sheet then does not report success.
    INT32 writeFailed;
    // The values the General page has written since it opened or since the last OK, as they were before.
    WrittenValues written;
};

void ReadRegistry(SaverSettings* settings);
// Reads one numeric setting of an open key. A string that holds a decimal number gives that number; any other data
// of at most 4 bytes gives its bytes as a little-endian number, whatever its type. False when the value is missing
// or is longer data that is no decimal string.
bool QueryStoredNumber(HKEY key, const char* name, DWORD* value);
// Reads what a value holds as it is stored, for putting it back later: its type and data, or that there is none
// (*present false). False when it cannot be kept: unreadable, or larger than WrittenValues::largestKept. Never
// throws.
bool TakeStoredForm(HKEY key, const char* name, std::vector<BYTE>* data, DWORD* type, bool* present);
// Writes every value; ERROR_SUCCESS, or the first failure (the key, or a value that could not be set).
LONG WriteRegistry(const SaverSettings* settings);
// Writes the values named by the value bits above, as WriteRegistry does.
LONG WriteRegistryValues(const SaverSettings* settings, UINT values);
void RememberValues(SaverSettings* settings);
int RevertValues(SaverSettings* settings);
// The values that travel to running savers: corners, mute sound, threshold, delay, active config.
void FillSnapshot(const SaverSettings& settings, SettingsSnapshot* snapshot);
// A SettingsSnapshot that comes with a message: another program can send the message with any number for it. True
// only for a record that can be read and says its own size.
bool IsOwnSnapshot(const SettingsSnapshot* snapshot);
