/*
 * Feeds a table of texts to ReadDecimalText and checks both what it returns and what it leaves in
 * the output variable.
 */
#include "framework/stored_number.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

struct DecimalCase {
    const char* text;
    size_t length;  // 0: the whole text with its terminator
    bool read;
    uint32_t value;
};

TEST(StoredNumberText, ReadsOneDecimalNumberAndNothingElse) {
    // Accepted values run from -2147483648 to 4294967295, and negative ones wrap into 32 bits: -5
    // is stored as 0xFFFFFFFB.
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
        // A marker that no case expects as its value, so a refused text can be seen to leave the
        // output untouched.
        uint32_t value = 0xA5A5A5A5u;
        // With 0 the terminator is counted too: "90" is passed as 3 bytes.
        const size_t length = test.length ? test.length : strlen(test.text) + 1;
        EXPECT_EQ(ReadDecimalText(test.text, length, &value), test.read);
        EXPECT_EQ(value, test.read ? test.value : 0xA5A5A5A5u);
    }
}

}  // namespace
