// What the program, its resource script and its tests share. Plain #defines only, for the resource compiler.
#ifndef RADAR_SWEEP_H
#define RADAR_SWEEP_H

// The settings dialog the host shows for the configuration, and its previewing monitor.
#define IDD_RADAR_SETTINGS 200
#define IDC_RADAR_MONITOR 201
#define RADAR_SETTINGS_TITLE "Radar Sweep Settings"

#endif  // RADAR_SWEEP_H
