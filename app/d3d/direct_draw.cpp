// Making a driver's IDirectDraw4 object.
#include "app/d3d/direct_draw.h"

#include "framework/handles.h"

// Goes through the older IDirectDraw because that is all DirectDrawCreate hands out; the queried
// interface holds its own reference and so outlives the ComRef.
bool CreateDirectDraw4(GUID* driverGuid, IDirectDraw4** directDraw) {
    *directDraw = nullptr;
    ComRef<IDirectDraw> firstDirectDraw;
    if (FAILED(DirectDrawCreate(driverGuid, firstDirectDraw.out(), nullptr)))
        return false;
    if (FAILED(firstDirectDraw->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(directDraw)))) {
        *directDraw = nullptr;
        return false;
    }
    return true;
}
