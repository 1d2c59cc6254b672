#pragma once

namespace gridora::app::ui {

class MainWindow;

// GRIDORA_PRESS_AT_START (for the tests that drive the real program): the main window's commands named
// there, comma-separated, carried out in turn once the window shows and whenever no table is loading, each
// by the name of its item ("ToolButton31"), its text or its key ("F1") and followed by a line on the
// standard output naming the windows then shown (a message box with its text); "<n>ms" waits that long.
void pressCommandsAtStart(MainWindow& window);

} // namespace gridora::app::ui
