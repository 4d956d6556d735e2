// What the program, its resource script and its tests share. Plain #defines only, for the resource compiler.
#ifndef COLOUR_FILL_H
#define COLOUR_FILL_H

// The program's own settings, under HKEY_CURRENT_USER: "Colour" is a DWORD, one of the COLOUR_FILL_ values.
#define COLOUR_FILL_KEY "Software\\Veltrix Examples\\Colour Fill"
#define COLOUR_FILL_VALUE "Colour"
#define COLOUR_FILL_RED 0
#define COLOUR_FILL_GREEN 1
#define COLOUR_FILL_BLUE 2

// The radio buttons of the page, one per colour in the order of the values above.
#define IDC_COLOUR_RED 101
#define IDC_COLOUR_GREEN 102
#define IDC_COLOUR_BLUE 103

#endif  // COLOUR_FILL_H
