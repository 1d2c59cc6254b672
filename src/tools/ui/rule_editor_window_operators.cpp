// The rule editor's operator-insertion commands and its JSON outline: how the window wires them in.
#include "tools/ui/json_outline_panel.h"
#include "tools/ui/rule_editor_operators.h"
#include "tools/ui/rule_editor_window.h"
#include "tools/ui/scintilla_positions.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

void RuleEditorWindow::buildOperatorsAndOutline() {
    operators_ = new RuleEditorOperators(rulesEdit_, notifier_, this);
    // rulesMenu_ already holds the edit commands, so the operator items follow them and the cancel
    // and done items close the menu.
    operators_->install(operatorBar_, topBar_, rulesMenu_);
    rulesMenu_->addSeparator();
    connect(rulesMenu_->addAction(QStringLiteral("отмена (esc)")), &QAction::triggered, this,
            &RuleEditorWindow::cancel);
    connect(rulesMenu_->addAction(QStringLiteral("готово (ctrl+enter)")), &QAction::triggered, this,
            &RuleEditorWindow::done);

    outline_ = new JsonOutlinePanel;
    outline_->hide();
    benchSide_->layout()->addWidget(outline_);
    outlineToggle_ = benchBar_->addAction(QStringLiteral("{ }"));
    outlineToggle_->setToolTip(
        QStringLiteral("открыть/закрыть дерево элементов JSON (строится на базе кода слева)"));
    outlineToggle_->setCheckable(true);
    // The setChecked() calls in the show and hide methods don't emit triggered, so they can't
    // start a second toggle.
    connect(outlineToggle_, &QAction::triggered, this, &RuleEditorWindow::toggleOutline);
    connect(outline_, &JsonOutlinePanel::refreshRequested, this,
            [this] { outline_->LoadJSONToTV(inputPane_->text()); });
    connect(outline_, &JsonOutlinePanel::closeRequested, this, &RuleEditorWindow::HideTreeView1Panel);
    connect(outline_, &JsonOutlinePanel::nodeClicked, this, &RuleEditorWindow::selectOutlineNode);
}

bool RuleEditorWindow::outlineShown() const {
    // isHidden() tells whether the panel itself was hidden, so the answer holds even while the
    // whole window is off screen, when isVisible() would be false.
    return !outline_->isHidden();
}

void RuleEditorWindow::ShowTreeView1Panel() {
    resultSearch_->hide();
    resultPane_->hide();
    outline_->show();
    // Lets the swap of the panes reach the screen before the tree is built, which blocks the event
    // loop.
    QCoreApplication::processEvents();
    outline_->LoadJSONToTV(inputPane_->text());
    outlineToggle_->setChecked(true);
}

// runRules() and runWithLog() also call this, to uncover the result pane before they write into
// it, so the toggle's mark is cleared here and not left to the click.
void RuleEditorWindow::HideTreeView1Panel() {
    resultSearch_->show();
    resultPane_->show();
    outline_->hide();
    outlineToggle_->setChecked(false);
}

void RuleEditorWindow::toggleOutline() {
    if (outlineShown())
        HideTreeView1Panel();
    else
        ShowTreeView1Panel();
}

void RuleEditorWindow::selectOutlineNode(int node) {
    // The input may have been edited since the outline was built: the range is cut to the text it has now.
    const TextSelection range = outline_->nodeRange(node, inputPane_->text().size());
    setEditorSelection(inputPane_, range);
}

} // namespace gridora::tools::ui
