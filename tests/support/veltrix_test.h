// The fixture of the framework's tests: traces captured, message boxes answered and checked, the registry keys of
// the user's saver settings and password switch removed before and after, and preference switches put back.
#pragma once

#include <gtest/gtest.h>

#include "support/framework_state.h"
#include "support/message_boxes.h"
#include "support/pump.h"
#include "support/registry_sandbox.h"
#include "support/trace_capture.h"

class VeltrixTest : public ::testing::Test {
protected:
    VeltrixTest();
    void TearDown() override;

    // Runs this thread's messages until the predicate holds or the time is over; the predicate's last answer.
    template <typename Predicate>
    bool PumpUntil(Predicate done, DWORD timeoutMs) {
        return PumpMessagesUntil(done, timeoutMs);
    }
    static void PumpMessages();
    // Puts the pointer at a point and waits until the system reports it there steadily: a late pointer event
    // from before the move would otherwise look like a movement to a saver that has just started.
    static void SettleCursorAt(int x, int y);

    TraceCapture traces;
    RegistrySandbox registry;
    ScopedPrefs prefs;  // the preference switches the case sets, put back at its end
};

// Turns tracing on (and sets other preferences) through the public preferences calls.
void SetTracing(bool on);
