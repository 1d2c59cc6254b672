#include "app/ui/colour_fill_tool.h"
#include "app/ui/column_view_tool.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_translations.h"
#include "app/ui/row_marks_panel.h"
#include "app/ui/sort_panel.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/text_pastes_tool.h"
#include "app/version_check.h"
#include "files/ui/batch_file_tools.h"
#include "files/ui/file_tools.h"
#include "product/similar_title_matcher.h"
#include "product/ui/asc_settings_tool.h"
#include "product/ui/characteristics_columns_tool.h"
#include "product/ui/duplicate_finder_tool.h"
#include "product/ui/product_options_tool.h"
#include "product/ui/property_validation_tool.h"
#include "product/ui/table_merge_tool.h"
#include "product/ui/title_comparison_tool.h"
#include "product/ui/word_frequency_tool.h"
#include "project/program_folder.h"
#include "rules/extended_replace.h"
#include "tools/ui/automator_tool.h"
#include "tools/ui/cell_text_pages.h"
#include "tools/ui/column_tool_pages.h"
#include "tools/ui/generator_pages.h"
#include "tools/ui/multi_search_tool.h"
#include "tools/ui/product_text_pages.h"
#include "tools/ui/row_filter_tool.h"
#include "tools/ui/search_replace_tool.h"
#include "tools/ui/table_rewrite_tools.h"
#include "tools/ui/table_tools_tool.h"
#include "web/curl_client.h"
#include "web/ui/cell_thumbnails_window.h"
#include "web/ui/generated_pages.h"
#include "web/ui/image_download_tool.h"
#include "web/ui/image_renaming_window.h"
#include "web/ui/image_viewer_window.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/web_content_parser_tool.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv) {
    // The web page preview's browser needs these before the application object exists.
    gridora::web::ui::registerGeneratedPageScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    gridora::app::ui::installQtTranslations(app); // standard buttons and dialogs in Russian
    // Every relative path of the program resolves against its own folder.
    const QString programFolder = gridora::project::programFolderPath();
    QDir::setCurrent(programFolder);

    gridora::rules::initRuleEngine();
    gridora::app::ui::MainWindow window(programFolder);
    window.tableCommands().sortPanel()->setTitleMatcher(gridora::product::similarTitleMatcher);
    new gridora::app::ui::RowMarksPanel(window);                       // owned by the window
    new gridora::app::ui::TextPastesTool(window);                      // owned by the window
    new gridora::app::ui::ColourFillTool(window);                      // owned by the window
    new gridora::app::ui::ColumnViewTool(window);                      // owned by the window
    new gridora::product::ui::AscSettingsTool(window);                 // owned by the window
    new gridora::tools::ui::SearchReplaceTool(window);                 // owned by the window
    new gridora::web::ui::ImageDownloadTool(window);                   // owned by the window
    new gridora::web::ui::ImageRenamingTool(window);                   // owned by the window
    new gridora::web::ui::ImageViewerTool(window);                     // owned by the window
    new gridora::web::ui::CellThumbnailsTool(window);                  // owned by the window
    new gridora::web::ui::PagePreviewTool(window);                     // owned by the window
    new gridora::web::ui::WebContentParserTool(window);                // owned by the window
    auto* tableTools = new gridora::tools::ui::TableToolsTool(window); // owned by the window
    gridora::tools::ui::installCellTextToolUnits(*tableTools);
    gridora::tools::ui::installColumnToolUnits(*tableTools);
    gridora::tools::ui::installGeneratorUnits(*tableTools);
    gridora::tools::ui::installProductTextToolUnits(*tableTools);
    new gridora::product::ui::DuplicateFinderTool(window);
    new gridora::product::ui::TitleComparisonTool(window);
    new gridora::product::ui::WordFrequencyTool(window);
    new gridora::product::ui::CharacteristicsColumnsTool(window);
    new gridora::product::ui::TableMergeTool(window);
    new gridora::product::ui::PropertyValidationTool(window, gridora::web::curlFormPoster());
    new gridora::product::ui::ProductOptionsTool(window);
    new gridora::files::ui::FileTools(window); // owned by the window
    new gridora::files::ui::BatchFileTools(window);
    new gridora::tools::ui::RowFilterTool(window);
    // After SearchReplaceTool: it takes the right click of its search button.
    new gridora::tools::ui::MultiSearchTool(window);
    new gridora::tools::ui::AutomatorTool(window);
    new gridora::tools::ui::TableRewriteTools(window, gridora::web::curlFormPoster());
    window.setStartupArguments(QApplication::arguments().mid(1));
    window.show();

    // The version check: shortly after start, then every 15 minutes; the server is the maker's unless
    // GRIDORA_UPDATE_URL names another.
    const QString updateBase = qEnvironmentVariableIsSet("GRIDORA_UPDATE_URL")
                                   ? qEnvironmentVariable("GRIDORA_UPDATE_URL")
                                   : gridora::app::kDefaultUpdateBase;
    auto* versionCheck = new gridora::app::VersionChecker(updateBase, window.notifier(), window.urlOpener(),
                                                          programFolder, &window);
    QTimer::singleShot(3000, versionCheck, [versionCheck] { versionCheck->start(); });
    return app.exec();
}
