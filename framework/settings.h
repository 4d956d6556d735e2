// The user's screen-saver settings in memory, each with a remembered copy, and their registry form.
#pragma once

#include <windows.h>

#include "framework/veltrix.h"

enum : BYTE { cornerDefault = 0, cornerNow = 1, cornerNever = 2 };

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
};

void ReadRegistry(SaverSettings* settings);
// Reads one numeric setting of an open key. A string that holds a decimal number gives that number; any other data
// of at most 4 bytes gives its bytes as a little-endian number, whatever its type. False when the value is missing
// or is longer data that is no decimal string.
bool QueryStoredNumber(HKEY key, const char* name, DWORD* value);
LONG WriteRegistry(const SaverSettings* settings);
void RememberValues(SaverSettings* settings);
int RevertValues(SaverSettings* settings);
// The values that travel to running savers: corners, mute sound, threshold, delay, active config.
void FillSnapshot(const SaverSettings& settings, SettingsSnapshot* snapshot);
