// The rules of a declared option table that need no system: whether a table can be used, how a stored or typed
// number becomes an option's value, and the texts of a list of choices. Tested natively.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "framework/veltrix_options.h"

// The longest registry value name the framework stores, and the most choices one option may offer.
constexpr size_t longestOptionName = 255;
constexpr int mostChoices = 64;

// Why the table cannot be used, as a sentence for the programmer; null when it can.
const char* OptionTableFault(const char* registryKey, const char* pageTitle, const ScrOption* options, int count,
                             int flags);

// The number of texts in a list of choices, counted up to mostChoices + 1.
int ChoiceCount(const char* choices);
// The text of choice index (from 0), or null when there is none.
const char* ChoiceText(const char* choices, int index);

// How a value was found under its name.
enum class StoredForm {
    missing,  // no value
    text,     // a string (REG_SZ or REG_EXPAND_SZ)
    data      // anything else: a REG_DWORD, binary data, ...
};
// The 32 bits a stored value holds: a string only when it holds one decimal number, other data when it has at most
// 4 bytes (shorter data with zero high bytes). False for anything else, which reads as the default.
bool StoredOptionBits(StoredForm form, const unsigned char* data, size_t size, uint32_t* bits);
// The option's value for what is stored: the default when nothing readable is (present false), else the bits as a
// signed number held to the range, a flag as 0 or 1, and the default for a choice or colour it cannot be.
int32_t OptionValueFromStored(const ScrOption& option, bool present, uint32_t bits);
// The value to store for one the user or the program gives; false when a choice or colour cannot be it.
bool OptionValueToStore(const ScrOption& option, int32_t given, int32_t* stored);
// A number typed into an option's box: one decimal number with an optional sign and spaces around it, held to the
// option's range however many digits it has. False, and *value unchanged, for anything else.
bool ReadTypedOptionNumber(const ScrOption& option, const char* text, int32_t* value);
