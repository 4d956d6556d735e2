// Driver, device and mode enumeration and the device choice.
#include "app/d3d/enumeration.h"

#include <stdio.h>
#include <string.h>

#include <new>

DriverInfo* driverList = nullptr;
DriverInfo* currentDriver = nullptr;
bool referenceSeen = false;
bool anyDeviceSeen = false;
IDirectDraw4* enumeratedDirectDraw = nullptr;
IDirect3D3* enumeratedDirect3D = nullptr;

namespace {

constexpr DWORD ALL_ENUMERATED_DEVICES =
    DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES;

// Copies a reported string into a 40-character field; a missing string leaves the field empty.
void CopyReportedText(char (&field)[40], const char* text) {
    if (text)
        lstrcpynA(field, text, sizeof field);
}

bool HasMode(const DeviceInfo* device, DWORD bitDepth) {
    for (const ModeInfo* mode = device->modes; mode; mode = mode->next) {
        if (mode->desc.ddpfPixelFormat.dwRGBBitCount == bitDepth)
            return true;
    }
    return false;
}

bool IsDefaultMode(const DDSURFACEDESC2& desc) {
    return desc.dwWidth == 640 && desc.dwHeight == 480 && desc.ddpfPixelFormat.dwRGBBitCount == 16;
}

// Whether the device's render depths allow a mode of this bit depth. 8-bit modes are never used; depths the
// device description has no flag for (15 bits, for one) pass without a test.
bool DepthAllowed(DWORD bitDepth, DWORD renderDepths) {
    switch (bitDepth) {
        case 32:
            return (renderDepths & DDBD_32) != 0;
        case 24:
            return (renderDepths & DDBD_24) != 0;
        case 16:
            return (renderDepths & DDBD_16) != 0;
        case 8:
            return false;
        default:
            return true;
    }
}

void FreeModes(DeviceInfo* device) {
    while (ModeInfo* mode = device->modes) {
        device->modes = mode->next;
        delete mode;
    }
    device->defaultMode = nullptr;
}

void FreeDevices(DriverInfo* driver) {
    while (DeviceInfo* device = driver->devices) {
        driver->devices = device->next;
        FreeModes(device);
        delete device;
    }
    driver->currentDevice = nullptr;
}

template <typename Record>
void AppendRecord(Record*& head, Record* record) {
    Record** link = &head;
    while (*link) link = &(*link)->next;
    *link = record;
}

// The depth the given driver's display runs at now; 0 when it cannot be read.
DWORD CurrentBitDepth(IDirectDraw4* directDraw) {
    DDSURFACEDESC2 displayMode = {};
    displayMode.dwSize = sizeof displayMode;
    if (FAILED(directDraw->GetDisplayMode(&displayMode)))
        return 0;
    return displayMode.ddpfPixelFormat.dwRGBBitCount;
}

// Adds the driver's usable devices to a new record and keeps the record if it got any.
BOOL ListDriver(GUID* guid, LPSTR description, LPSTR name, HMONITOR monitor) {
    DriverInfo* driver = new (std::nothrow) DriverInfo();
    if (!driver)
        return DDENUMRET_CANCEL;
    if (guid) {
        driver->guid = *guid;
        driver->guidRef = &driver->guid;
    }
    CopyReportedText(driver->description, description);
    CopyReportedText(driver->name, name);
    driver->monitor = monitor;
    driver->halCaps.dwSize = sizeof(DDCAPS);
    driver->helCaps.dwSize = sizeof(DDCAPS);
    enumeratedDirectDraw->GetCaps(&driver->halCaps, &driver->helCaps);
    enumeratedDirect3D->EnumDevices(DeviceCallback, driver);
    if (driver->devices) {
        AppendRecord(driverList, driver);
        if (!driver->guidRef)
            currentDriver = driver;
    } else {
        delete driver;
    }
    return DDENUMRET_OK;
}

BOOL WINAPI ForwardOlderDriver(GUID* guid, LPSTR description, LPSTR name, LPVOID context) {
    return DriverCallback(guid, description, name, context, nullptr);
}

// The device in the list that qualifies in a selection pass (1 to 4), and its driver.
DeviceInfo* FindInPass(DriverInfo* drivers, int pass, DriverInfo** owner) {
    const bool wantHardware = pass == 1 || pass == 3;
    const bool wantWindowed = pass <= 2;
    for (DriverInfo* driver = drivers; driver; driver = driver->next) {
        const bool driverRendersWindowed = (driver->halCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) != 0;
        for (DeviceInfo* device = driver->devices; device; device = device->next) {
            if ((device->isHardware != 0) != wantHardware)
                continue;
            if (wantWindowed && !(driverRendersWindowed && device->desktopMatch))
                continue;
            *owner = driver;
            return device;
        }
    }
    return nullptr;
}

HRESULT SelectOnFirstDriver(DriverInfo* drivers) {
    if (!drivers)
        return ENUM_E_NOREQUESTED;
    for (DeviceInfo* device = drivers->devices; device; device = device->next) {
        if (device->guid == IID_IDirect3DRGBDevice || device->guid == IID_IDirect3DRefDevice)
            continue;
        currentDriver = drivers;
        drivers->currentDevice = device;
        return 0;
    }
    return ENUM_E_NOREQUESTED;
}

}  // namespace

HRESULT EnumerateDrivers() {
    referenceSeen = false;
    HMODULE directDrawLibrary = GetModuleHandleA("DDRAW.DLL");
    if (!directDrawLibrary)
        return ENUM_E_NODDRAW;
    auto enumerateEx =
        reinterpret_cast<LPDIRECTDRAWENUMERATEEXA>(GetProcAddress(directDrawLibrary, "DirectDrawEnumerateExA"));
    if (enumerateEx) {
        enumerateEx(DriverCallback, nullptr, ALL_ENUMERATED_DEVICES);
    } else {
        DirectDrawEnumerateA(ForwardOlderDriver, nullptr);
    }
    return SelectDevice(0);
}

BOOL WINAPI DriverCallback(GUID* guid, LPSTR description, LPSTR name, LPVOID, HMONITOR monitor) {
    IDirectDraw* firstDirectDraw = nullptr;
    if (FAILED(DirectDrawCreate(guid, &firstDirectDraw, nullptr)))
        return DDENUMRET_OK;
    IDirectDraw4* directDraw = nullptr;
    HRESULT result = firstDirectDraw->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&directDraw));
    firstDirectDraw->Release();
    if (FAILED(result))
        return DDENUMRET_OK;
    IDirect3D3* direct3D = nullptr;
    if (FAILED(directDraw->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&direct3D)))) {
        directDraw->Release();
        return DDENUMRET_OK;
    }

    enumeratedDirectDraw = directDraw;
    enumeratedDirect3D = direct3D;
    BOOL goOn = ListDriver(guid, description, name, monitor);
    enumeratedDirect3D = nullptr;
    enumeratedDirectDraw = nullptr;
    direct3D->Release();
    directDraw->Release();
    return goOn;
}

HRESULT CALLBACK DeviceCallback(GUID* guid, LPSTR, LPSTR name, LPD3DDEVICEDESC hardwareDesc,
                                LPD3DDEVICEDESC emulationDesc, LPVOID driverRecord) {
    auto* driver = static_cast<DriverInfo*>(driverRecord);
    if (!guid || !hardwareDesc || !emulationDesc || !driver)
        return D3DENUMRET_CANCEL;
    if (*guid == IID_IDirect3DNullDevice)
        return D3DENUMRET_OK;
    anyDeviceSeen = true;

    const bool isHardware = hardwareDesc->dwFlags != 0;
    // Another card's software device is the same rasteriser the primary display offers; only its own hardware
    // counts.
    if (!isHardware && driver->guidRef)
        return D3DENUMRET_OK;

    DeviceInfo* device = new (std::nothrow) DeviceInfo();
    if (!device)
        return D3DENUMRET_CANCEL;
    device->guid = *guid;
    device->guidRef = &device->guid;
    CopyReportedText(device->name, name);
    memcpy(&device->desc, isHardware ? hardwareDesc : emulationDesc, sizeof device->desc);
    device->isHardware = isHardware ? 1 : 0;

    if (enumeratedDirectDraw) {
        enumeratedDirectDraw->EnumDisplayModes(0, nullptr, device, ModeCallback);
        if (driver->halCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) {
            const DWORD desktopDepth = CurrentBitDepth(enumeratedDirectDraw);
            if (desktopDepth != 0 && HasMode(device, desktopDepth))
                device->desktopMatch = 1;
        }
    }
    if (device->desktopMatch && !driver->guidRef)
        device->windowed = 1;

    if (device->modes) {
        AppendRecord(driver->devices, device);
    } else {
        delete device;
    }
    if (*guid == IID_IDirect3DRefDevice)
        referenceSeen = true;
    return D3DENUMRET_OK;
}

HRESULT WINAPI ModeCallback(LPDDSURFACEDESC2 modeDesc, LPVOID deviceRecord) {
    auto* device = static_cast<DeviceInfo*>(deviceRecord);
    if (!modeDesc || !device)
        return DDENUMRET_CANCEL;
    if (!DepthAllowed(modeDesc->ddpfPixelFormat.dwRGBBitCount, device->desc.dwDeviceRenderBitDepth)) {
        return DDENUMRET_OK;
    }

    ModeInfo* mode = new (std::nothrow) ModeInfo();
    if (!mode)
        return DDENUMRET_CANCEL;
    memcpy(&mode->desc, modeDesc, sizeof mode->desc);
    snprintf(mode->text, sizeof mode->text, "%ld x %ld x %ld", static_cast<long>(modeDesc->dwWidth),
             static_cast<long>(modeDesc->dwHeight), static_cast<long>(modeDesc->ddpfPixelFormat.dwRGBBitCount));
    AppendRecord(device->modes, mode);
    if (IsDefaultMode(mode->desc) || !device->defaultMode)
        device->defaultMode = mode;
    return DDENUMRET_OK;
}

void MatchDesktopDepth(DriverInfo* drivers, DWORD bitDepth) {
    for (DriverInfo* driver = drivers; driver; driver = driver->next) {
        for (DeviceInfo* device = driver->devices; device; device = device->next) {
            device->desktopMatch = HasMode(device, bitDepth) ? 1 : 0;
        }
    }
}

void RefreshDesktopMatch() {
    IDirectDraw* primaryDisplay = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &primaryDisplay, nullptr)))
        return;
    DDSURFACEDESC displayMode = {};
    displayMode.dwSize = sizeof displayMode;
    HRESULT result = primaryDisplay->GetDisplayMode(&displayMode);
    primaryDisplay->Release();
    // Without the primary display's depth every match would be cleared on a guess; keep them as they are.
    if (FAILED(result))
        return;
    MatchDesktopDepth(driverList, displayMode.ddpfPixelFormat.dwRGBBitCount);
}

HRESULT SelectDevice(int request) {
    RefreshDesktopMatch();
    return SelectDeviceFrom(request, driverList);
}

HRESULT SelectDeviceFrom(int request, DriverInfo* drivers) {
    if (request & SELECT_FIRSTDRIVER)
        return SelectOnFirstDriver(drivers);

    const int firstPass = (request & SELECT_NOWINDOWED) ? 3 : 1;
    for (int pass = firstPass; pass <= 4; ++pass) {
        DriverInfo* driver = nullptr;
        DeviceInfo* device = FindInPass(drivers, pass, &driver);
        if (!device)
            continue;
        device->windowed = pass <= 2 ? 1 : 0;
        currentDriver = driver;
        driver->currentDevice = device;
        return 0;
    }
    if (!anyDeviceSeen)
        return ENUM_E_NODEVICES;
    return referenceSeen ? ENUM_E_NOMATCH_REFERENCE : ENUM_E_NOMATCH;
}

HRESULT GetSelection(DriverInfo** driver, DeviceInfo** device) {
    if (!currentDriver)
        return ENUM_E_NODEVICES;
    if (driver)
        *driver = currentDriver;
    if (device)
        *device = currentDriver->currentDevice;
    return 0;
}

void FreeDriverList() {
    while (DriverInfo* driver = driverList) {
        driverList = driver->next;
        FreeDevices(driver);
        delete driver;
    }
    // The records are gone; a selection that still pointed at one would hand out freed memory.
    currentDriver = nullptr;
}
