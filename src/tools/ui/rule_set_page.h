#pragma once

#include "tools/rule_set.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace gridora::tools::ui {

// The page of one rule set: its rules, the axis, the case box, the start value and the list.
class RuleSetPage final : public QWidget {
    Q_OBJECT
public:
    // `number` is 1 to 5; set 1 also carries the menu of common constructions.
    explicit RuleSetPage(int number, QWidget* parent = nullptr);

    RuleSet ruleSet() const;
    void setRuleSet(const RuleSet& set);

    // The rules field holds CR LF line breaks in its text as the rest of the program does.
    QString rules() const;
    void setRules(const QString& rules);
    // Puts the caret at the end of the rules and focuses them.
    void focusRulesEnd();
    // Appends a marker line to the rules (the whole text when they are empty).
    void appendRuleLine(const QString& line);

    QPlainTextEdit* rulesField() const { return rules_; }
    QRadioButton* columnsButton() const { return columns_; }
    QRadioButton* rowsButton() const { return rows_; }
    QCheckBox* caseBox() const { return matchCase_; }
    QSpinBox* startSpin() const { return start_; }
    QLineEdit* listField() const { return list_; }
    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* editorButton() const { return editor_; }
    QMenu* constructionsMenu() const { return constructions_; }

signals:
    void editorRequested(int number);

private:
    void stepList(bool up);

    int number_;
    QPlainTextEdit* rules_;
    QRadioButton* columns_;
    QRadioButton* rows_;
    QCheckBox* matchCase_;
    QSpinBox* start_;
    QLineEdit* list_;
    QToolButton* plus_;
    QToolButton* minus_;
    QToolButton* editor_;
    QMenu* constructions_ = nullptr;
};

} // namespace gridora::tools::ui
