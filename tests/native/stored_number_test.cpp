/*
 * Checks how a number is read from raw registry data. ReadDecimalText takes text with an explicit
 * length, and ReadStoredNumberData chooses by the value's type: string types must hold a decimal
 * number, and other types are taken as the bytes of one. Both report success separately from the
 * number, and the tests also require the output to stay untouched on failure.
 */
#include "framework/stored_number.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

struct DecimalCase {
    const char* text;
    size_t length;  // 0: the whole text with its terminator
    bool read;
    uint32_t value;
};

// The accepted range joins signed and unsigned 32-bit numbers, from -2147483648 to 4294967295. A
// negative one comes back as its two's complement bits, so -5 is 0xFFFFFFFB. One step beyond
// either end is refused, not wrapped.
TEST(StoredNumberText, ReadsOneDecimalNumberAndNothingElse) {
    const DecimalCase cases[] = {
        {"0", 0, true, 0},
        {"90", 0, true, 90},
        {"0090", 0, true, 90},
        {"  3600\t", 0, true, 3600},
        {"+7", 0, true, 7},
        {"-5", 0, true, 0xFFFFFFFBu},
        {"4294967295", 0, true, 4294967295u},
        {"-2147483648", 0, true, 0x80000000u},
        // Stored without a terminator: the data's length ends it.
        {"12345", 2, true, 12},
        {"", 0, false, 0},
        {"   ", 0, false, 0},
        {"-", 0, false, 0},
        {"abc", 0, false, 0},
        {"9x", 0, false, 0},
        {"1 2", 0, false, 0},
        {"0x10", 0, false, 0},
        {"4294967296", 0, false, 0},
        {"-2147483649", 0, false, 0},
        {"99999999999999999999999", 0, false, 0},
    };
    for (const DecimalCase& test : cases) {
        SCOPED_TRACE(std::string("\"") + test.text + "\"");
        // The marker stands in for the caller's former value, which a refused text must not
        // change.
        uint32_t value = 0xA5A5A5A5u;
        // The given length wins over the text: "12345" with length 2 reads as 12.
        const size_t length = test.length ? test.length : strlen(test.text) + 1;
        EXPECT_EQ(ReadDecimalText(test.text, length, &value), test.read);
        EXPECT_EQ(value, test.read ? test.value : 0xA5A5A5A5u);
    }
}

struct DataCase {
    const char* label;
    uint32_t type;
    std::vector<unsigned char> data;
    bool read;
    uint32_t value;
};

std::vector<unsigned char> TextData(const char* text) {
    return std::vector<unsigned char>(text, text + strlen(text) + 1);
}

// Bytes count from the lowest and absent high ones are zero: 10 0E 00 00 is 0x0E10, or 3600, and
// the three bytes 01 00 01 give 0x10001. Of a string list only the first string is read.
TEST(StoredNumberData, StringsMustHoldANumberOtherDataIsItsBytes) {
    const uint32_t binary = 3, dword = 4;
    const DataCase cases[] = {
        {"decimal string", storedStringType, TextData("90"), true, 90},
        {"expandable string", storedExpandableStringType, TextData("45"), true, 45},
        {"first string of a list", storedStringListType, {'7', 0, '8', 0, 0}, true, 7},
        // Text that is no number is not the bytes of its characters ("abc" would be 6.5 million).
        {"letters", storedStringType, TextData("abc"), false, 0},
        {"one letter", storedStringType, TextData("x"), false, 0},
        {"empty string", storedStringType, TextData(""), false, 0},
        {"list of letters", storedStringListType, {'a', 'b', 0, 0}, false, 0},
        {"dword", dword, {0x10, 0x0E, 0, 0}, true, 3600},
        {"one byte", binary, {1}, true, 1},
        {"three bytes", binary, {1, 0, 1}, true, 0x10001},
        {"no bytes", binary, {}, true, 0},
        {"high byte", binary, {0, 0, 0, 0x80}, true, 0x80000000u},
        // More than a number holds, even if the bytes beyond it are zero.
        {"five bytes", binary, {1, 0, 0, 0, 0}, false, 0},
        {"eight bytes", binary, {1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
    };
    for (const DataCase& test : cases) {
        SCOPED_TRACE(test.label);
        // Preset so that a refusal which still writes a number is caught.
        uint32_t value = 0xA5A5A5A5u;
        EXPECT_EQ(ReadStoredNumberData(test.type, test.data.data(), test.data.size(), &value), test.read);
        EXPECT_EQ(value, test.read ? test.value : 0xA5A5A5A5u);
    }
}

}  // namespace
