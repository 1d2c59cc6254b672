/*
 * Shows a JSON outline as a tree and turns clicks in it into node numbers. The model keeps the
 * nodes in one flat list and stores each node's number as the internal id of its QModelIndex, so
 * lookups need no pointers; -1 stands for the invisible root. The panel passes text to
 * buildJsonOutline(), swaps the whole outline at once, and emits signals for refresh, close and
 * clicks, which its owner has to act on. nodeRange() later maps a node number back to a range of
 * the text.
 */
#include "tools/ui/json_outline_panel.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace gridora::tools::ui {

void JsonOutlineModel::setOutline(JsonOutline outline) {
    // Existing indexes carry node numbers of the old outline, so the swap must happen between
    // these two calls, which make attached views drop them.
    beginResetModel();
    outline_ = std::move(outline);
    endResetModel();
}

int JsonOutlineModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex JsonOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    // An invalid parent gives node -1, whose children are the top-level nodes, so one check serves
    // every level. If a node's children are 4 and 7, row 1 yields an index with id 7 and row 2 an
    // invalid index.
    const QList<int>& children = outline_.childrenOf(nodeOf(parent));
    if (column != 0 || row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children[row]));
}

QModelIndex JsonOutlineModel::parent(const QModelIndex& child) const {
    const int node = nodeOf(child);
    if (node < 0)
        return {};
    const int parentNode = outline_.nodes[node].parent;
    if (parentNode < 0)
        return {};
    // The row is the parent's place among its own siblings. It must equal the row index() used for
    // that node, or Qt would take the two for different items.
    return createIndex(outline_.nodes[parentNode].row, 0, quintptr(parentNode));
}

int JsonOutlineModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention children hang under column 0. The invalid root index has column -1 and
    // passes on to the top-level count.
    if (parent.column() > 0)
        return 0;
    return int(outline_.childrenOf(nodeOf(parent)).size());
}

int JsonOutlineModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant JsonOutlineModel::data(const QModelIndex& index, int role) const {
    const int node = nodeOf(index);
    // Other roles get an empty value, which leaves fonts, colours and icons to the view's
    // defaults.
    if (node < 0 || role != Qt::DisplayRole)
        return {};
    return outline_.nodes[node].caption();
}

JsonOutlinePanel::JsonOutlinePanel(QWidget* parent)
    : QWidget(parent), tree_(new QTreeView), model_(new JsonOutlineModel(this)), menu_(new QMenu(this)) {
    auto* bar = new QToolBar;
    refresh_ = bar->addAction(QStringLiteral("⟳"));
    refresh_->setToolTip(QStringLiteral("обновить дерево"));
    close_ = bar->addAction(QStringLiteral("✕"));
    close_->setToolTip(QStringLiteral("закрыть дерево элементов JSON"));
    connect(refresh_, &QAction::triggered, this, &JsonOutlinePanel::refreshRequested);
    connect(close_, &QAction::triggered, this, &JsonOutlinePanel::closeRequested);

    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setIndentation(19);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row instead of each, which keeps large outlines quick; it relies
    // on the rows having equal height.
    tree_->setUniformRowHeights(true);
    // This follows mouse clicks, so moving through the tree with the arrow keys does not emit
    // nodeClicked().
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit nodeClicked(model_->nodeOf(index));
    });

    connect(menu_->addAction(QStringLiteral("свернуть все узлы")), &QAction::triggered, tree_,
            &QTreeView::collapseAll);
    connect(menu_->addAction(QStringLiteral("развернуть все узлы")), &QAction::triggered, tree_,
            &QTreeView::expandAll);
    menu_->addSeparator();
    // These two entries display figures and cannot be chosen. They start without text because
    // treeMenu() fills them before the menu opens.
    childCount_ = menu_->addAction(QString());
    absoluteIndex_ = menu_->addAction(QString());
    childCount_->setEnabled(false);
    absoluteIndex_->setEnabled(false);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to do the mapping; the tree itself would give a shifted point.
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { treeMenu()->popup(tree_->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(tree_, 1);
}

void JsonOutlinePanel::LoadJSONToTV(const QString& text) {
    model_->setOutline(buildJsonOutline(text));
    // The reset has collapsed the tree, so the expansion has to follow it. An outline without
    // top-level nodes has no first index to expand.
    if (!model_->outline().topLevel.isEmpty())
        tree_->expand(model_->index(0, 0));
}

QMenu* JsonOutlinePanel::treeMenu() {
    // The figures describe the tree's current item, not the spot under the pointer. Without a
    // current item both read "N/A", while a node without children reads 0.
    const QModelIndex current = tree_->currentIndex();
    const int node = model_->nodeOf(current);
    const QString na = QStringLiteral("N/A");
    childCount_->setText(
        childCountCaption(node < 0 ? na : QString::number(model_->outline().nodes[node].children.size())));
    absoluteIndex_->setText(absoluteIndexCaption(node < 0 ? na : QString::number(node)));
    return menu_;
}

TextSelection JsonOutlinePanel::nodeRange(int node, qsizetype textLength) const {
    // A caller may still hold a number from before a rebuild, so it is checked against the present
    // outline; a number out of range gives an empty selection.
    if (node < 0 || node >= model_->outline().nodes.size())
        return {};
    return outlineNodeSelection(model_->outline().nodes[node], textLength);
}

QString JsonOutlinePanel::childCountCaption(const QString& count) {
    return QStringLiteral("содержит элементов: ") + count;
}

QString JsonOutlinePanel::absoluteIndexCaption(const QString& index) {
    return QStringLiteral("абсолютный индекс: ") + index;
}

} // namespace gridora::tools::ui
