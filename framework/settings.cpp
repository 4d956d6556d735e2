// The user's screen-saver settings: their defaults, their registry form under HKCU, and the remembered copies
// that let the General page's Cancel restore what the user had.
#include "framework/settings.h"

#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/prefs.h"
#include "framework/stored_number.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

#include <string.h>

#include <new>

namespace {

constexpr UINT32 defaultPasswordDelaySeconds = 60;
constexpr UINT32 highestPasswordDelayIndex = 1;   // 0 seconds, 1 minutes
constexpr UINT32 highestMouseThresholdIndex = 3;  // 0 High .. 3 Keyboard only

// Four corner characters and the terminator.
constexpr DWORD cornerStringSize = 5;
// Registry character of each corner state, indexed by the state.
constexpr char cornerCharacters[] = "-YN";

bool QueryNumber(HKEY key, UINT nameId, DWORD* value) {
    char name[stringBufferSize];
    if (LoadFrameworkString(nameId, name) <= 0)
        return false;
    return QueryStoredNumber(key, name, value);
}

BYTE CornerFromCharacter(char character) {
    if (character == 'N')
        return cornerNever;
    if (character == 'Y')
        return cornerNow;
    return cornerDefault;
}

char CharacterFromCorner(BYTE state) {
    // A state outside the table would index past it; such a corner is stored as Default.
    if (state >= sizeof cornerCharacters - 1)
        return cornerCharacters[cornerDefault];
    return cornerCharacters[state];
}

// A string longer than four characters does not fit the buffer: the query fails and the corners stay.
void ReadCorners(HKEY key, SaverSettings* settings) {
    char name[stringBufferSize];
    if (LoadFrameworkString(IDS_REG_MOUSE_CORNERS, name) <= 0)
        return;
    char text[cornerStringSize] = {};
    DWORD size = sizeof text;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return;
    bool ended = false;
    for (int corner = 0; corner < 4; ++corner) {
        ended = ended || text[corner] == '\0';
        settings->corners[corner] = ended ? BYTE(cornerDefault) : CornerFromCharacter(text[corner]);
    }
}

void ReadNumbers(HKEY key, SaverSettings* settings) {
    DWORD value = 0;
    if (QueryNumber(key, IDS_REG_PASSWORD_DELAY, &value))
        settings->passwordDelay = value;
    if (QueryNumber(key, IDS_REG_PASSWORD_DELAY_INDEX, &value))
        settings->passwordDelayIndex = value > highestPasswordDelayIndex ? highestPasswordDelayIndex : value;
    if (QueryNumber(key, IDS_REG_MOUSE_THRESHOLD, &value))
        settings->mouseThreshold = static_cast<INT32>(value);

    // The index is limited even when its value is missing, but not when its name cannot be loaded.
    char name[stringBufferSize];
    if (LoadFrameworkString(IDS_REG_MOUSE_THRESHOLD_INDEX, name) <= 0)
        return;
    if (QueryStoredNumber(key, name, &value))
        settings->mouseThresholdIndex = value;
    if (settings->mouseThresholdIndex > highestMouseThresholdIndex)
        settings->mouseThresholdIndex = highestMouseThresholdIndex;
}

// A saver that does not offer a setting neither reads nor writes it, so another saver's value survives.
void ReadOptionalFlags(HKEY key, SaverSettings* settings) {
    DWORD value = 0;
    if (currentPrefs.allowMuteSound && QueryNumber(key, IDS_REG_MUTE_SOUND, &value))
        settings->muteSound = static_cast<INT32>(value);
    if (currentPrefs.allowActiveConfig && QueryNumber(key, IDS_REG_ACTIVE_CONFIG, &value))
        settings->activeConfig = static_cast<INT32>(value);
}

LONG WriteValue(HKEY key, UINT nameId, DWORD type, const void* data, DWORD size) {
    char name[stringBufferSize];
    if (LoadFrameworkString(nameId, name) <= 0)
        return ERROR_SUCCESS;
    return RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

LONG WriteNumber(HKEY key, UINT nameId, DWORD value) {
    return WriteValue(key, nameId, REG_DWORD, &value, sizeof value);
}

LONG WriteCorners(HKEY key, const SaverSettings* settings) {
    char text[cornerStringSize] = {};
    for (int corner = 0; corner < 4; ++corner) text[corner] = CharacterFromCorner(settings->corners[corner]);
    return WriteValue(key, IDS_REG_MOUSE_CORNERS, REG_SZ, text, cornerStringSize);
}

// The name of each value bit, lowest bit first.
constexpr UINT valueNames[] = {IDS_REG_PASSWORD_DELAY,        IDS_REG_PASSWORD_DELAY_INDEX, IDS_REG_MOUSE_THRESHOLD,
                               IDS_REG_MOUSE_THRESHOLD_INDEX, IDS_REG_MOUSE_CORNERS,        IDS_REG_MUTE_SOUND,
                               IDS_REG_ACTIVE_CONFIG};

// A saver that does not offer Mute Sound or active configuration never touches their values.
UINT OfferedValues(UINT values) {
    if (!currentPrefs.allowMuteSound)
        values &= ~valueMuteSound;
    if (!currentPrefs.allowActiveConfig)
        values &= ~valueActiveConfig;
    return values;
}

LONG WriteOneValue(HKEY key, const SaverSettings* settings, UINT value) {
    switch (value) {
        case valuePasswordDelay:
            return WriteNumber(key, IDS_REG_PASSWORD_DELAY, settings->passwordDelay);
        case valuePasswordDelayIndex:
            return WriteNumber(key, IDS_REG_PASSWORD_DELAY_INDEX, settings->passwordDelayIndex);
        case valueMouseThreshold:
            return WriteNumber(key, IDS_REG_MOUSE_THRESHOLD, static_cast<DWORD>(settings->mouseThreshold));
        case valueMouseThresholdIndex:
            return WriteNumber(key, IDS_REG_MOUSE_THRESHOLD_INDEX, settings->mouseThresholdIndex);
        case valueCorners:
            return WriteCorners(key, settings);
        case valueMuteSound:
            return WriteNumber(key, IDS_REG_MUTE_SOUND, static_cast<DWORD>(settings->muteSound));
        case valueActiveConfig:
            return WriteNumber(key, IDS_REG_ACTIVE_CONFIG, static_cast<DWORD>(settings->activeConfig));
        default:
            return ERROR_SUCCESS;
    }
}

// The settings key for writing, created when it is missing; null with the failure in *status.
HKEY CreateSettingsKey(REGSAM access, LONG* status) {
    *status = ERROR_SUCCESS;
    char path[stringBufferSize];
    if (LoadFrameworkString(IDS_REG_SETTINGS_KEY, path) <= 0)
        return nullptr;
    HKEY key = nullptr;
    *status = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr);
    return *status == ERROR_SUCCESS ? key : nullptr;
}

// Reads the stored form of one value; false when it cannot be kept.
bool KeepOriginal(HKEY key, const char* name, std::vector<BYTE>* data, DWORD* type, bool* present) {
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;  // no value: Cancel takes the page's away again
    if (status != ERROR_SUCCESS || size > WrittenValues::largestKept)
        return false;
    // The page runs inside a dialog procedure, which no exception may leave.
    try {
        data->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The value may have changed since it was measured: grown too large, or gone.
    status = RegQueryValueExA(key, name, nullptr, type, size ? data->data() : nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        data->clear();
        return true;
    }
    if (status != ERROR_SUCCESS)
        return false;
    data->resize(size);
    *present = true;
    return true;
}

}  // namespace

bool TakeStoredForm(HKEY key, const char* name, std::vector<BYTE>* data, DWORD* type, bool* present) {
    return KeepOriginal(key, name, data, type, present);
}

bool QueryStoredNumber(HKEY key, const char* name, DWORD* value) {
    // Room for any 32-bit number written out in decimal, with its sign, some spaces and the terminator; one byte
    // more stays zero, so that a string stored without its terminator still ends.
    char data[24] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return false;
    uint32_t number = 0;
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && ReadDecimalText(data, size, &number)) {
        *value = number;
        return true;
    }
    // Any other form is taken byte for byte, as long as it fits a number. Data shorter than 4 bytes is widened
    // with zero high bytes, so nothing left over in the buffer is ever taken for part of the value.
    if (size > sizeof(DWORD))
        return false;
    DWORD bytes = 0;
    memcpy(&bytes, data, size);
    *value = bytes;
    return true;
}

SaverSettings::SaverSettings()
    : initialising(0),
      corners{cornerDefault, cornerDefault, cornerDefault, cornerDefault},
      rememberedCorners{},
      muteSound(0),
      rememberedMuteSound(0),
      mouseThreshold(0),
      rememberedMouseThreshold(0),
      mouseThresholdIndex(0),
      rememberedMouseThresholdIndex(0),
      passwordDelay(defaultPasswordDelaySeconds),
      rememberedPasswordDelay(0),
      passwordDelayIndex(0),
      rememberedPasswordDelayIndex(0),
      activeConfig(0),
      rememberedActiveConfig(0),
      writeFailed(0) {
    ReadRegistry(this);
    RememberValues(this);
}

void ReadRegistry(SaverSettings* settings) {
    char path[stringBufferSize];
    if (LoadFrameworkString(IDS_REG_SETTINGS_KEY, path) <= 0)
        return;
    HKEY opened = nullptr;
    // Reading asks for no more than reading: a key the user may only read still gives its settings.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return;
    RegistryKey key(opened);
    ReadNumbers(key.get(), settings);
    ReadCorners(key.get(), settings);
    ReadOptionalFlags(key.get(), settings);
}

LONG WriteRegistry(const SaverSettings* settings) {
    return WriteRegistryValues(settings, allSettingValues);
}

LONG WriteRegistryValues(const SaverSettings* settings, UINT values) {
    TraceLine("Veltrix: GeneralDialog: WriteRegistry.");
    LONG status = ERROR_SUCCESS;
    RegistryKey key(CreateSettingsKey(KEY_ALL_ACCESS, &status));
    if (!key)
        return status;
    values = OfferedValues(values);
    for (UINT value = 1; value & allSettingValues; value <<= 1) {
        if (!(values & value))
            continue;
        LONG written = WriteOneValue(key.get(), settings, value);
        if (status == ERROR_SUCCESS)
            status = written;
    }
    LONG closed = RegCloseKey(key.release());
    return status != ERROR_SUCCESS ? status : closed;
}

void WrittenValues::KeepOriginals(UINT values) {
    char path[stringBufferSize];
    HKEY opened = nullptr;
    if (LoadFrameworkString(IDS_REG_SETTINGS_KEY, path) > 0)
        RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &opened);
    RegistryKey key(opened);
    values = OfferedValues(values);
    for (int index = 0; index < valueCount; ++index) {
        Original& original = originals_[index];
        if (!(values & (1u << index)) || original.kept)
            continue;
        original = Original();
        original.kept = true;
        char name[stringBufferSize];
        if (!key || LoadFrameworkString(valueNames[index], name) <= 0)
            continue;
        if (!KeepOriginal(key.get(), name, &original.data, &original.type, &original.present)) {
            original = Original();
            original.kept = true;
            original.lost = true;
        }
    }
}

bool WrittenValues::Any() const {
    for (const Original& original : originals_) {
        if (original.kept && !original.lost)
            return true;
    }
    return false;
}

LONG WrittenValues::RestoreOriginals() {
    if (!Any())
        return ERROR_SUCCESS;
    LONG status = ERROR_SUCCESS;
    RegistryKey key(CreateSettingsKey(KEY_SET_VALUE, &status));
    for (int index = 0; key && index < valueCount; ++index) {
        const Original& original = originals_[index];
        char name[stringBufferSize];
        if (!original.kept || original.lost || LoadFrameworkString(valueNames[index], name) <= 0)
            continue;
        LONG restored = ERROR_SUCCESS;
        if (original.present) {
            restored = RegSetValueExA(key.get(), name, 0, original.type, original.data.data(),
                                      static_cast<DWORD>(original.data.size()));
        } else {
            restored = RegDeleteValueA(key.get(), name);
            if (restored == ERROR_FILE_NOT_FOUND)
                restored = ERROR_SUCCESS;
        }
        if (status == ERROR_SUCCESS)
            status = restored;
    }
    Forget();
    return status;
}

void WrittenValues::Forget() {
    for (Original& original : originals_) original = Original();
}

void RememberValues(SaverSettings* settings) {
    memcpy(settings->rememberedCorners, settings->corners, sizeof settings->corners);
    settings->rememberedMuteSound = settings->muteSound;
    settings->rememberedMouseThreshold = settings->mouseThreshold;
    settings->rememberedMouseThresholdIndex = settings->mouseThresholdIndex;
    settings->rememberedPasswordDelay = settings->passwordDelay;
    settings->rememberedPasswordDelayIndex = settings->passwordDelayIndex;
    settings->rememberedActiveConfig = settings->activeConfig;
}

int RevertValues(SaverSettings* settings) {
    bool unchanged = memcmp(settings->corners, settings->rememberedCorners, sizeof settings->corners) == 0 &&
                     settings->muteSound == settings->rememberedMuteSound &&
                     settings->mouseThreshold == settings->rememberedMouseThreshold &&
                     settings->mouseThresholdIndex == settings->rememberedMouseThresholdIndex &&
                     settings->passwordDelay == settings->rememberedPasswordDelay &&
                     settings->passwordDelayIndex == settings->rememberedPasswordDelayIndex &&
                     settings->activeConfig == settings->rememberedActiveConfig;
    if (unchanged)
        return 0;
    memcpy(settings->corners, settings->rememberedCorners, sizeof settings->corners);
    settings->muteSound = settings->rememberedMuteSound;
    settings->mouseThreshold = settings->rememberedMouseThreshold;
    settings->mouseThresholdIndex = settings->rememberedMouseThresholdIndex;
    settings->passwordDelay = settings->rememberedPasswordDelay;
    settings->passwordDelayIndex = settings->rememberedPasswordDelayIndex;
    settings->activeConfig = settings->rememberedActiveConfig;
    return 1;
}

void FillSnapshot(const SaverSettings& settings, SettingsSnapshot* snapshot) {
    memcpy(snapshot->corners, settings.corners, sizeof snapshot->corners);
    snapshot->muteSound = settings.muteSound;
    snapshot->mouseThreshold = settings.mouseThreshold;
    snapshot->passwordDelay = settings.passwordDelay;
    snapshot->activeConfig = settings.activeConfig;
}

void ScrGetSettings(SettingsSnapshot* snapshot) {
    EnsureInitialised();
    SaverSettings settings;
    FillSnapshot(settings, snapshot);
}

bool IsOwnSnapshot(const SettingsSnapshot* snapshot) {
    if (!snapshot || IsBadReadPtr(snapshot, sizeof *snapshot))
        return false;
    return snapshot->size == static_cast<INT32>(sizeof *snapshot);
}
