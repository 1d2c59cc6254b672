#pragma once

#include "app/form_poster.h"

#include <functional>

namespace gridora::app::ui {

// Runs `work` on a worker thread while the program waits in a busy state: windows keep painting and
// timers keep running, but every key press, mouse click, wheel turn and window close of the whole
// program is swallowed (not queued for later) and the mouse shows the wait cursor. Returns when the work
// is done; an exception it throws is thrown here. `work` must not touch widgets.
void runBehindBusyState(const std::function<void()>& work);

// The same wait without work: `milliseconds` pass in the busy state (a pause between two requests).
void pauseBehindBusyState(int milliseconds);

// A form poster whose every request is sent by `poster` through runBehindBusyState, for a window that
// waits for the answer on the main thread.
FormPoster posterBehindBusyState(FormPoster poster);

} // namespace gridora::app::ui
