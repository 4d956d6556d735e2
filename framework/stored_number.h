// How a number the user's settings keep as text is read, free of platform calls so it can be tested natively.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Reads text that holds one decimal number and nothing else: optional spaces or tabs around it, an optional sign,
// at least one digit. The text ends at its first zero or after length characters, whichever comes first. A
// negative number is kept in two's complement, as a signed setting stored as a number would be. Returns false,
// leaving *value alone, for anything else: no digit, other characters, or a number that 32 bits cannot hold.
bool ReadDecimalText(const char* text, size_t length, uint32_t* value);
