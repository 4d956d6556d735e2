// The try-out program's window as other programs find it: its class, the class of the window the saver previews
// in, and the numbers of its controls. Plain definitions only; it includes nothing.
#pragma once

#define TRYOUT_CLASS "VeltrixTryoutClass"
#define TRYOUT_PREVIEW_CLASS "VeltrixTryoutPreview"

// The size of the window a saver's /p preview is given, as the system's display settings give it.
constexpr int tryoutPreviewWidth = 152;
constexpr int tryoutPreviewHeight = 112;

constexpr int tryoutMonitorId = 100;        // the monitor picture
constexpr int tryoutPreviewId = 101;        // the window on its screen that the saver previews in
constexpr int tryoutSaverNameId = 102;      // the saver's file name
constexpr int tryoutSettingsId = 103;       // "Settings..." runs /c:<window>
constexpr int tryoutFullScreenId = 104;     // "Preview" runs /s
constexpr int tryoutPreviewStatusId = 105;  // what the /p preview in the monitor does, or how it ended
constexpr int tryoutResultId = 106;         // how the last Settings or Preview ended
