// How a number the user's settings keep in the registry is read, free of platform calls so it can be tested natively.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Reads text that holds one decimal number and nothing else: optional spaces or tabs around it, an optional sign,
// at least one digit. The text ends at its first zero or after length characters, whichever comes first. A
// negative number is kept in two's complement, as a signed setting stored as a number would be. Returns false,
// leaving *value alone, for anything else: no digit, other characters, or a number that 32 bits cannot hold.
bool ReadDecimalText(const char* text, size_t length, uint32_t* value);

// The registry's types of string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
constexpr uint32_t storedStringType = 1;
constexpr uint32_t storedExpandableStringType = 2;
constexpr uint32_t storedStringListType = 7;

// Reads the data of a stored value as a number. Data of a string type must be one decimal number (its first string,
// for a list): text that is no number is no number, not the bytes of its characters. Data of any other type of at
// most 4 bytes is a little-endian number, widened with zero high bytes. False, leaving *value alone, for anything
// else.
bool ReadStoredNumberData(uint32_t type, const unsigned char* data, size_t size, uint32_t* value);
