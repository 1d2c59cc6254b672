#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace gridora::app::ui {

// The program's own help: HTML pages in a "help" folder shipped with it, one page per window, named by a
// help id ("search_replace" is help/search_replace.html). A window with a help button asks its owner to
// open its id (MainWindow::openHelpPage); a new window adds its page to docs/help and its id here.
namespace help {
inline const QString kIndex = QStringLiteral("index");
inline const QString kSearchReplace = QStringLiteral("search_replace");
inline const QString kRuleLanguage = QStringLiteral("rule_language");
inline const QString kAscSettings = QStringLiteral("asc_settings");
inline const QString kNavigation = QStringLiteral("navigation");
inline const QString kTableInfo = QStringLiteral("table_info");
inline const QString kImageDownload = QStringLiteral("image_download");
inline const QString kFtpSettings = QStringLiteral("ftp_settings");
inline const QString kImageProcessing = QStringLiteral("image_processing");
inline const QString kImageRenaming = QStringLiteral("image_renaming");
inline const QString kImageViewer = QStringLiteral("image_viewer");
inline const QString kCellThumbnails = QStringLiteral("cell_thumbnails");
inline const QString kImageGalleries = QStringLiteral("image_galleries");
inline const QString kImagePicker = QStringLiteral("image_picker");
inline const QString kTableTools = QStringLiteral("table_tools");
inline const QString kDuplicateFinder = QStringLiteral("duplicate_finder");
inline const QString kTitleComparison = QStringLiteral("title_comparison");
inline const QString kWordFrequency = QStringLiteral("word_frequency");
inline const QString kCharacteristicsColumns = QStringLiteral("characteristics_columns");
inline const QString kRowFilter = QStringLiteral("row_filter");
inline const QString kMultiSearch = QStringLiteral("multi_search");
inline const QString kAutomator = QStringLiteral("automator");
inline const QString kSorting = QStringLiteral("sorting");
inline const QString kCsvCompare = QStringLiteral("csv_compare");
inline const QString kCsvFileManager = QStringLiteral("csv_file_manager");
inline const QString kXlsxCsvConverter = QStringLiteral("xlsx_csv_converter");
inline const QString kCsvSlice = QStringLiteral("csv_slice");
inline const QString kTableMerge = QStringLiteral("table_merge");
inline const QString kManualMatching = QStringLiteral("manual_matching");
inline const QString kPriceRecalculation = QStringLiteral("price_recalculation");
inline const QString kIdGeneration = QStringLiteral("id_generation");
inline const QString kTableRestructuring = QStringLiteral("table_restructuring");
inline const QString kApiProcessing = QStringLiteral("api_processing");
inline const QString kCsvMerge = QStringLiteral("csv_merge");
inline const QString kCsvMassProcessing = QStringLiteral("csv_mass_processing");
inline const QString kTableSplit = QStringLiteral("table_split");
inline const QString kWebPagePreview = QStringLiteral("web_page_preview");
inline const QString kAutoWait = QStringLiteral("auto_wait");
inline const QString kPropertyValidation = QStringLiteral("property_validation");
inline const QString kProductOptions = QStringLiteral("product_options");
inline const QString kTextPastes = QStringLiteral("text_pastes");
inline const QString kColourFill = QStringLiteral("colour_fill");
inline const QString kGridKeys = QStringLiteral("grid_keys");
inline const QString kWebContentParser = QStringLiteral("web_content_parser");
inline const QString kCharacteristicsAssistant = QStringLiteral("characteristics_assistant");
inline const QString kCharacteristicsAutofill = QStringLiteral("characteristics_autofill");
inline const QString kProjectFiles = QStringLiteral("project_files");
} // namespace help

// Where the help folder is looked for, in order: "help" beside the executable (a build folder or a
// Windows installation), "../share/gridora/help" from it (an installation on Linux), and the source
// tree's docs/help for an executable inside the build tree (the tests'). None when the executable's folder
// is not known (app::kExecutableFolderUnknown says why).
QStringList helpFolderCandidates();
// The first candidate that holds the index page; empty when none does.
QString helpFolder();
// The local file address of a help page, at one of its sections (the element with that id) when given;
// empty when the page is not there.
QUrl helpPageUrl(const QString& helpId, const QString& section = {});

// Hands an address to the desktop (MainWindow::openInDesktop), or records it in a test; false when that
// failed at once.
using UrlOpener = std::function<bool(const QUrl&)>;

} // namespace gridora::app::ui
