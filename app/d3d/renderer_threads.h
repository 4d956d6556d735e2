// The threads of Mesa's software renderer under Wine.
//
// Wine draws Direct3D with OpenGL, and where the X server offers no hardware renderer that is Mesa's software one.
// It splits every frame among threads of its own, one per processor the process may run on, for each of its OpenGL
// contexts (thirty threads on a fifteen-processor machine): for a 640 x 480 frame of a few thousand points they
// spend more time waking and waiting than drawing, and the process costs about twice what one thread drawing alone
// costs. Mesa takes the number once,
// from the processors the process may run on when it starts its renderer, or from LP_NUM_THREADS in the Unix
// environment (which SetEnvironmentVariableA does not reach: it changes only the Windows copy). So while the
// renderer starts, the process is held to one processor; Wine passes that on to every thread of the process.
#pragma once

#include <windows.h>

// From construction to destruction, under Wine, the process may run on one processor only (unless the user chose
// the renderer's threads with LP_NUM_THREADS); the processors it had are given back at the end. Elsewhere, and when
// the system cannot change the processors of a process, nothing happens.
class OneRendererThreadWhileStarting {
public:
    OneRendererThreadWhileStarting();
    ~OneRendererThreadWhileStarting();
    OneRendererThreadWhileStarting(const OneRendererThreadWhileStarting&) = delete;
    OneRendererThreadWhileStarting& operator=(const OneRendererThreadWhileStarting&) = delete;

private:
    DWORD_PTR formerMask_ = 0;  // 0: nothing to give back
};
