#pragma once

// What a grid's model told its views during an edit, to compare with the cells that really changed: a
// cell counts as told when a dataChanged block holds it, when rows or columns were inserted, removed or
// moved at or before it (everything after them moved), or when the model was reset.
#include "app/grid.h"

#include <QAbstractItemModel>
#include <QList>
#include <QRect>
#include <QString>
#include <algorithm>
#include <climits>

class ModelChangeRecorder {
public:
    explicit ModelChangeRecorder(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             blocks_.append(QRect(QPoint(a.column() + 1, a.row() + 1),
                                                  QPoint(b.column() + 1, b.row() + 1)));
                         });
        const auto rows = [this](const QModelIndex&, int first, int) {
            rowsFrom_ = std::min(rowsFrom_, first + 1);
        };
        const auto cols = [this](const QModelIndex&, int first, int) {
            colsFrom_ = std::min(colsFrom_, first + 1);
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_, rows);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_, rows);
        QObject::connect(&model, &QAbstractItemModel::columnsInserted, &context_, cols);
        QObject::connect(&model, &QAbstractItemModel::columnsRemoved, &context_, cols);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             rowsFrom_ = std::min({rowsFrom_, first + 1, to + 1});
                         });
        QObject::connect(&model, &QAbstractItemModel::columnsMoved, &context_,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             colsFrom_ = std::min({colsFrom_, first + 1, to + 1});
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { reset_ = true; });
    }

    bool told(int col, int row) const {
        if (reset_ || row >= rowsFrom_ || col >= colsFrom_)
            return true;
        return std::any_of(blocks_.cbegin(), blocks_.cend(),
                           [&](const QRect& b) { return b.contains(col, row); });
    }

    // The cells that differ between the two tables and were not told, as "col:row" (at most `limit`).
    QStringList untoldChanges(const gridora::app::Grid& before, const gridora::app::Grid& after,
                              int limit = 10) const {
        QStringList out;
        const int rows = std::max(before.rowCount(), after.rowCount());
        const int cols = std::max(before.colCount(), after.colCount());
        for (int r = 1; r < rows && out.size() < limit; ++r)
            for (int c = 1; c < cols && out.size() < limit; ++c) {
                const QString a =
                    c < before.colCount() && r < before.rowCount() ? before.cellAtColRow(c, r) : QString();
                const QString b =
                    c < after.colCount() && r < after.rowCount() ? after.cellAtColRow(c, r) : QString();
                if (a != b && !told(c, r))
                    out.append(QStringLiteral("%1:%2").arg(c).arg(r));
            }
        return out;
    }

private:
    QObject context_;
    QList<QRect> blocks_;
    int rowsFrom_ = INT_MAX;
    int colsFrom_ = INT_MAX;
    bool reset_ = false;
};
