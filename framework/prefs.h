// The program's preferences: one current set per process, changed through ScrGetPrefs / ScrSetPrefs.
#pragma once

#include "framework/veltrix.h"

// The current preferences (fields after size). Read directly by the framework; written only by this unit.
extern SaverPrefs currentPrefs;

void ApplyDefaultPrefs();
