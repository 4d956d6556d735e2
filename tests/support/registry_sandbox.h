// Removes the HKCU keys and values a test touches before it starts and again when it ends.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

constexpr char screenSaversKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
constexpr char desktopKey[] = "Control Panel\\Desktop";

class RegistrySandbox {
public:
    // keys: removed whole, with their subkeys; values: (key, value name) pairs removed one by one, for keys that
    // hold other settings of the system.
    RegistrySandbox(std::vector<std::string> keys, std::vector<std::pair<std::string, std::string>> values = {});
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

private:
    void Clean() const;
    std::vector<std::string> keys_;
    std::vector<std::pair<std::string, std::string>> values_;
};

// Small helpers on HKEY_CURRENT_USER for arranging and inspecting a test's registry.
void SetRegistryDword(const char* key, const char* name, DWORD value);
void SetRegistryData(const char* key, const char* name, DWORD type, const void* data, DWORD size);
void SetRegistryString(const char* key, const char* name, const char* text);
bool ReadRegistryValue(const char* key, const char* name, DWORD* type, std::vector<BYTE>* data);
// A value of 4 bytes as a number; 0xFFFFFFFF when it is missing or of another size.
DWORD ReadRegistryNumber(const char* key, const char* name);
bool RegistryValueExists(const char* key, const char* name);
void DeleteRegistryTree(HKEY root, const char* key);

// While it lives, the HKCU key grants the user reading only (a DACL with that one entry); its former security is
// put back at the end, so that the sandbox can clean it. Made() tells that writing is refused meanwhile.
class ReadOnlyKey {
public:
    explicit ReadOnlyKey(const char* key);
    ~ReadOnlyKey();
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;
    bool Made() const;

private:
    std::string key_;
    std::vector<BYTE> formerSecurity_;
    bool changed_ = false;
};
