#pragma once

#include "tools/data_request.h"
#include "tools/table_tool_frame.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace gridora::project {
class SettingsRegistry;
}

// How a tool plugs into the table tools window.
//
// A tool is one small unit:
//   1. in tools/ (core): a plain settings struct with its defaults and a function
//      `Result tool(TableToolRun& run, const Settings& settings)` that reads run.grid(), hands its rows
//      over to the frame either row by row as it walks them (rewriteRows(), which reports progress and
//      watches the stop flag) or as the rows it works out (run.rows()), and says its messages through
//      run.notifier(). Rows outside run.startRow()..run.lastRow() keep their cells and stay under their
//      headers. The frame (tools/table_tool_frame.h) does the rest.
//   2. in tools/ui/: a page, a TableToolPage with `Settings settings() const` and
//      `void setSettings(const Settings&)`, whose run() calls the core function; and a unit, usually
//      `TableToolUnitOf<Settings, Page>` with the page's place in the catalog (table_tool_catalog.h) and its
//      project items.
//   3. one line where the program starts: `tableTools->addUnit(std::make_unique<TheUnit>(...))`.
// The window orders its pages and the tool menu by the catalog, creates a page when the window is first
// shown, and until then the unit keeps the settings the project file gave it.
namespace gridora::tools::ui {

class TableToolsWindow;

class TableToolPage : public QWidget {
    Q_OBJECT
public:
    explicit TableToolPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Whether the next run takes the undo snapshot and marks the tab modified (a tool that only shows
    // something, or writes only to the clipboard, does not).
    virtual bool takesSnapshot() const { return true; }
    // The page's tool inside the frame: gathers the settings and calls the core function.
    virtual void run(TableToolRun& run) = 0;
    // After the frame closed: shows what the run found.
    virtual void runFinished(const TableToolOutcome&) {}
    // A request of the data request window: the page it is meant for fills its settings and returns true.
    virtual bool acceptRequest(const ColumnToolRequest&) { return false; }
    // The window left the page (another page shown, or the window closed).
    virtual void pageLeft() {}
};

// A tool's place in the window: its position in the catalog and the captions of its page and menu item.
struct TableToolKind {
    int order = 0;
    QString caption;
    QString menuCaption;
};

class TableToolUnit {
public:
    virtual ~TableToolUnit() = default;
    virtual TableToolKind kind() const = 0;
    // Registers the tool's project items (tags as the project file stores them).
    virtual void registerItems(project::SettingsRegistry& items) = 0;
    // Creates the page (once, when the window is built), showing the kept settings.
    virtual TableToolPage* createPage(TableToolsWindow& window) = 0;
    virtual TableToolPage* page() const = 0;
};

// The usual unit: keeps `Settings` until the page exists, then reads and writes the page.
template <class Settings, class Page> class TableToolUnitOf : public TableToolUnit {
public:
    explicit TableToolUnitOf(TableToolKind kind) : kind_(std::move(kind)) {}

    TableToolKind kind() const override { return kind_; }
    TableToolPage* createPage(TableToolsWindow& window) override {
        page_ = new Page(window);
        page_->setSettings(settings_);
        return page_;
    }
    TableToolPage* page() const override { return page_; }
    Page* typedPage() const { return page_; }

    Settings settings() const { return page_ ? page_->settings() : settings_; }
    void setSettings(const Settings& settings) {
        settings_ = settings;
        if (page_)
            page_->setSettings(settings);
    }
    // Changes one part of the settings (what a project item's reader does).
    template <class Change> void change(Change&& change) {
        Settings s = settings();
        change(s);
        setSettings(s);
    }

private:
    TableToolKind kind_;
    Settings settings_;
    QPointer<Page> page_;
};

} // namespace gridora::tools::ui
