// Reading a number kept as decimal text or as the bytes of a stored value.
#include "framework/stored_number.h"

namespace {

bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

bool IsStringType(uint32_t type) {
    return type == storedStringType || type == storedExpandableStringType || type == storedStringListType;
}

}  // namespace

bool ReadDecimalText(const char* text, size_t length, uint32_t* value) {
    const char* end = text;
    while (static_cast<size_t>(end - text) < length && *end != '\0') ++end;
    const char* cursor = text;
    while (cursor < end && IsBlank(*cursor)) ++cursor;
    bool negative = false;
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
        negative = *cursor++ == '-';
    // The magnitude is gathered in 64 bits, so that a number beyond 32 bits is seen rather than wrapped.
    const uint64_t limit = negative ? 0x80000000ull : 0xFFFFFFFFull;
    uint64_t magnitude = 0;
    const char* digits = cursor;
    while (cursor < end && IsDigit(*cursor)) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*cursor - '0');
        if (magnitude > limit)
            return false;
        ++cursor;
    }
    if (cursor == digits)
        return false;
    while (cursor < end && IsBlank(*cursor)) ++cursor;
    if (cursor != end)
        return false;
    const uint32_t low = static_cast<uint32_t>(magnitude);
    *value = negative ? 0u - low : low;
    return true;
}

bool ReadStoredNumberData(uint32_t type, const unsigned char* data, size_t size, uint32_t* value) {
    if (IsStringType(type))
        return ReadDecimalText(reinterpret_cast<const char*>(data), size, value);
    if (size > sizeof(uint32_t))
        return false;
    // Stored little-endian, as the registry keeps a number; read byte by byte whatever the host's order.
    uint32_t bytes = 0;
    for (size_t index = size; index > 0; --index) bytes = (bytes << 8) | data[index - 1];
    *value = bytes;
    return true;
}
