#pragma once

#include "tools/row_tools.h"
#include "tools/ui/table_tool_page.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace gridora::tools::ui {

class TableToolsTool;
class TableToolsWindow;

// Installs the row tools (merge rows, multiply rows, duplicate rows) into the table tools.
void installRowToolUnits(TableToolsTool& tool);

class MergeRowsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit MergeRowsPage(TableToolsWindow& window);
    MergeRowsSettings settings() const;
    void setSettings(const MergeRowsSettings& settings);
    void run(TableToolRun& run) override;

    QSpinBox* mergeColumnSpin() const { return mergeColumn_; }
    QLineEdit* extraColumnsEdit() const { return extraColumns_; }
    QLineEdit* separatorEdit() const { return separator_; }

private:
    QSpinBox* mergeColumn_;
    QLineEdit* extraColumns_;
    QLineEdit* separator_;
};

class MultiplyRowsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit MultiplyRowsPage(TableToolsWindow& window);
    MultiplyRowsSettings settings() const;
    void setSettings(const MultiplyRowsSettings& settings);
    void run(TableToolRun& run) override;

    QLineEdit* separatorEdit() const { return separator_; }

private:
    QLineEdit* separator_;
};

// The settings of the duplicate page and its two companion windows.
struct DuplicateRowsPageSettings {
    DuplicateRowsSettings rows;
    QString preReplaceRules; // rules applied to key values first ("Что заменить|на что заменить")
    int markTarget = 2; // "Куда вставить": the column that receives "Дубль с: "
    int markSource = 1; // "Откуда брать": the column whose text follows it
    int infoColumn = 0; // "Номер столбца для отображения информации" (0: none)
};
inline constexpr int kInfoColumnMax = 1000;

// "Дополнительно": the settings of the Space key in the list of a group's rows.
class DuplicateMarkWindow final : public QDialog {
    Q_OBJECT
public:
    explicit DuplicateMarkWindow(QWidget* parent = nullptr);
    QSpinBox* targetSpin;
    QSpinBox* sourceSpin;
    QSpinBox* infoSpin;
};

// "Предварительная поиск-замена для функций проверки на дубли": the rules applied to key values.
class PreReplaceWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PreReplaceWindow(QWidget* parent = nullptr);
    QPlainTextEdit* rulesEdit;
};

inline const QString kSelectItemFirstMessage = QStringLiteral("Сначала выделите нужный элемент.");

class DuplicateRowsPage final : public TableToolPage {
    Q_OBJECT
public:
    explicit DuplicateRowsPage(TableToolsWindow& window);
    DuplicateRowsPageSettings settings() const;
    void setSettings(const DuplicateRowsPageSettings& settings);

    bool takesSnapshot() const override;
    void run(TableToolRun& run) override;
    void runFinished(const TableToolOutcome& outcome) override;

    const DuplicateGroups& groups() const { return groups_; }
    const QString& titleLog() const { return titleLog_; }
    // "Log": puts the log of the last title run on the clipboard.
    void copyTitleLog();
    // The Space key in the row list.
    void markSelectedGroup();

    QRadioButton* modeButton(DuplicateMode mode) const;
    QLineEdit* extraKeyColumnsEdit() const { return extraKeyColumns_; }
    QCheckBox* preReplaceBox() const { return preReplace_; }
    QWidget* groupPanel() const { return groupPanel_; }
    QListWidget* groupList() const { return groupList_; }
    QListWidget* rowList() const { return rowList_; }
    QLabel* summaryLabel() const { return summary_; }
    QLabel* extrasLink() const { return extrasLink_; }
    DuplicateMarkWindow* markWindow() const { return markWindow_; }
    PreReplaceWindow* preReplaceWindow() const { return preReplaceWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateModeControls();
    void showGroup(int index);
    void showRow(int index);
    void showResults();

    TableToolsWindow& window_;
    QButtonGroup* modes_;
    QLineEdit* extraKeyColumns_;
    QList<QLabel*> extraKeyLabels_;
    QCheckBox* preReplace_;
    QWidget* groupPanel_;
    QListWidget* groupList_;
    QListWidget* rowList_;
    QLabel* summary_;
    QLabel* extrasLink_;
    DuplicateMarkWindow* markWindow_;
    PreReplaceWindow* preReplaceWindow_;

    DuplicateGroups groups_;
    int groupsSlot_ = -1;
    bool groupsFound_ = false; // the last run listed groups
    QString titleLog_;
};

} // namespace gridora::tools::ui
