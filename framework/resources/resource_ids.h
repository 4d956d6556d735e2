// Resource identifiers of the framework's own resources, and its names for the ones a program may give. Plain
// #defines only, so that the resource script and C++ both include this file; it deliberately includes no system
// header.
#ifndef VELTRIX_RESOURCE_IDS_H
#define VELTRIX_RESOURCE_IDS_H

#include "framework/veltrix_resources.h"

// Program strings.
#define IDS_SAVER_NAME VELTRIX_IDS_SAVER_NAME  // the name the Display Properties list shows for the saver

// External preview program launcher.
#define IDS_PREVIEW_PROGRAM 50
#define IDS_PREVIEW_START_FAILED 51
#define IDS_PREVIEW_NOT_RESPONDING 52
#define IDS_PREVIEW_INIT_FAILED 53
#define IDS_PREVIEW_NOT_FOUND 54
#define IDS_PREVIEW_NO_CHILD 55

// Registry key path and value names of the user's settings.
#define IDS_REG_SETTINGS_KEY 500
#define IDS_REG_PASSWORD_DELAY 501
#define IDS_REG_PASSWORD_DELAY_INDEX 502
#define IDS_REG_MOUSE_THRESHOLD 503
#define IDS_REG_MOUSE_THRESHOLD_INDEX 504
#define IDS_REG_MOUSE_CORNERS 505
#define IDS_REG_MUTE_SOUND 506
#define IDS_REG_ACTIVE_CONFIG 507

// Monitor picture and corner marks (marks indexed by corner state: Default, Now, Never).
#define IDB_MONITOR 3010
#define IDB_MARK_DEFAULT 3011
#define IDB_MARK_NOW 3012
#define IDB_MARK_NEVER 3013

// Corner menus, screen geometry of the monitor picture, and the hot-corner warning.
#define IDS_CORNER_DEFAULT 3050
#define IDS_CORNER_NOW 3051
#define IDS_CORNER_NEVER 3052
#define IDS_MONITOR_GEOMETRY 3055
#define IDS_AGENT_WARNING 3057
#define IDS_AGENT_WARNING_CAPTION 3058

// Configuration dialog host and property sheet.
#define IDS_ABOUT_MENU_ITEM 3500  // also the system-menu command identifier of the item
#define IDS_SHEET_CAPTION VELTRIX_IDS_SHEET_CAPTION
#define IDS_SETTINGS_NOT_SAVED 3502  // told once when the General page cannot store a change

// Password change and verification.
#define IDS_PWCHANGE_LIBRARY 3520
#define IDS_PWCHANGE_ENTRY 3521
#define IDS_PWCHANGE_PROVIDER 3522
#define IDS_DESKTOP_KEY 3523
#define IDS_USE_PASSWORD_VALUE 3524
#define IDS_PWVERIFY_LIBRARY 3525
#define IDS_PWVERIFY_ENTRY 3526

// Hot-corner agent, help files, and the General page's lists and fixed texts.
#define IDS_AGENT_LIBRARY 3530
#define IDS_AGENT_DETECT_ENTRY 3531
#define IDS_AGENT_CHANGED_ENTRY 3532
#define IDS_SYSTEM_HELP_FILE 3533
#define IDS_SENSITIVITY_HIGH 3534
#define IDS_SENSITIVITY_NORMAL 3535
#define IDS_SENSITIVITY_LOW 3536
#define IDS_SENSITIVITY_KEYBOARD_ONLY 3537
#define IDS_UNIT_SECONDS 3538
#define IDS_UNIT_MINUTES 3539
#define IDS_ALWAYS_PASSWORD 3540
#define IDS_NEVER_PASSWORD 3541
#define IDS_HELP_FILE VELTRIX_IDS_HELP_FILE

// Dialogs of the framework.
#define IDD_CONFIG_HOST 3600
#define IDD_GENERAL_PAGE 3601
#define IDD_ABOUT 3602
#define IDD_OPTIONS_PAGE 3608  // the page of a saver's declared options; its controls are made from the table

// Dialogs a program may add of its own; the framework looks for them.
#define IDD_PROGRAM_PAGE VELTRIX_IDD_CONFIG_PAGE
#define IDD_PROGRAM_ABOUT VELTRIX_IDD_ABOUT

// Icons: the program's own and the framework's.
#define IDI_PROGRAM VELTRIX_IDI_PROGRAM
#define IDI_FRAMEWORK VELTRIX_IDI_FRAMEWORK
// The images of icon 199, numbered apart from the 1, 2, ... that windres gives a program's own icons.
#define IDI_FRAMEWORK_FIRST_IMAGE 19901
#define IDI_FRAMEWORK_SECOND_IMAGE 19902

// Controls of the configuration host (3600).
#define IDC_HOST_PLACEHOLDER 3638

// Controls of the General page (3601).
#define IDC_DISMISS_GROUP 3630
#define IDC_SENSITIVITY_LABEL 3631
#define IDC_SENSITIVITY 3632
#define IDC_WAIT_LABEL 3633
#define IDC_DELAY 3634
#define IDC_DELAY_ARROWS 3635
#define IDC_DELAY_UNIT 3636
#define IDC_DELAY_LABEL 3637
#define IDC_CORNERS_TEXT_AGENT 3638
#define IDC_CORNERS_TEXT_NO_AGENT 3639
#define IDC_MONITOR 3640
#define IDC_MUTE_SOUND 3641
#define IDC_ACTIVE_CONFIG 3643
#define IDC_FIXED_PASSWORD 3644

// Controls of the About box (3602).
#define IDC_ABOUT_GROUP VELTRIX_IDC_ABOUT_VERSION

#endif  // VELTRIX_RESOURCE_IDS_H
