#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace gridora::app::ui {

class MainWindow;

// The tool windows the main window only shows, by their role. A tool registers how it shows its window
// with ToolLaunchers::connectTool; until it does, its launchers stay disabled (showing their captions).
enum class ToolWindow {
    Automator,
    AddDataFromTable,
    CompareCsv,
    SliceLargeCsv,
    XlsxCsvConverter,
    ImplicitDuplicates,
    TitleComparison,
    PropertyValidation,
    CharacteristicsToColumns,
    WebContentParser,
    SplitOpenTable,
    MergeCsvFiles,
    MassProcessing,
    PriceRecalculation,
    IdGeneration,
    PhpApiProcessing,
    RowFilter,
    TableRestructuring,
    TableTools, // shown on the page it showed last
    ImageDownload,
    ImageRenaming,
    ImageSearch,
    ImageViewer,
    CsvFileManager,
    Notes,
    WebPagePreview,
    HttpImagesDrawing,
};

// One launcher: a menu item or toolbar button whose only job is to show a tool window.
struct LauncherEntry {
    QString name;    // the item's name, also its object name
    QString caption; // menu item text, or the button's hint
    ToolWindow window;
};

// The pages of the table tools window, opened from the drop-down of its toolbar button.
struct TableToolsPage {
    QString name;      // the menu item's name
    QString caption;   // the menu item's text
    QString pageTitle; // the title of the window's page it opens
};

// The main window's tool launchers: the items of the menu "&Инструменты", the tool buttons of the main
// and the second toolbar, the table tools' drop-down menu and the two buttons that
// split or merge the selected columns through the data request window. (The search-replace window and the
// ASC settings install their own launchers.)
class ToolLaunchers final : public QObject {
    Q_OBJECT
public:
    explicit ToolLaunchers(MainWindow& window);

    static const QList<LauncherEntry>& launcherEntries();
    static const QList<TableToolsPage>& tableToolsPages();
    inline static const QString kSplitColumnAction = QStringLiteral("SplitColumn");
    inline static const QString kMergeColumnsAction = QStringLiteral("MergeColumns");

    // A tool's way to show its window: every launcher of the role becomes enabled and calls it.
    void connectTool(ToolWindow window, std::function<void()> show);
    // The table tools: `showPage` gets the page index of the chosen menu item (0 for the first page of
    // tableToolsPages()), -1 for the toolbar button (the page shown last); a menu item is enabled while
    // `hasPage` says its page is installed (ask again with refreshTablePages when pages come).
    void connectTableTools(std::function<void(int page)> showPage,
                           std::function<bool(int page)> hasPage = {});
    void refreshTablePages();
    // The price recalculation window set to a column and a start row and shown when hidden (the product
    // options window's link "Пересчет чисел").
    void connectPriceRecalculationColumn(std::function<void(int column, int startRow)> show) {
        priceRecalculationColumn_ = std::move(show);
    }
    void showPriceRecalculationColumn(int column, int startRow) const {
        if (priceRecalculationColumn_)
            priceRecalculationColumn_(column, startRow);
    }
    // The data request window: `request` gets the action ("SplitColumn" or "MergeColumns"); the tool
    // checks the selection the action needs.
    void connectDataRequest(std::function<void(const QString& action)> request);

    // The launcher with this name (a menu item or a toolbar button's action), or null.
    QAction* launcher(const QString& name) const { return actions_.value(name); }
    QList<QAction*> launchersOf(ToolWindow window) const;
    QToolBar* secondToolBar() const { return secondToolBar_; }
    QAction* splitColumnAction() const { return splitColumn_; }
    QAction* mergeColumnsAction() const { return mergeColumns_; }

    // The two buttons' work.
    void ToolButton75Click();
    void ToolButton76Click();

signals:
    // A right click on the button that draws the HTTP images: show the current cell's images.
    void cellImagesRequested();

private:
    QAction* addLauncher(const LauncherEntry& entry);

    MainWindow& window_;
    QHash<QString, QAction*> actions_;
    QHash<ToolWindow, std::function<void()>> shows_;
    std::function<void(int)> showTablePage_;
    std::function<bool(int)> hasTablePage_;
    std::function<void(const QString&)> dataRequest_;
    std::function<void(int, int)> priceRecalculationColumn_;
    QToolBar* secondToolBar_ = nullptr;
    QMenu* tableToolsMenu_ = nullptr;
    QHash<QString, QMenu*> groupMenus_; // the toolbar's drop-down buttons of related launchers, by caption
    QAction* splitColumn_ = nullptr;
    QAction* mergeColumns_ = nullptr;
};

} // namespace gridora::app::ui
