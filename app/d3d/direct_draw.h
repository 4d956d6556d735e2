// Making a driver's IDirectDraw4 object, which both the enumeration and the framework object need.
#pragma once

#include <windows.h>
#include <ddraw.h>

// DirectDrawCreate for the driver (NULL: the primary display driver), then the query for IDirectDraw4; the first
// interface is released again either way. On success the caller owns one reference; on failure *directDraw is NULL.
bool CreateDirectDraw4(GUID* driverGuid, IDirectDraw4** directDraw);
