// Driver, device and mode enumeration and the device choice.
#include "app/d3d/enumeration.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "app/d3d/direct_draw.h"
#include "framework/handles.h"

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

// The display modes of the driver being enumerated, listed once and offered to each of its devices in the order
// reported: asking the driver again for every device gives the same list and costs as much each time.
struct ReportedMode {
    DDSURFACEDESC2 desc;
    ReportedMode* next;
};

class ReportedModes {
public:
    ReportedModes() = default;
    ~ReportedModes() { Clear(); }
    ReportedModes(const ReportedModes&) = delete;
    ReportedModes& operator=(const ReportedModes&) = delete;

    // Lists the driver's modes; with a cut depth other than 0 only up to the first mode of that depth, and the
    // rest only when a device needs it. False when the list could not be had; each device then asks the driver.
    bool Collect(IDirectDraw4* directDraw, DWORD cutDepth) {
        Clear();
        directDraw_ = directDraw;
        cutDepth_ = cutDepth;
        HRESULT result = directDraw->EnumDisplayModes(0, nullptr, this, Add);
        if (!cut_)
            cutDepth_ = 0;
        return SUCCEEDED(result) && complete_;
    }
    // Whether the list stops at the first mode of this depth.
    bool CutAt(DWORD depth) const { return cutDepth_ != 0 && cutDepth_ == depth; }

    // Leaves the device with what EnumDisplayModes with the mode callback would give it, except that a device
    // which accepts a mode of the cut depth keeps only the modes up to it: its presence and its desktop match are
    // the same as with the whole list.
    void OfferTo(DeviceInfo* device) {
        Offer(device);
        if (cutDepth_ == 0 || HasMode(device, cutDepth_))
            return;
        FreeModes(device);
        if (Collect(directDraw_, 0)) {
            Offer(device);
        } else {
            directDraw_->EnumDisplayModes(0, nullptr, device, ModeCallback);
        }
    }

private:
    static HRESULT WINAPI Add(LPDDSURFACEDESC2 desc, LPVOID context) {
        auto* modes = static_cast<ReportedModes*>(context);
        ReportedMode* mode = desc ? new (std::nothrow) ReportedMode() : nullptr;
        if (!mode) {
            modes->complete_ = false;
            return DDENUMRET_CANCEL;
        }
        memcpy(&mode->desc, desc, sizeof mode->desc);
        *modes->tail_ = mode;
        modes->tail_ = &mode->next;
        if (modes->cutDepth_ != 0 && desc->ddpfPixelFormat.dwRGBBitCount == modes->cutDepth_) {
            modes->cut_ = true;
            return DDENUMRET_CANCEL;
        }
        return DDENUMRET_OK;
    }

    void Offer(DeviceInfo* device) const {
        for (ReportedMode* mode = head_; mode; mode = mode->next) {
            if (ModeCallback(&mode->desc, device) == DDENUMRET_CANCEL)
                return;
        }
    }

    void Clear() {
        while (ReportedMode* mode = head_) {
            head_ = mode->next;
            delete mode;
        }
        tail_ = &head_;
        complete_ = true;
        cut_ = false;
    }

    IDirectDraw4* directDraw_ = nullptr;
    ReportedMode* head_ = nullptr;
    ReportedMode** tail_ = &head_;
    DWORD cutDepth_ = 0;
    bool complete_ = true;
    bool cut_ = false;
};

ReportedModes* enumeratedModes = nullptr;  // the modes of the driver being enumerated, when listed

// The depth at which the primary driver's mode list was cut short by EnumerateDriversFor; 0 when it was not.
DWORD modesCutAtDepth = 0;

void ListModes(DeviceInfo* device) {
    if (enumeratedModes) {
        enumeratedModes->OfferTo(device);
    } else {
        enumeratedDirectDraw->EnumDisplayModes(0, nullptr, device, ModeCallback);
    }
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
        driver->directDraw = enumeratedDirectDraw;
        driver->directDraw->AddRef();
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

// The device SELECT_FIRSTDRIVER takes: the first of the first driver that is neither RGB nor reference.
DeviceInfo* FirstDriversOwnDevice(DriverInfo* drivers) {
    if (!drivers)
        return nullptr;
    for (DeviceInfo* device = drivers->devices; device; device = device->next) {
        if (device->guid == IID_IDirect3DRGBDevice || device->guid == IID_IDirect3DRefDevice)
            continue;
        return device;
    }
    return nullptr;
}

int FirstPassOf(int request) {
    return (request & SELECT_NOWINDOWED) ? 3 : 1;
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
    DeviceInfo* device = FirstDriversOwnDevice(drivers);
    if (!device)
        return ENUM_E_NOREQUESTED;
    currentDriver = drivers;
    drivers->currentDevice = device;
    return 0;
}

// Lists the drivers in the order reported. The context is passed to the driver callback: the request of
// EnumerateDriversFor, or NULL for every driver.
HRESULT ListReportedDrivers(LPVOID context) {
    referenceSeen = false;
    HMODULE directDrawLibrary = GetModuleHandleA("DDRAW.DLL");
    if (!directDrawLibrary)
        return ENUM_E_NODDRAW;
    // Through the generic function pointer type: the compiler accepts that as a cast between function types.
    auto enumerateEx = reinterpret_cast<LPDIRECTDRAWENUMERATEEXA>(
        reinterpret_cast<void (*)()>(GetProcAddress(directDrawLibrary, "DirectDrawEnumerateExA")));
    if (enumerateEx) {
        enumerateEx(DriverCallback, context, ALL_ENUMERATED_DEVICES);
    } else {
        DirectDrawEnumerateA(ForwardOlderDriver, context);
    }
    return 0;
}

// Whether the drivers listed so far already decide both choices EnumerateDriversFor makes.
bool SetUpChoiceIsSettled(int request) {
    RefreshDesktopMatch();
    return ChoiceIsSettled(0, driverList) && ChoiceIsSettled(request, driverList);
}

// The primary display's current bit depth, read from its listed driver's object when there is one. False when
// it cannot be read.
bool PrimaryDisplayDepth(DWORD* bitDepth) {
    for (DriverInfo* driver = driverList; driver; driver = driver->next) {
        if (!driver->guidRef && driver->directDraw) {
            *bitDepth = CurrentBitDepth(driver->directDraw);
            return *bitDepth != 0;
        }
    }
    ComRef<IDirectDraw> primaryDisplay;
    if (FAILED(DirectDrawCreate(nullptr, primaryDisplay.out(), nullptr)))
        return false;
    DDSURFACEDESC displayMode = {};
    displayMode.dwSize = sizeof displayMode;
    HRESULT result = primaryDisplay->GetDisplayMode(&displayMode);
    primaryDisplay.reset();
    *bitDepth = displayMode.ddpfPixelFormat.dwRGBBitCount;
    return SUCCEEDED(result);
}

// DirectDraw reports the primary display driver first, without a GUID and without a monitor. When its devices
// alone settle both choices, no driver reported after it can change them, and the enumeration itself (which
// builds a Direct3D adapter of its own) is not needed: the record then has no description and no name.
bool ListPrimaryDriverAlone(int request) {
    if (!GetModuleHandleA("DDRAW.DLL"))
        return false;
    referenceSeen = false;
    DriverCallback(nullptr, nullptr, nullptr, &request, nullptr);
    if (driverList && SetUpChoiceIsSettled(request))
        return true;
    FreeDriverList();
    modesCutAtDepth = 0;
    return false;
}

}  // namespace

HRESULT EnumerateDrivers() {
    HRESULT result = ListReportedDrivers(nullptr);
    if (FAILED(result))
        return result;
    return SelectDevice(0);
}

HRESULT EnumerateDriversFor(int request) {
    // Drivers appended after a settled choice cannot change it. Each DirectDraw object (and the enumeration
    // itself) builds a Direct3D adapter of its own, which is what set-up spends most of its time on.
    modesCutAtDepth = 0;
    const HRESULT listed = ListPrimaryDriverAlone(request) ? 0 : ListReportedDrivers(&request);
    if (SUCCEEDED(listed)) {
        DWORD bitDepth = 0;
        if (modesCutAtDepth != 0 && !(PrimaryDisplayDepth(&bitDepth) && bitDepth == modesCutAtDepth)) {
            // The desktop changed depth meanwhile: the shortened mode lists no longer tell its match.
            FreeDriverList();
            ListReportedDrivers(nullptr);
        }
        SelectDevice(0);
    }
    return SelectDevice(request);
}

bool ChoiceIsSettled(int request, DriverInfo* drivers) {
    // A later driver's device comes after every listed one in each pass, so only a choice made in the first pass
    // the request tries (or on the first driver) is beyond its reach.
    if (request & SELECT_FIRSTDRIVER)
        return FirstDriversOwnDevice(drivers) != nullptr;
    DriverInfo* owner = nullptr;
    return FindInPass(drivers, FirstPassOf(request), &owner) != nullptr;
}

BOOL WINAPI DriverCallback(GUID* guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR monitor) {
    ComRef<IDirectDraw4> directDraw;
    if (!CreateDirectDraw4(guid, directDraw.out()))
        return DDENUMRET_OK;
    ComRef<IDirect3D3> direct3D;
    if (FAILED(directDraw->QueryInterface(IID_IDirect3D3, direct3D.outVoid())))
        return DDENUMRET_OK;

    enumeratedDirectDraw = directDraw.get();
    enumeratedDirect3D = direct3D.get();
    BOOL goOn;
    {
        // Set-up needs of the primary driver's modes only whether each device has one, and one of the desktop's
        // depth: listing them stops there (most of the time spent listing them goes on the modes themselves).
        const DWORD cutDepth = (context && !guid) ? CurrentBitDepth(directDraw.get()) : 0;
        ReportedModes modes;
        if (modes.Collect(directDraw.get(), cutDepth))
            enumeratedModes = &modes;
        if (modes.CutAt(cutDepth))
            modesCutAtDepth = cutDepth;
        goOn = ListDriver(guid, description, name, monitor);
        enumeratedModes = nullptr;
    }
    enumeratedDirect3D = nullptr;
    enumeratedDirectDraw = nullptr;
    // Given back before the choice is looked at, Direct3D first; the listed record keeps a reference of its own.
    direct3D.reset();
    directDraw.reset();
    const int* settleRequest = static_cast<const int*>(context);
    if (goOn && settleRequest && SetUpChoiceIsSettled(*settleRequest))
        return DDENUMRET_CANCEL;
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
        ListModes(device);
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
    // wsprintfA rather than snprintf, which would bring the C++ library's own formatting into the saver.
    wsprintfA(mode->text, "%ld x %ld x %ld", static_cast<long>(modeDesc->dwWidth),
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
    // Nothing to match: no DirectDraw object is worth creating for it.
    if (!driverList)
        return;
    // Without the primary display's depth every match would be cleared on a guess; keep them as they are.
    DWORD bitDepth = 0;
    if (PrimaryDisplayDepth(&bitDepth))
        MatchDesktopDepth(driverList, bitDepth);
}

HRESULT SelectDevice(int request) {
    RefreshDesktopMatch();
    return SelectDeviceFrom(request, driverList);
}

HRESULT SelectDeviceFrom(int request, DriverInfo* drivers) {
    if (request & SELECT_FIRSTDRIVER)
        return SelectOnFirstDriver(drivers);

    for (int pass = FirstPassOf(request); pass <= 4; ++pass) {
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
        if (driver->directDraw)
            driver->directDraw->Release();
        delete driver;
    }
    // The records are gone; a selection that still pointed at one would hand out freed memory.
    currentDriver = nullptr;
}
