#include "support/registry_sandbox.h"

RegistrySandbox::RegistrySandbox(std::vector<std::string> keys, std::vector<std::pair<std::string, std::string>> values)
    : keys_(std::move(keys)), values_(std::move(values)) {
    Clean();
}

RegistrySandbox::~RegistrySandbox() {
    Clean();
}

void RegistrySandbox::Clean() const {
    for (const std::string& key : keys_) DeleteRegistryTree(HKEY_CURRENT_USER, key.c_str());
    for (const auto& value : values_) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, value.first.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, value.second.c_str());
            RegCloseKey(key);
        }
    }
}

void DeleteRegistryTree(HKEY root, const char* keyName) {
    HKEY key;
    if (RegOpenKeyExA(root, keyName, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[256];
    // Always take the first subkey: deleting shifts the indexes.
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS) DeleteRegistryTree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(root, keyName);
}

void SetRegistryData(const char* keyName, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void SetRegistryDword(const char* key, const char* name, DWORD value) {
    SetRegistryData(key, name, REG_DWORD, &value, sizeof value);
}

void SetRegistryString(const char* key, const char* name, const char* text) {
    SetRegistryData(key, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

bool ReadRegistryValue(const char* keyName, const char* name, DWORD* type, std::vector<BYTE>* data) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (status == ERROR_SUCCESS && data) {
        data->resize(size);
        status = RegQueryValueExA(key, name, nullptr, type, data->data(), &size);
        data->resize(size);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool RegistryValueExists(const char* key, const char* name) {
    DWORD type = 0;
    return ReadRegistryValue(key, name, &type, nullptr);
}
