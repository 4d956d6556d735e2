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
    // No user could type a longer delay: one beyond it, left by another program or an old setting, is held to it.
    if (QueryNumber(key, IDS_REG_PASSWORD_DELAY, &value))
        settings->passwordDelay = value > highestPasswordDelaySeconds ? highestPasswordDelaySeconds : value;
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

// A value as the page writes it: a number, or the corner string.
struct WrittenForm {
    DWORD type = REG_DWORD;
    BYTE data[cornerStringSize] = {};
    DWORD size = 0;
};

WrittenForm NumberForm(DWORD value) {
    WrittenForm form;
    memcpy(form.data, &value, sizeof value);
    form.size = sizeof value;
    return form;
}

WrittenForm CornersForm(const SaverSettings* settings) {
    WrittenForm form;
    form.type = REG_SZ;
    for (int corner = 0; corner < 4; ++corner)
        form.data[corner] = static_cast<BYTE>(CharacterFromCorner(settings->corners[corner]));
    form.size = cornerStringSize;
    return form;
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

WrittenForm FormOf(const SaverSettings* settings, UINT value) {
    switch (value) {
        case valuePasswordDelay:
            return NumberForm(settings->passwordDelay);
        case valuePasswordDelayIndex:
            return NumberForm(settings->passwordDelayIndex);
        case valueMouseThreshold:
            return NumberForm(static_cast<DWORD>(settings->mouseThreshold));
        case valueMouseThresholdIndex:
            return NumberForm(settings->mouseThresholdIndex);
        case valueCorners:
            return CornersForm(settings);
        case valueMuteSound:
            return NumberForm(static_cast<DWORD>(settings->muteSound));
        case valueActiveConfig:
            return NumberForm(static_cast<DWORD>(settings->activeConfig));
        default:
            return WrittenForm();
    }
}

int IndexOfValue(UINT value) {
    int index = 0;
    while (index < WrittenValues::valueCount && value != (1u << index)) ++index;
    return index;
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
bool KeepOriginal(HKEY key, const char* name, PlainArray<BYTE>* data, DWORD* type, bool* present) {
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;  // no value: Cancel takes the page's away again
    if (status != ERROR_SUCCESS || size > WrittenValues::largestKept)
        return false;
    // The page runs inside a dialog procedure, which no exception may leave: PlainArray throws none.
    if (!data->Resize(size))
        return false;
    // The value may have changed since it was measured: grown too large, or gone.
    status = RegQueryValueExA(key, name, nullptr, type, size ? data->Data() : nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        data->Clear();
        return true;
    }
    if (status != ERROR_SUCCESS)
        return false;
    data->Resize(size);
    *present = true;
    return true;
}

}  // namespace

bool TakeStoredForm(HKEY key, const char* name, PlainArray<BYTE>* data, DWORD* type, bool* present) {
    return KeepOriginal(key, name, data, type, present);
}

static_assert(storedStringType == REG_SZ && storedExpandableStringType == REG_EXPAND_SZ &&
                  storedStringListType == REG_MULTI_SZ,
              "the string types of the stored data");

bool QueryStoredNumber(HKEY key, const char* name, DWORD* value, bool* present) {
    // Room for any 32-bit number written out in decimal, with its sign, some spaces and the terminator; one byte
    // more stays zero, so that a string stored without its terminator still ends.
    char data[24] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data - 1;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    if (present)
        *present = status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
    if (status != ERROR_SUCCESS)
        return false;
    uint32_t number = 0;
    if (!ReadStoredNumberData(type, reinterpret_cast<const unsigned char*>(data), size, &number))
        return false;
    *value = number;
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
      writeFailed(0),
      changeStored(0),
      changeLost(0) {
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
    return WriteRegistryValues(settings, allSettingValues, nullptr);
}

LONG WriteRegistryValues(const SaverSettings* settings, UINT values, WrittenValues* written) {
    TraceLine("Veltrix: GeneralDialog: WriteRegistry.");
    LONG status = ERROR_SUCCESS;
    RegistryKey key(CreateSettingsKey(KEY_ALL_ACCESS, &status));
    if (!key)
        return status;
    values = OfferedValues(values);
    for (UINT value = 1; value & allSettingValues; value <<= 1) {
        char name[stringBufferSize];
        if (!(values & value) || LoadFrameworkString(valueNames[IndexOfValue(value)], name) <= 0)
            continue;
        WrittenForm form = FormOf(settings, value);
        LONG stored = RegSetValueExA(key.get(), name, 0, form.type, form.data, form.size);
        if (stored == ERROR_SUCCESS && written)
            written->NoteWritten(value, form.type, form.data, form.size);
        if (status == ERROR_SUCCESS)
            status = stored;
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

void WrittenValues::NoteWritten(UINT value, DWORD type, const BYTE* data, DWORD size) {
    const int index = IndexOfValue(value);
    if (index >= valueCount)
        return;
    Original& original = originals_[index];
    original.written = true;
    original.writtenType = type;
    original.writtenSize = size > sizeof original.writtenData ? sizeof original.writtenData : size;
    memcpy(original.writtenData, data, original.writtenSize);
}

bool WrittenValues::StillHoldsWhatWasWritten(HKEY key, const char* name, const Original& original) {
    if (!original.written)
        return false;
    BYTE data[sizeof original.writtenData + 1] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return false;
    return type == original.writtenType && size == original.writtenSize &&
           memcmp(data, original.writtenData, size) == 0;
}

LONG WrittenValues::RestoreOriginals(bool* restored) {
    if (restored)
        *restored = false;
    if (!Any())
        return ERROR_SUCCESS;
    LONG status = ERROR_SUCCESS;
    RegistryKey key(CreateSettingsKey(KEY_SET_VALUE | KEY_QUERY_VALUE, &status));
    for (int index = 0; key && index < valueCount; ++index) {
        const Original& original = originals_[index];
        char name[stringBufferSize];
        if (!original.kept || original.lost || LoadFrameworkString(valueNames[index], name) <= 0)
            continue;
        // Another program, or another sheet that was closed with OK, may have stored its own value since: that
        // value is theirs to keep, and only what this page wrote is taken back.
        if (!StillHoldsWhatWasWritten(key.get(), name, original))
            continue;
        LONG put = ERROR_SUCCESS;
        if (original.present) {
            put = RegSetValueExA(key.get(), name, 0, original.type, original.data.Data(),
                                 static_cast<DWORD>(original.data.Size()));
        } else {
            put = RegDeleteValueA(key.get(), name);
            if (put == ERROR_FILE_NOT_FOUND)
                put = ERROR_SUCCESS;
        }
        if (put == ERROR_SUCCESS && restored)
            *restored = true;
        if (status == ERROR_SUCCESS)
            status = put;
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

namespace {

// The snapshot of the notice being sent, and the thread that sends it.
const SettingsSnapshot* sentSnapshot = nullptr;
DWORD sendingThread = 0;

}  // namespace

OwnSettingsNotice::OwnSettingsNotice(const SettingsSnapshot* snapshot)
    : previousSnapshot_(sentSnapshot), previousThread_(sendingThread) {
    sentSnapshot = snapshot;
    sendingThread = GetCurrentThreadId();
}

OwnSettingsNotice::~OwnSettingsNotice() {
    sentSnapshot = previousSnapshot_;
    sendingThread = previousThread_;
}

bool OwnSettingsNotice::Carries(const SettingsSnapshot* snapshot) {
    return snapshot && snapshot == sentSnapshot && sendingThread == GetCurrentThreadId();
}
