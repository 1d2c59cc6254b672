#include "app/ui/main_window.h"
#include "app/ui/qt_translations.h"
#include "app/ui/sort_panel.h"
#include "app/ui/table_commands_ui.h"
#include "files/ui/file_tools.h"
#include "product/similar_title_matcher.h"
#include "product/ui/asc_settings_tool.h"
#include "product/ui/characteristics_columns_tool.h"
#include "product/ui/duplicate_finder_tool.h"
#include "product/ui/title_comparison_tool.h"
#include "product/ui/word_frequency_tool.h"
#include "project/program_folder.h"
#include "rules/extended_replace.h"
#include "tools/ui/search_replace_tool.h"
#include "tools/ui/table_tools_tool.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    gridora::app::ui::installQtTranslations(app); // standard buttons and dialogs in Russian
    // Every relative path of the program resolves against its own folder.
    const QString programFolder = gridora::project::ProgramFolder();
    QDir::setCurrent(programFolder);

    gridora::rules::InitRuleEngine();
    gridora::app::ui::MainWindow window(programFolder);
    window.tableCommands().sortPanel()->setTitleMatcher(gridora::product::SimilarTitleMatcher);
    new gridora::product::ui::AscSettingsTool(window); // owned by the window
    new gridora::tools::ui::SearchReplaceTool(window); // owned by the window
    new gridora::tools::ui::TableToolsTool(window);    // owned by the window
    new gridora::product::ui::DuplicateFinderTool(window);
    new gridora::product::ui::TitleComparisonTool(window);
    new gridora::product::ui::WordFrequencyTool(window);
    new gridora::product::ui::CharacteristicsColumnsTool(window);
    new gridora::files::ui::FileTools(window); // owned by the window
    window.setStartupArguments(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
