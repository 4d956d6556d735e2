// The hot corners' three states and the two ways they are written down: a corner's field in the monitor
// control's style, and the command identifiers of the corner menus. The control, the framework's menus and the
// General page all read and write corners through these, so that the encodings cannot drift apart.
#pragma once

#include "framework/monitor/monitor_styles.h"

// The state numbers also index the corner marks and are the item positions in each corner menu.
enum : unsigned char { cornerDefault = 0, cornerNow = 1, cornerNever = 2 };
constexpr int cornerCount = 4;
constexpr int cornerStateCount = 3;

// A field holding both bits is no state of ours; it reads, and is drawn, as Default.
inline int CornerStateOf(long style, int corner) {
    const long field = (style >> MS_CORNERSHIFT(corner)) & 3;
    return field == cornerNow || field == cornerNever ? static_cast<int>(field) : cornerDefault;
}

// The style with the corner's field holding the state; any other state than Now or Never is written as Default.
// The display mode and the other corners stay as they were.
inline long WithCornerState(long style, int corner, int state) {
    style &= ~static_cast<long>(MS_CORNERFIELD(corner));
    if (state == cornerNow)
        style |= MS_CORNERNOW(corner);
    else if (state == cornerNever)
        style |= MS_CORNERNEV(corner);
    return style;
}

// Command identifiers of the corner menus: base per corner plus the state, so that the corner sits in bits 8 to
// 11 and the state in bits 0 to 7.
constexpr unsigned cornerMenuBase[cornerCount] = {0x1000, 0x1100, 0x1200, 0x1300};

inline unsigned CornerMenuCommand(int corner, int state) {
    return cornerMenuBase[corner] + static_cast<unsigned>(state);
}

// The corner and the state a menu command names; false when either is out of range. Only those bits are read:
// the bits above the corner are not looked at.
inline bool ReadCornerMenuCommand(unsigned id, int* corner, int* state) {
    const unsigned cornerBits = (id >> 8) & 0xF;
    const unsigned stateBits = id & 0xFF;
    if (cornerBits >= static_cast<unsigned>(cornerCount) || stateBits >= static_cast<unsigned>(cornerStateCount))
        return false;
    *corner = static_cast<int>(cornerBits);
    *state = static_cast<int>(stateBits);
    return true;
}
