#pragma once

// The time-outs of tests on a machine that may be busy with other work.
//
// A wait for an event (a page loaded, a server's answer, a window shown, a run finished) takes
// kEventWaitMs: it ends as soon as the event comes, so the bound costs nothing, and only a test whose event
// never comes waits it out. A short time-out that a test is about (a host killed when it does not answer in
// time) is scaledMs(): multiplied by GRIDORA_TEST_TIME_SCALE (a number; 1 when unset) on a slow machine.
#include <QtGlobal>

inline constexpr int kEventWaitMs = 60000;

inline int scaledMs(int ms) {
    static const double scale = [] {
        bool ok = false;
        const double s = qEnvironmentVariable("GRIDORA_TEST_TIME_SCALE").toDouble(&ok);
        return ok && s > 0 ? s : 1.0;
    }();
    return int(ms * scale);
}
