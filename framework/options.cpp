// A saver's declared options: the table it gives, and reading and writing their values under its own registry key.
#include "framework/options.h"

#include "framework/framework.h"
#include "framework/handles.h"
#include "framework/option_rules.h"
#include "framework/settings.h"
#include "framework/trace.h"

#include <string.h>

#include <memory>
#include <new>

namespace {

// The table of the program's ScrSetOptions; none until then.
std::unique_ptr<DeclaredOptions> declaredOptions;

// A list of choices with its closing terminator, which std::string would otherwise stop short of.
std::string ChoiceList(const char* choices) {
    const char* end = choices;
    while (*end) end += strlen(end) + 1;
    return std::string(choices, end - choices + 1);
}

const char* Kept(DeclaredOptions* table, std::string text) {
    table->texts.push_back(std::move(text));
    return table->texts.back().c_str();
}

std::unique_ptr<DeclaredOptions> CopyTable(const char* registryKey, const char* pageTitle, const ScrOption* options,
                                           int count, int flags) {
    auto table = std::make_unique<DeclaredOptions>();
    table->registryKey = registryKey;
    table->pageTitle = pageTitle;
    table->flags = flags;
    for (int index = 0; index < count; ++index) {
        ScrOption option = options[index];
        option.name = Kept(table.get(), option.name);
        option.label = Kept(table.get(), option.label);
        option.choices = option.kind == SCR_OPTION_CHOICE ? Kept(table.get(), ChoiceList(option.choices)) : nullptr;
        table->options.push_back(option);
    }
    return table;
}

HKEY OpenOptionsKey(const DeclaredOptions& table, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, table.registryKey.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

INT32 ReadOptionValue(HKEY key, const ScrOption& option) {
    // Room for any 32-bit number in decimal with its sign and some spaces; one byte more stays zero, so that a string
    // stored without its terminator still ends. Longer data reads as the default.
    BYTE data[24] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data - 1;
    StoredForm form = StoredForm::missing;
    if (key && RegQueryValueExA(key, option.name, nullptr, &type, data, &size) == ERROR_SUCCESS)
        form = type == REG_SZ || type == REG_EXPAND_SZ ? StoredForm::text : StoredForm::data;
    uint32_t bits = 0;
    bool present = StoredOptionBits(form, data, size, &bits);
    return OptionValueFromStored(option, present, bits);
}

// Whether the value still holds exactly what the page wrote last.
bool HoldsWritten(HKEY key, const char* name, DWORD written) {
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof value && value == written;
}

void ReportTableFault(const char* fault) {
    std::string text = std::string("ScrSetOptions: the table cannot be used: ") + fault + ". No options page.";
    ReportError(nullptr, text.c_str(), "Programming error");
}

}  // namespace

int ScrSetOptions(const char* registryKey, const char* pageTitle, const ScrOption* options, int count, int flags) {
    if (saverRunning) {
        ReportError(nullptr, "ScrSetOptions: a run is on, so the options stay as they are.", "Programming error");
        return 0;
    }
    if (const char* fault = OptionTableFault(registryKey, pageTitle, options, count, flags)) {
        ReportTableFault(fault);
        return 0;
    }
    try {
        declaredOptions = CopyTable(registryKey, pageTitle, options, count, flags);
    } catch (const std::bad_alloc&) {
        ReportTableFault("there is no memory for its copy");
        return 0;
    }
    return 1;
}

int32_t ScrGetOption(const char* name) {
    const DeclaredOptions* table = CurrentOptions();
    int index = table && name ? FindOption(*table, name) : -1;
    if (index < 0)
        return 0;
    RegistryKey key(OpenOptionsKey(*table, KEY_QUERY_VALUE));
    return ReadOptionValue(key.get(), table->options[index]);
}

int ScrSetOption(const char* name, int32_t value) {
    const DeclaredOptions* table = CurrentOptions();
    int index = table && name ? FindOption(*table, name) : -1;
    int32_t stored = 0;
    if (index < 0 || !OptionValueToStore(table->options[index], value, &stored))
        return 0;
    return WriteOptionValue(*table, index, stored) == ERROR_SUCCESS ? 1 : 0;
}

const DeclaredOptions* CurrentOptions() {
    return declaredOptions.get();
}

int FindOption(const DeclaredOptions& table, const char* name) {
    for (size_t index = 0; index < table.options.size(); ++index) {
        if (lstrcmpiA(table.options[index].name, name) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

std::vector<INT32> ReadOptionValues(const DeclaredOptions& table) {
    RegistryKey key(OpenOptionsKey(table, KEY_QUERY_VALUE));
    std::vector<INT32> values;
    for (const ScrOption& option : table.options) values.push_back(ReadOptionValue(key.get(), option));
    return values;
}

LONG WriteOptionValue(const DeclaredOptions& table, int index, INT32 value) {
    HKEY created = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, table.registryKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &created, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    RegistryKey key(created);
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExA(key.get(), table.options[index].name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof data);
}

void OptionOriginals::Keep(const DeclaredOptions& table, int index) {
    Original& original = originals_[index];
    if (original.kept)
        return;
    original = Original();
    original.kept = true;
    RegistryKey key(OpenOptionsKey(table, KEY_QUERY_VALUE));
    if (key &&
        !TakeStoredForm(key.get(), table.options[index].name, &original.data, &original.type, &original.present)) {
        original = Original();
        original.kept = true;
        original.lost = true;
    }
}

void OptionOriginals::NoteWritten(int index, INT32 value) {
    originals_[index].written = static_cast<DWORD>(value);
}

bool OptionOriginals::Any() const {
    for (const Original& original : originals_) {
        if (original.kept && !original.lost)
            return true;
    }
    return false;
}

LONG OptionOriginals::Restore(const DeclaredOptions& table) {
    if (!Any())
        return ERROR_SUCCESS;
    HKEY opened = nullptr;
    LONG status =
        RegOpenKeyExA(HKEY_CURRENT_USER, table.registryKey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened);
    RegistryKey key(opened);
    for (size_t index = 0; key && index < originals_.size(); ++index) {
        const Original& original = originals_[index];
        const char* name = table.options[index].name;
        if (!original.kept || original.lost || !HoldsWritten(key.get(), name, original.written))
            continue;
        LONG restored = original.present ? RegSetValueExA(key.get(), name, 0, original.type, original.data.data(),
                                                          static_cast<DWORD>(original.data.size()))
                                         : RegDeleteValueA(key.get(), name);
        if (status == ERROR_SUCCESS)
            status = restored;
    }
    Forget();
    return status;
}

void OptionOriginals::Forget() {
    for (Original& original : originals_) original = Original();
}
