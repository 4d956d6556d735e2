/*
 * Prepares the current user's registry for a test and puts it back afterwards. RegistrySandbox
 * deletes the listed keys and values on construction and again on destruction, the Set and Read
 * helpers work on single values in between, and ReadOnlyKey swaps a key's access list for the
 * length of its life. A ReadOnlyKey has to end before the sandbox that deletes its key, so declare
 * it after the sandbox.
 */
#include "support/registry_sandbox.h"

#include <string.h>

RegistrySandbox::RegistrySandbox(std::vector<std::string> keys, std::vector<std::pair<std::string, std::string>> values)
    : keys_(std::move(keys)), values_(std::move(values)) {
    Clean();
}

RegistrySandbox::~RegistrySandbox() {
    Clean();
}

void RegistrySandbox::Clean() const {
    for (const std::string& key : keys_) DeleteRegistryTree(HKEY_CURRENT_USER, key.c_str());
    // Only the named value goes and its key stays. A key that does not exist is skipped.
    for (const auto& value : values_) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, value.first.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, value.second.c_str());
            RegCloseKey(key);
        }
    }
}

// Works depth first, because RegDeleteKeyA refuses a key that still has subkeys: for A\B\C, C goes
// first, then B, then A. A missing key is simply left.
void DeleteRegistryTree(HKEY root, const char* keyName) {
    HKEY key;
    if (RegOpenKeyExA(root, keyName, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    // Key names have at most 255 characters, so one always fits with its terminating null.
    char child[256];
    // Always take the first subkey: deleting shifts the indexes.
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS) DeleteRegistryTree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(root, keyName);
}

// Creates the key, with any missing parents, when it is not there yet. Failures are not reported
// to the caller.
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
    // The terminating null belongs to the stored data: "abc" takes 4 bytes.
    SetRegistryData(key, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

bool ReadRegistryValue(const char* keyName, const char* name, DWORD* type, std::vector<BYTE>* data) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    // Without a buffer the query gives only type and size, which is all RegistryValueExists needs;
    // it passes no data.
    LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (status == ERROR_SUCCESS && data) {
        data->resize(size);
        status = RegQueryValueExA(key, name, nullptr, type, data->data(), &size);
        data->resize(size);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

DWORD ReadRegistryNumber(const char* key, const char* name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    // Only the size is checked, not the type. A stored 0xFFFFFFFF looks like a missing value here;
    // RegistryValueExists tells them apart.
    if (!ReadRegistryValue(key, name, &type, &data) || data.size() != sizeof(DWORD))
        return 0xFFFFFFFF;
    DWORD value = 0;
    memcpy(&value, data.data(), sizeof value);
    return value;
}

bool RegistryValueExists(const char* key, const char* name) {
    DWORD type = 0;
    return ReadRegistryValue(key, name, &type, nullptr);
}

namespace {

std::vector<BYTE> CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::vector<BYTE> buffer(256);
    DWORD size = 0;
    bool got = GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    CloseHandle(token);
    if (!got)
        return {};
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const BYTE* start = static_cast<const BYTE*>(sid);
    // The SID lies inside the local buffer, so its bytes are copied out before that is freed.
    return std::vector<BYTE>(start, start + GetLengthSid(sid));
}

}  // namespace

// Saves the present DACL before replacing it, since the destructor needs it. When a step fails,
// changed_ stays false and the destructor leaves the key alone.
ReadOnlyKey::ReadOnlyKey(const char* keyName) : key_(keyName) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS)
        return;
    DWORD size = 0;
    // This first call has no buffer and serves only to learn the size.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    formerSecurity_.resize(size);
    if (size == 0 ||
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, formerSecurity_.data(), &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    std::vector<BYTE> sid = CurrentUserSid();
    // ACCESS_ALLOWED_ACE already includes the first 4 bytes of the SID, so this is 4 more than
    // needed: 8 + 12 + 28 = 48 for a 28-byte SID.
    std::vector<BYTE> acl(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
    SECURITY_DESCRIPTOR descriptor;
    if (!sid.empty() &&
        InitializeAcl(reinterpret_cast<ACL*>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION) &&
        AddAccessAllowedAce(reinterpret_cast<ACL*>(acl.data()), ACL_REVISION, KEY_READ, sid.data()) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE)) {
        changed_ = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
}

ReadOnlyKey::~ReadOnlyKey() {
    if (!changed_)
        return;
    HKEY key;
    // The owner of a key may change its DACL even when no entry grants it, so this open can
    // succeed while writing values is refused.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return;
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, formerSecurity_.data());
    RegCloseKey(key);
}

// Tries a real open with full access, because a changed DACL alone does not prove a refusal.
// Another error, such as a missing key, gives false.
bool ReadOnlyKey::Made() const {
    if (!changed_)
        return false;
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return status == ERROR_ACCESS_DENIED;
}
