// The user's screen-saver settings in memory, each with a remembered copy, and their registry form.
#pragma once

#include <windows.h>

#include "framework/monitor/corners.h"
#include "framework/veltrix.h"

#include "framework/plain_array.h"

// The registry values of the settings, one bit each, so that a change writes only the values it touched.
constexpr UINT valuePasswordDelay = 0x01;
constexpr UINT valuePasswordDelayIndex = 0x02;
constexpr UINT valueMouseThreshold = 0x04;
constexpr UINT valueMouseThresholdIndex = 0x08;
constexpr UINT valueCorners = 0x10;
constexpr UINT valueMuteSound = 0x20;
constexpr UINT valueActiveConfig = 0x40;
constexpr UINT allSettingValues = 0x7F;

// The longest password delay the General page offers: 99 of its largest unit, minutes.
constexpr UINT32 highestPasswordDelaySeconds = 99 * 60;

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
    // Notes what the page stored under a value (one of the value bits), as it was stored.
    void NoteWritten(UINT value, DWORD type, const BYTE* data, DWORD size);
    // Puts every kept value that still holds what the page stored back as it was, and forgets them all:
    // ERROR_SUCCESS or the first failure. *restored (when given) tells whether any value was put back.
    LONG RestoreOriginals(bool* restored = nullptr);
    void Forget();

    static constexpr int valueCount = 7;

private:
    struct Original {
        bool kept = false;
        bool present = false;
        bool lost = false;  // written over without being kept: nothing to put back
        DWORD type = 0;
        PlainArray<BYTE> data;
        bool written = false;  // the page stored a value since it was kept
        DWORD writtenType = 0;
        BYTE writtenData[8] = {};
        DWORD writtenSize = 0;
    };
    static bool StillHoldsWhatWasWritten(HKEY key, const char* name, const Original& original);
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
    // Since the page opened or since its last OK: a change was stored; a change could not be stored.
    INT32 changeStored;
    INT32 changeLost;
    // The values the General page has written since it opened or since the last OK, as they were before.
    WrittenValues written;
};

void ReadRegistry(SaverSettings* settings);
// Reads one numeric setting of an open key. A string that holds a decimal number gives that number; any other data
// of at most 4 bytes gives its bytes as a little-endian number, whatever its type. False when the value is missing
// or cannot be read as a number (a string that is no decimal number, longer data); *present then tells which.
bool QueryStoredNumber(HKEY key, const char* name, DWORD* value, bool* present = nullptr);
// Reads what a value holds as it is stored, for putting it back later: its type and data, or that there is none
// (*present false). False when it cannot be kept: unreadable, or larger than WrittenValues::largestKept. Never
// throws.
bool TakeStoredForm(HKEY key, const char* name, PlainArray<BYTE>* data, DWORD* type, bool* present);
// Writes every value; ERROR_SUCCESS, or the first failure (the key, or a value that could not be set).
LONG WriteRegistry(const SaverSettings* settings);
// Writes the values named by the value bits above, as WriteRegistry does, noting each one stored in *written (when
// given).
LONG WriteRegistryValues(const SaverSettings* settings, UINT values, WrittenValues* written = nullptr);
void RememberValues(SaverSettings* settings);
int RevertValues(SaverSettings* settings);
// The values that travel to running savers: corners, mute sound, threshold, delay, active config.
void FillSnapshot(const SaverSettings& settings, SettingsSnapshot* snapshot);
// A SettingsSnapshot that comes with a message: another program can send the message with any number for it. True
// only for a record that can be read and says its own size.
bool IsOwnSnapshot(const SettingsSnapshot* snapshot);

// While one lives, the snapshot is the one this thread is sending in the framework's own settings notice (the
// General page's, through the configuration host to the saver that owns the sheet and to the previews). Any other
// notice, another program's above all, carries no values a saver may trust, however well its record is made.
class OwnSettingsNotice {
public:
    explicit OwnSettingsNotice(const SettingsSnapshot* snapshot);
    ~OwnSettingsNotice();
    OwnSettingsNotice(const OwnSettingsNotice&) = delete;
    OwnSettingsNotice& operator=(const OwnSettingsNotice&) = delete;
    // True when the snapshot is the one a notice of this thread is sending now.
    static bool Carries(const SettingsSnapshot* snapshot);

private:
    const SettingsSnapshot* previousSnapshot_;
    DWORD previousThread_;
};
