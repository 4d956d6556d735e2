// The page of the saver's declared options on the configuration sheet, laid out from the table. It edits live, as
// the General page does: each change is stored at once and told to the saver's previews; OK keeps the values,
// Cancel puts back what was stored before the page wrote it.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "framework/options.h"

#include <vector>

class OptionsPage {
public:
    // Reads the values of the declared options; the page is empty (and added to no sheet) when there are none.
    OptionsPage();
    OptionsPage(const OptionsPage&) = delete;
    OptionsPage& operator=(const OptionsPage&) = delete;

    // Fills the page's record after the pages the header holds (its array has room for one more), and opens the
    // sheet on it. Nothing when no options are declared.
    void AddTo(PROPSHEETHEADERA* header);
    // A change could not be stored: the sheet's OK is then no success.
    bool WriteFailed() const { return writeFailed; }

    const DeclaredOptions* table;
    std::vector<INT32> values;        // what the page shows and has stored
    std::vector<INT32> openedValues;  // what it showed when it opened or at the last OK
    OptionOriginals originals;
    int initialising = 0;  // the page's own filling of its controls is no change by the user
    bool writeFailed = false;
};

INT_PTR CALLBACK OptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The identifiers of a row's control and, for a number, of its arrows; rows are numbered from 0 in table order.
int OptionControlId(int row);
int OptionArrowsId(int row);
