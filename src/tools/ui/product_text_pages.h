/*
 * Declares the settings pages of four product text tools and the function that installs them. The
 * pages share one shape: settings() and setSettings() convert between the controls and a plain
 * settings value, and run() starts the tool with what the controls hold at that moment. The
 * control pointers are public and are set once, in the constructor.
 */
#pragma once

#include "tools/product_text_tools.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tool_widgets.h"

class QRadioButton;

namespace gridora::tools::ui {

class TableToolsTool;
class TableToolsWindow;

// Installs the product text tools (SKU, titles, attribute tables, colours).
void installProductTextToolUnits(TableToolsTool& tool);

class ExtractSkuPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit ExtractSkuPage(TableToolsWindow& window);
    ExtractSkuSettings settings() const;
    void setSettings(const ExtractSkuSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* trustSpin;
    QSpinBox* lengthSpin;
};

class ProductTitlesPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit ProductTitlesPage(TableToolsWindow& window);
    CleanTitlesSettings settings() const;
    void setSettings(const CleanTitlesSettings& settings);
    void run(TableToolRun& run) override;

    QPlainTextEdit* rulesEdit;
};

// The form of the result is a choice between htmlButton and textButton, which exclude each other;
// settings() derives it from textButton alone.
class PropertiesTablePage final : public TableToolPage {
    Q_OBJECT
public:
    explicit PropertiesTablePage(TableToolsWindow& window);
    PropertiesSettings settings() const;
    void setSettings(const PropertiesSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* firstColumnSpin;
    QSpinBox* targetColumnSpin;
    QRadioButton* htmlButton;
    QRadioButton* textButton;
    QCheckBox* clearBox;
};

class ExtractColourPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit ExtractColourPage(TableToolsWindow& window);
    ExtractColourSettings settings() const;
    void setSettings(const ExtractColourSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* targetSpin;
    QPlainTextEdit* phrasesEdit;

protected:
    // Watches phrasesEdit, where it handles Ctrl+A itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace gridora::tools::ui
