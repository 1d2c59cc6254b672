#pragma once

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::program {

// Installs every tool of the program into its main window (each owned by the window): their menu items and
// buttons, and their settings items in the project and options files. The program and the tests that
// need the whole program build it the same way.
void installProgramTools(app::ui::MainWindow& window);

} // namespace gridora::program
