// The resources a saver program gives the framework, by number, and the framework's version. Plain #defines only,
// so that a program's resource script can include this file as well as its C++ (veltrix.h includes it).
//
// Every resource here is optional for a program. Those the framework has as well (icons 100 and 199, caption 3501,
// help file 3560) are looked for in the program's module first and in the framework's resources second, so a
// program names only what it wants to be its own; dialogs 2003 and 2004 are the program's alone.
#ifndef VELTRIX_RESOURCES_H
#define VELTRIX_RESOURCES_H

// The framework's version: the About box shows " v" and VELTRIX_VERSION after the text of its control 10.
#define VELTRIX_VERSION "1.5s"
#define VELTRIX_VERSION_MAJOR 1
#define VELTRIX_VERSION_MINOR 5

// STRINGTABLE 1: the saver's name, which the Display Properties list shows for the .scr file.
#define VELTRIX_IDS_SAVER_NAME 1
// ICON 100: the program's icon, shown by the shell for the file and on the configuration sheet's title bar. Give it
// the lowest icon number of the program, since the shell shows the first.
#define VELTRIX_IDI_PROGRAM 100
// ICON 199: the framework's icon, on the sheet when the program has no icon 100, and in the framework's About box.
// The framework's own resources carry it: at the start of every run the framework looks for it to tell whether its
// resources were linked in (framework/resources/framework.rc, which veltrix_add_saver links), and says so in a
// message box when they were not.
#define VELTRIX_IDI_FRAMEWORK 199
// DIALOG 2003: the program's own configuration page, in the window-procedure style (ScrExecuteWndProc) when the
// program also passes the page's dialog procedure: the sheet shows it after the General page and opens on it. Give
// it a CAPTION (the tab's title; without one the tab has none) and the style of a property page (WS_CHILD |
// WS_DISABLED | WS_CAPTION | DS_3DLOOK). Controls IDOK and IDCANCEL of the template are hidden and disabled on the
// sheet. The other entry styles add a page through the sheet's header instead (veltrix.h).
#define VELTRIX_IDD_CONFIG_PAGE 2003
// DIALOG 2004: the program's own About box, in the window-procedure style: shown from the sheet's system menu
// instead of the framework's, and closed by its IDOK or IDCANCEL.
#define VELTRIX_IDD_ABOUT 2004
// Control 10 of an About box (the framework's or dialog 2004), a group box or static text: " v" and
// VELTRIX_VERSION are appended to its text (of at most 99 characters) when the box opens.
#define VELTRIX_IDC_ABOUT_VERSION 10
// STRINGTABLE 3501: the caption of the configuration sheet ("Screen Saver Properties" when not given).
#define VELTRIX_IDS_SHEET_CAPTION 3501
// STRINGTABLE 3560: the name of the program's WinHelp file. ScrHelp opens it for the help of the program's page and
// of the General page when the file can be found, the system's help file otherwise; the help of the
// active-configuration option always goes to it.
#define VELTRIX_IDS_HELP_FILE 3560

#endif  // VELTRIX_RESOURCES_H
