/*
 * Sets one environment variable for root on Unix and does nothing elsewhere.
 */
#include "app/browser_engine_user.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace gridora::app {

void startBrowserEngineAsThisUser() {
#if defined(Q_OS_UNIX)
    // A variable that is set but empty also counts as set.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
#endif
}

} // namespace gridora::app
