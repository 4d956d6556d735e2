// The monitor control's description as a dialog editor must read it: the record and its style table.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <custcntl.h>

// Checks a described table against the rows written out as numbers, so that a wrong shared definition shows too.
void ExpectMonitorStyleTable(const CCSTYLEFLAGA* table, int count);
// Checks every field of the record but the two callbacks, whose addresses depend on the module that filled it.
void ExpectMonitorRecord(const CCINFOA& info);
