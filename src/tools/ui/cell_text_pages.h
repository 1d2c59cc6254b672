/*
 * Declares one page class per cell text tool, each a thin layer between widgets and a settings
 * struct. settings() and setSettings() use a different struct on each page, so they are matched by
 * the unit templates at compile time, while run() overrides the common page interface. The
 * constructor fills the public widget pointers, and the other methods rely on them being set.
 */
#pragma once

#include "tools/cell_text_tools.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tool_widgets.h"

class QRadioButton;

namespace gridora::tools::ui {

class TableToolsTool;
class TableToolsWindow;

// Installs the cell text tools (add text, trim, in-cell duplicates, column repeats, HTML to text, tag
// removal, transliteration, cutting) into the table tools.
void installCellTextToolUnits(TableToolsTool& tool);

class AddTextPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit AddTextPage(TableToolsWindow& window);
    AddTextSettings settings() const;
    void setSettings(const AddTextSettings& settings);
    void run(TableToolRun& run) override;

    QLineEdit* startEdit;
    QLineEdit* endEdit;
    // This box and the next are independent: the page does not clear one when the other is set, so
    // both can reach addTextToCells() as true.
    QCheckBox* onlyEmptyBox;
    QCheckBox* alsoEmptyBox;
    QCheckBox* wholeTableBox;
    QCheckBox* randomBox;
};

class TrimBlanksPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit TrimBlanksPage(TableToolsWindow& window);
    TrimBlanksSettings settings() const;
    void setSettings(const TrimBlanksSettings& settings);
    void run(TableToolRun& run) override;

    QCheckBox* wholeTableBox;
};

class CellDuplicatesPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit CellDuplicatesPage(TableToolsWindow& window);
    CellDuplicatesSettings settings() const;
    void setSettings(const CellDuplicatesSettings& settings);
    void run(TableToolRun& run) override;

    // Splits the cell into values; the field below joins what is left.
    QLineEdit* separatorEdit;
    QLineEdit* outputSeparatorEdit;
};

class ColumnRepeatsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit ColumnRepeatsPage(TableToolsWindow& window);
    // An empty pair with the same shape as on the other pages, so that the unit template can treat
    // a page without options alike.
    NoSettings settings() const { return {}; }
    void setSettings(const NoSettings&) {}
    void run(TableToolRun& run) override;
};

class HtmlToTextPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit HtmlToTextPage(TableToolsWindow& window);
    HtmlToTextSettings settings() const;
    void setSettings(const HtmlToTextSettings& settings);
    void run(TableToolRun& run) override;

    QCheckBox* wholeTableBox;
    // Tag names without brackets that the conversion keeps.
    QPlainTextEdit* keptTagsEdit;
};

class RemoveTagsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit RemoveTagsPage(TableToolsWindow& window);
    RemoveTagsSettings settings() const;
    void setSettings(const RemoveTagsSettings& settings);
    void run(TableToolRun& run) override;

    // Tag names without brackets that are to be removed.
    QPlainTextEdit* tagsEdit;
};

class EncodingPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit EncodingPage(TableToolsWindow& window);
    NoSettings settings() const { return {}; }
    void setSettings(const NoSettings&) {}
    void run(TableToolRun& run) override;

    // Has no part in settings(), which stays empty for this tool.
    QRadioButton* transliterationButton;
};

class CutTextPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit CutTextPage(TableToolsWindow& window);
    CutTextSettings settings() const;
    void setSettings(const CutTextSettings& settings);
    void run(TableToolRun& run) override;

    // Limited to 1 through kCutLengthMax by the constructor.
    QSpinBox* lengthSpin;
};

} // namespace gridora::tools::ui
