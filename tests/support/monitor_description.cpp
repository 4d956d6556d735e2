/*
 * Compares a control's description with numbers written out here, collecting mismatches as test
 * failures. The style rows and the record are checked separately: ExpectMonitorRecord looks only
 * at the row count and that the table pointer is set, so the rows need their own call to
 * ExpectMonitorStyleTable.
 */
#include "support/monitor_description.h"

#include <gtest/gtest.h>

namespace {

struct StyleRow {
    const char* name;
    DWORD value;
    DWORD mask;
};
// Rows are compared by index, so their order counts. A style matches a row when style & mask
// equals the value: 0x10 & 0x30 is 0x10, which rules out MS_CTOPLEFTDEF, and 0x10 & 0x10 selects
// MS_CTOPLEFTNOW.
constexpr StyleRow expectedRows[] = {
    {"MS_NOTHING", 0, 3},
    {"MS_PREVIEW", 1, 3},
    {"MS_CORNERS", 2, 3},
    {"MS_CTOPLEFTDEF", 0, 0x30},
    {"MS_CTOPLEFTNOW", 0x10, 0x10},
    {"MS_CTOPLEFTNEV", 0x20, 0x20},
    {"MS_CTOPRIGHTDEF", 0, 0xC0},
    {"MS_CTOPRIGHTNOW", 0x40, 0x40},
    {"MS_CTOPRIGHTNEV", 0x80, 0x80},
    {"MS_CBOTRIGHTDEF", 0, 0x300},
    {"MS_CBOTRIGHTNOW", 0x100, 0x100},
    {"MS_CBOTRIGHTNEV", 0x200, 0x200},
    {"MS_CBOTLEFTDEF", 0, 0xC00},
    {"MS_CBOTLEFTNOW", 0x400, 0x400},
    {"MS_CBOTLEFTNEV", 0x800, 0x800},
};
constexpr int expectedRowCount = sizeof(expectedRows) / sizeof(expectedRows[0]);

}  // namespace

void ExpectMonitorStyleTable(const CCSTYLEFLAGA* table, int count) {
    ASSERT_NE(table, nullptr);
    // Fatal, because the loop reads expectedRowCount rows from the table whatever count says.
    ASSERT_EQ(count, expectedRowCount);
    for (int row = 0; row < expectedRowCount; ++row) {
        SCOPED_TRACE(expectedRows[row].name);
        ASSERT_NE(table[row].pszStyle, nullptr);
        EXPECT_STREQ(table[row].pszStyle, expectedRows[row].name) << "row " << row;
        EXPECT_EQ(table[row].flStyle, expectedRows[row].value);
        EXPECT_EQ(table[row].flStyleMask, expectedRows[row].mask);
    }
}

void ExpectMonitorRecord(const CCINFOA& info) {
    EXPECT_STREQ(info.szClass, "VeltrixMonitorClass");
    EXPECT_EQ(info.flOptions, 1u);
    EXPECT_STREQ(info.szDesc, "Monitor");
    // Dialog units of 8-point MS Sans Serif, whose measure differs between systems: how many of them make about
    // the picture's size is checked with a real dialog.
    EXPECT_GT(info.cxDefault, 90u);
    EXPECT_LT(info.cxDefault, 190u);
    EXPECT_GT(info.cyDefault, 90u);
    EXPECT_LT(info.cyDefault, 180u);
    EXPECT_EQ(info.flStyleDefault, 0x50000001u);
    EXPECT_EQ(info.flExtStyleDefault, 0u);
    // The union of the table's masks: 3 | 0x30 | 0xC0 | 0x300 | 0xC00.
    EXPECT_EQ(info.flCtrlTypeMask, 0xFF3u);
    EXPECT_STREQ(info.szTextDefault, "");
    EXPECT_EQ(info.cStyleFlags, 15);
    EXPECT_NE(info.aStyleFlags, nullptr);
    EXPECT_EQ(info.dwReserved1, 0u);
    EXPECT_EQ(info.dwReserved2, 0u);
}
