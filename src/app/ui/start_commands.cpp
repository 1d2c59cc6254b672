/*
 * Replays a list of commands from an environment variable against the main window, driven by the
 * event loop. pressInTurn() takes one entry per round, and the list still to do travels by value
 * from timer to timer, so no state lives outside the lambdas. Each timer has the window as its
 * context, so a pending round is dropped if the window is destroyed.
 */
#include "app/ui/start_commands.h"

#include "app/ui/main_window.h"
#include "app/workspace.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTimer>
#include <cstdio>

namespace gridora::app::ui {

namespace {

QAction* commandNamed(MainWindow& window, const QString& name) {
    // An object name wins over a text or key and is matched even when the action is disabled; the
    // search below passes over disabled ones.
    if (auto* byName = window.findChild<QAction*>(name))
        return byName;
    const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
    for (QAction* action : window.findChildren<QAction*>())
        if (action->isEnabled() &&
            (action->text() == name || (!key.isEmpty() && action->shortcuts().contains(key))))
            return action;
    return nullptr;
}

void pressInTurn(MainWindow& window, QStringList commands) {
    if (commands.isEmpty())
        return;
    // The list is handed on untouched while something is busy, so no entry is lost.
    if (window.workspace().anyBusy()) {
        QTimer::singleShot(50, &window, [&window, commands] { pressInTurn(window, commands); });
        return;
    }
    const QString name = commands.takeFirst();
    bool wait = false;
    // "250ms" leaves "250" and waits 250; a name that merely ends in "ms" fails toInt() and is
    // treated as a command.
    const int waitMs = name.endsWith(QLatin1String("ms")) ? name.chopped(2).toInt(&wait) : 0;
    if (wait) {
        QTimer::singleShot(waitMs, &window, [&window, commands] { pressInTurn(window, commands); });
        return;
    }
    // Queued, as the report after it: a command that asks a question is reported while the question waits.
    if (QAction* command = commandNamed(window, name))
        QTimer::singleShot(0, command, &QAction::trigger);
    QTimer::singleShot(0, &window, [&window, name, commands] {
        QStringList shown;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w == &window || !w->isVisible())
                continue;
            const QString text = w->property("text").toString(); // a message box's
            shown.append(text.isEmpty() ? w->windowTitle() : w->windowTitle() + QStringLiteral(": ") + text);
        }
        std::fprintf(stdout, "gridora: pressed %s; windows shown: %s\n", name.toUtf8().constData(),
                     shown.join(QStringLiteral(" | ")).toUtf8().constData());
        std::fflush(stdout);
        // The next round starts from here, so it can run while a modal question is still open.
        pressInTurn(window, commands);
    });
}

} // namespace

void pressCommandsAtStart(MainWindow& window) {
    if (!qEnvironmentVariableIsSet("GRIDORA_PRESS_AT_START"))
        return;
    QTimer::singleShot(0, &window, [&window] {
        pressInTurn(window, qEnvironmentVariable("GRIDORA_PRESS_AT_START").split(u',', Qt::SkipEmptyParts));
    });
}

} // namespace gridora::app::ui
