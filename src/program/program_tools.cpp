/*
 * Fits the main window with its tools in one fixed sequence. Each constructor receives the window,
 * and the pointers are dropped because the window owns the tools; only the table tools object is
 * kept for a moment, since four further calls add their units to it. This is also where parts of
 * different modules are joined, such as the title matcher given to the sort panel and the form
 * poster given to two tools. The window must be fully built before the call, and the sequence
 * matters where one tool builds on another.
 */
#include "program/program_tools.h"

#include "app/ui/colour_fill_tool.h"
#include "app/ui/column_view_tool.h"
#include "app/ui/main_window.h"
#include "app/ui/row_marks_panel.h"
#include "app/ui/sort_panel.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/text_pastes_tool.h"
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
#include "project/ui/project_commands_tool.h"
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
#include "web/ui/image_download_tool.h"
#include "web/ui/image_picker_window.h"
#include "web/ui/image_renaming_window.h"
#include "web/ui/image_viewer_window.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/web_content_parser_tool.h"

namespace gridora::program {

void installProgramTools(app::ui::MainWindow& window) {
    // The sort panel is used without a null check, so the table commands must have created it
    // before this function runs. The matcher is handed over from here, which connects the
    // application's panel with the product code.
    window.tableCommands().sortPanel()->setTitleMatcher(gridora::product::similarTitleMatcher);
    new gridora::app::ui::RowMarksPanel(window);
    new gridora::app::ui::TextPastesTool(window);
    new gridora::app::ui::ColourFillTool(window);
    new gridora::app::ui::ColumnViewTool(window);
    new gridora::product::ui::AscSettingsTool(window);
    new gridora::tools::ui::SearchReplaceTool(window);
    new gridora::web::ui::ImageDownloadTool(window);
    new gridora::web::ui::ImageRenamingTool(window);
    new gridora::web::ui::ImageViewerTool(window);
    new gridora::web::ui::ImagePickerTool(window);
    new gridora::web::ui::CellThumbnailsTool(window);
    new gridora::web::ui::PagePreviewTool(window);
    new gridora::web::ui::WebContentParserTool(window);
    // The four calls below fill this one tool with their units, so it has to exist first and they
    // must stay after it.
    auto* tableTools = new gridora::tools::ui::TableToolsTool(window);
    gridora::tools::ui::installCellTextToolUnits(*tableTools);
    gridora::tools::ui::installColumnToolUnits(*tableTools);
    gridora::tools::ui::installGeneratorUnits(*tableTools);
    gridora::tools::ui::installProductTextToolUnits(*tableTools);
    new gridora::product::ui::DuplicateFinderTool(window);
    new gridora::product::ui::TitleComparisonTool(window);
    new gridora::product::ui::WordFrequencyTool(window);
    new gridora::product::ui::CharacteristicsColumnsTool(window);
    new gridora::product::ui::TableMergeTool(window);
    // The form poster is passed in through the constructor, here and for TableRewriteTools below,
    // so another one can be supplied without changing either tool.
    new gridora::product::ui::PropertyValidationTool(window, gridora::web::curlFormPoster());
    new gridora::product::ui::ProductOptionsTool(window);
    new gridora::files::ui::FileTools(window);
    new gridora::files::ui::BatchFileTools(window);
    new gridora::tools::ui::RowFilterTool(window);
    // After SearchReplaceTool: it takes the right click of its search button.
    new gridora::tools::ui::MultiSearchTool(window);
    new gridora::tools::ui::AutomatorTool(window);
    new gridora::tools::ui::TableRewriteTools(window, gridora::web::curlFormPoster());
    new gridora::project::ui::ProjectCommandsTool(window);
}

} // namespace gridora::program
