#include "program/program_tools.h"

#include "app/ui/main_window.h"
#include "app/ui/row_marks_panel.h"
#include "app/ui/sort_panel.h"
#include "app/ui/table_commands_ui.h"
#include "files/ui/batch_file_tools.h"
#include "files/ui/file_tools.h"
#include "product/similar_title_matcher.h"
#include "product/ui/asc_settings_tool.h"
#include "product/ui/characteristics_columns_tool.h"
#include "product/ui/duplicate_finder_tool.h"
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
#include "web/ui/image_download_tool.h"
#include "web/ui/page_preview_tool.h"

namespace gridora::program {

void installProgramTools(app::ui::MainWindow& window) {
    window.tableCommands().sortPanel()->setTitleMatcher(gridora::product::SimilarTitleMatcher);
    new gridora::app::ui::RowMarksPanel(window);
    new gridora::product::ui::AscSettingsTool(window);
    new gridora::tools::ui::SearchReplaceTool(window);
    new gridora::web::ui::ImageDownloadTool(window);
    new gridora::web::ui::PagePreviewTool(window);
    auto* tableTools = new gridora::tools::ui::TableToolsTool(window);
    gridora::tools::ui::InstallCellTextToolUnits(*tableTools);
    gridora::tools::ui::InstallColumnToolUnits(*tableTools);
    gridora::tools::ui::InstallGeneratorUnits(*tableTools);
    gridora::tools::ui::InstallProductTextToolUnits(*tableTools);
    new gridora::product::ui::DuplicateFinderTool(window);
    new gridora::product::ui::TitleComparisonTool(window);
    new gridora::product::ui::WordFrequencyTool(window);
    new gridora::product::ui::CharacteristicsColumnsTool(window);
    new gridora::product::ui::TableMergeTool(window);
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
