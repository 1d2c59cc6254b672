#pragma once

#include "tools/row_filter.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::tools::ui {

// The row filter window: the column and first row, the entries, the condition and its switches, and the
// buttons. It only gathers its controls into RowFilterSettings; RowFilterTool does the work.
class RowFilterWindow final : public QWidget {
    Q_OBJECT
public:
    explicit RowFilterWindow(QWidget* parent = nullptr);

    RowFilterSettings settings() const;
    void setSettings(const RowFilterSettings& settings);
    void setColumn(int column);
    // The progress bar shown while a run lasts (in a place kept for it, so nothing moves), and the delete
    // button disabled meanwhile.
    void setRunning(bool running);
    void setPercent(int percent);

    QPlainTextEdit* entriesEdit() const { return entries_; }
    QPushButton* hideButton() const { return hideButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QLabel* unhideLabel() const { return unhide_; }
    QLabel* regexLabel() const { return regexLabel_; }

    // "re:Регулярка": a line "re:" after the entries (or the entries become "re:").
    void addRegexLine();

signals:
    void hideRequested();
    void deleteRequested();
    void unhideRequested();
    void ascSettingsRequested();
    void helpRequested();

private:
    QSpinBox* column_;
    QSpinBox* firstRow_;
    QPlainTextEdit* entries_;
    QRadioButton* conditions_[4];
    QCheckBox* full_;
    QCheckBox* matchCase_;
    QCheckBox* asc_;
    QCheckBox* skipEmpty_;
    QRadioButton* deleteRows_;
    QRadioButton* clearCells_;
    QCheckBox* allColumns_;
    QPushButton* hideButton_;
    QPushButton* deleteButton_;
    QLabel* unhide_;
    QLabel* regexLabel_;
    QProgressBar* gauge_;
};

} // namespace gridora::tools::ui
