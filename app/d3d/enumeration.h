// DirectDraw drivers, their Direct3D devices and the display modes each device can render into, kept in three
// linked lists, and the choice of a current driver and device among them.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// Result codes of the enumeration.
constexpr HRESULT ENUM_E_NODEVICES = static_cast<HRESULT>(0x81000001);          // nothing usable was ever reported
constexpr HRESULT ENUM_E_NOMATCH = static_cast<HRESULT>(0x81000002);            // devices, but none qualified
constexpr HRESULT ENUM_E_NOMATCH_REFERENCE = static_cast<HRESULT>(0x81000003);  // as above, reference one seen
constexpr HRESULT ENUM_E_NODDRAW = static_cast<HRESULT>(0x81000004);            // DDRAW.DLL is not loaded
constexpr HRESULT ENUM_E_NOREQUESTED = static_cast<HRESULT>(0x81000005);        // SELECT_FIRSTDRIVER found nothing

// Requests of SelectDevice; 0 is the default choice.
constexpr int SELECT_NOWINDOWED = 0x02;   // leave out the passes that want a device able to render into a window
constexpr int SELECT_FIRSTDRIVER = 0x10;  // first device of the first driver that is neither RGB nor reference

// One display mode a device can render into.
struct ModeInfo {
    DDSURFACEDESC2 desc;  // as reported
    char text[40];        // "width x height x depth"
    ModeInfo* next;
};

// One usable Direct3D device of a driver.
struct DeviceInfo {
    GUID guid;
    GUID* guidRef;  // points at guid
    char name[40];
    D3DDEVICEDESC desc;     // the hardware description for a hardware device, else the emulation one
    int isHardware;         // the hardware description has non-zero dwFlags
    int desktopMatch;       // one of the modes has the desktop's current bit depth
    int windowed;           // the device was chosen (or found at enumeration) as able to render into a window
    ModeInfo* defaultMode;  // 640 x 480 x 16 if listed, else the first mode
    ModeInfo* modes;
    DeviceInfo* next;
};

// One usable DirectDraw driver.
struct DriverInfo {
    GUID guid;      // all zero for the primary display driver
    GUID* guidRef;  // points at guid; NULL for the primary display driver. Passed to DirectDrawCreate.
    char description[40];
    char name[40];
    DDCAPS halCaps;
    DDCAPS helCaps;
    HMONITOR monitor;           // NULL when the older enumeration function was used
    DeviceInfo* currentDevice;  // the device SelectDevice chose on this driver
    DeviceInfo* devices;
    DriverInfo* next;
    // The driver's DirectDraw object, kept with a reference of its own from the enumeration until
    // FreeDriverList: the desktop depth is read from it, and the framework can use it instead of creating another
    // (each one is costly to create).
    IDirectDraw4* directDraw;
};

static_assert(sizeof(DDCAPS) == 380, "DDCAPS is passed to GetCaps with dwSize 380");
static_assert(sizeof(D3DDEVICEDESC) == 252, "a device description is 252 bytes");
static_assert(sizeof(DDSURFACEDESC2) == 124, "a mode description is 124 bytes");
static_assert(sizeof(DDSURFACEDESC) == 108, "the primary display's mode is read with a 108-byte description");

// Module state; touched on the saver window's thread only.
extern DriverInfo* driverList;              // every usable driver, in the order reported
extern DriverInfo* currentDriver;           // the chosen driver; its currentDevice is the chosen device
extern bool referenceSeen;                  // the reference rasteriser was reported during the last enumeration
extern bool anyDeviceSeen;                  // some device other than the null device was ever reported
extern IDirectDraw4* enumeratedDirectDraw;  // the driver whose devices are being enumerated
extern IDirect3D3* enumeratedDirect3D;

// Lists every driver, device and mode and makes the default choice. 0 or an ENUM_E_* code.
HRESULT EnumerateDrivers();
// The choice EnumerateDrivers followed by SelectDevice(request) makes, for a caller that looks at nothing but the
// choice (and the chosen driver's DirectDraw object). The drivers are listed in the order reported only until
// neither the default choice nor the request's choice can change any more; the primary display driver is tried
// alone first. So the list may lack the later drivers, the primary record its description and name, and a device
// the modes after the first one of the desktop's depth. The result is SelectDevice's.
HRESULT EnumerateDriversFor(int request);
// Whether the choice of the request on the given list stays the same whatever drivers are appended to it.
bool ChoiceIsSettled(int request, DriverInfo* drivers);
// Refreshes every desktopMatch, then chooses a device by the request (0, SELECT_NOWINDOWED, SELECT_FIRSTDRIVER).
HRESULT SelectDevice(int request);
// The selection passes alone, on the given list.
HRESULT SelectDeviceFrom(int request, DriverInfo* drivers);
// The current driver and its current device; either out-reference may be NULL.
HRESULT GetSelection(DriverInfo** driver, DeviceInfo** device);
// Frees every mode, device and driver record.
void FreeDriverList();
// Recomputes desktopMatch of every listed device from the primary display's current bit depth.
void RefreshDesktopMatch();
// The same for a given list and bit depth.
void MatchDesktopDepth(DriverInfo* drivers, DWORD bitDepth);

// The enumeration callbacks.
BOOL WINAPI DriverCallback(GUID* guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR monitor);
HRESULT CALLBACK DeviceCallback(GUID* guid, LPSTR description, LPSTR name, LPD3DDEVICEDESC hardwareDesc,
                                LPD3DDEVICEDESC emulationDesc, LPVOID driverRecord);
HRESULT WINAPI ModeCallback(LPDDSURFACEDESC2 modeDesc, LPVOID deviceRecord);
