#pragma once

#include "tools/json_outline.h"

#include <QAbstractItemModel>
#include <QWidget>

class QAction;
class QMenu;
class QTreeView;

namespace gridora::tools::ui {

// The outline as a tree model: each node's caption; a node's absolute index is its index in the outline.
class JsonOutlineModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setOutline(JsonOutline outline);
    const JsonOutline& outline() const { return outline_; }
    // -1 for an invalid index.
    int nodeOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    JsonOutline outline_;
};

// The JSON outline of the rule editor's test text: a read-only tree with a small bar (rebuild, close) and a
// context menu; clicking a node asks for the node's characters to be selected in the text.
class JsonOutlinePanel final : public QWidget {
    Q_OBJECT
public:
    explicit JsonOutlinePanel(QWidget* parent = nullptr);

    // Builds the outline of `text` and expands the first top-level node one level.
    void LoadJSONToTV(const QString& text);

    QTreeView* tree() const { return tree_; }
    JsonOutlineModel* model() const { return model_; }
    QAction* refreshAction() const { return refresh_; }
    QAction* closeAction() const { return close_; }
    // The context menu of the tree with its two disabled counts refreshed for the current node.
    QMenu* treeMenu();

    // The range of a node in a text that now has `textLength` characters (-1 node: nothing).
    TextSelection nodeRange(int node, qsizetype textLength) const;

    static QString childCountCaption(const QString& count);
    static QString absoluteIndexCaption(const QString& index);

signals:
    void refreshRequested();
    void closeRequested();
    // A node was clicked: its index in the outline.
    void nodeClicked(int node);

private:
    QTreeView* tree_;
    JsonOutlineModel* model_;
    QAction* refresh_;
    QAction* close_;
    QMenu* menu_;
    QAction* childCount_;
    QAction* absoluteIndex_;
};

} // namespace gridora::tools::ui
