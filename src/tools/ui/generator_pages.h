/*
 * Declares the two page widgets that edit the generators' settings and start their runs, and the
 * function that adds both to the tool. The pages share one pattern: settings() and setSettings()
 * carry a plain struct out of and into the widgets, and run() works with what the widgets hold at
 * that moment.
 */
#pragma once

#include "tools/generators.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tool_widgets.h"

class QListWidget;

namespace gridora::tools::ui {

class TableToolsTool;
class TableToolsWindow;

// Installs the description generator and the [GROUP] generator.
void installGeneratorUnits(TableToolsTool& tool);

class DescriptionsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit DescriptionsPage(TableToolsWindow& window);
    DescriptionSettings settings() const;
    void setSettings(const DescriptionSettings& settings);
    void run(TableToolRun& run) override;
    // Puts `text` at the template's caret, over its selection, and focuses the template.
    void insertOperator(const QString& text);

    QPlainTextEdit* patternEdit;
    QCheckBox* overwriteBox;
    QCheckBox* skipInvalidBox;
    // Holds one row number per entry as plain text, which showRow() parses back.
    QListWidget* invalidList;
    QLabel* invalidCount;
    QLabel* cellLink;
    QLabel* randomLink;

private:
    void showRow(int index);
    // Held by reference, so the window must outlive the page.
    TableToolsWindow& window_;
};

class GroupLinksPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit GroupLinksPage(TableToolsWindow& window);
    GroupLinksSettings settings() const;
    void setSettings(const GroupLinksSettings& settings);
    // DescriptionsPage keeps the base class's answer. This page's run delivers its text through
    // the clipboard.
    bool takesSnapshot() const override { return false; }
    void run(TableToolRun& run) override;

    QSpinBox* urlColumnSpin;
    QSpinBox* countColumnSpin;
    QSpinBox* perPageSpin;
    QLineEdit* linkPatternEdit;
};

} // namespace gridora::tools::ui
