/*
 * Sets one process-wide signal disposition on platforms that define the signal.
 */
#include "app/process_signals.h"

#include <csignal>

namespace gridora::app {

void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace gridora::app
