/*
 * Declares the pages of the column tools, which translate between their widgets and the settings
 * structs of the column functions. The unit templates use settings() and setSettings() by page
 * type, while run() and acceptRequest() override the common page interface. Only the join and
 * split pages override acceptRequest(), so they are the ones here that a data request can fill.
 */
#pragma once

#include "tools/column_tools.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tool_widgets.h"

namespace gridora::tools::ui {

class TableToolsTool;
class TableToolsWindow;

// Installs the column tools (join listed columns, merge equal headers, split, names, empty columns).
void installColumnToolUnits(TableToolsTool& tool);

// The page hands the typed list on as text and does not parse it. The order of the numbers
// matters: the first one is the key column that receives the data of the others.
inline const QString kJoinColumnsHint =
    QStringLiteral("через запятую укажите номера столбцов и/или диапазоны номеров столбцов для объединения "
                   "(например: 1, 2, 3, 5-7, 8-14)\r\nпервый указанный номер столбца будет ключевым (в него "
                   "добавятся данные от всех указанных столбцов)");

class JoinColumnsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit JoinColumnsPage(TableToolsWindow& window);
    JoinColumnsSettings settings() const;
    void setSettings(const JoinColumnsSettings& settings);
    void run(TableToolRun& run) override;
    // True means the fields now hold the request and a run can follow; false means nothing
    // changed.
    bool acceptRequest(const ColumnToolRequest& request) override;

    QLineEdit* columnsEdit;
    QSpinBox* firstRowSpin;
    QLineEdit* separatorEdit;
    QCheckBox* deleteBox;
};

// Needs no column list, since columns are matched by equal headers from firstColumnSpin onwards.
class JoinSameNamedPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit JoinSameNamedPage(TableToolsWindow& window);
    JoinSameNamedSettings settings() const;
    void setSettings(const JoinSameNamedSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* firstColumnSpin;
    QLineEdit* separatorEdit;
};

class SplitColumnPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit SplitColumnPage(TableToolsWindow& window);
    SplitColumnSettings settings() const;
    void setSettings(const SplitColumnSettings& settings);
    void run(TableToolRun& run) override;
    bool acceptRequest(const ColumnToolRequest& request) override;

    QLineEdit* separatorEdit;
    // At least 1; acceptRequest() raises or lowers it to 100, within the box's own maximum.
    QSpinBox* maxPartsSpin;
    QCheckBox* keepEmptyBox;
};

class ColumnNamesPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit ColumnNamesPage(TableToolsWindow& window);
    ColumnNamesSettings settings() const;
    void setSettings(const ColumnNamesSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* firstSpin;
    // Also an output: run() writes the end value that was used back into it.
    QSpinBox* lastSpin;
    QSpinBox* stepSpin;
    QLineEdit* patternEdit;
    QCheckBox* insertBox;
};

class EmptyColumnsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit EmptyColumnsPage(TableToolsWindow& window);
    // No options to carry, but the unit template still expects the pair.
    NoSettings settings() const { return {}; }
    void setSettings(const NoSettings&) {}
    void run(TableToolRun& run) override;
};

} // namespace gridora::tools::ui
