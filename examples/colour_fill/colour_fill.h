// What the program, its resource script and its tests share. Plain #defines only, for the resource compiler.
#ifndef COLOUR_FILL_H
#define COLOUR_FILL_H

// The program's own settings, under HKEY_CURRENT_USER, each a DWORD that the framework stores for it.
#define COLOUR_FILL_KEY "Software\\Veltrix Examples\\Colour Fill"
// The colour the screen is filled with: one of the COLOUR_FILL_ choices below.
#define COLOUR_FILL_VALUE "Colour"
#define COLOUR_FILL_RED 0
#define COLOUR_FILL_GREEN 1
#define COLOUR_FILL_BLUE 2
#define COLOUR_FILL_CUSTOM 3
// The colour of the choice COLOUR_FILL_CUSTOM, 0x00BBGGRR.
#define COLOUR_FILL_CUSTOM_VALUE "Custom Colour"
#define COLOUR_FILL_CUSTOM_DEFAULT 0x0080FF
// The milliseconds between two steps of the sweeping line.
#define COLOUR_FILL_STEP_VALUE "Step Time"

// The title of the page of the options on the configuration sheet.
#define COLOUR_FILL_PAGE_TITLE "Colour"

#endif  // COLOUR_FILL_H
