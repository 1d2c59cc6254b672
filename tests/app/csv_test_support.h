#pragma once

#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// Remembers every message instead of showing it.
class RecordingNotifier final : public gridora::app::Notifier {
public:
    gridora::app::MessageAnswer show(const QString& text, gridora::app::MessageKind,
                                     gridora::app::MessageButtons) override {
        messages.append(text);
        return gridora::app::MessageAnswer::Ok;
    }
    QStringList messages;
};

// Asks to stop at the n-th progress report; counts what it was told.
class StoppingProgress final : public gridora::app::ProgressSink {
public:
    explicit StoppingProgress(int stopAtReport = -1) : stopAt_(stopAtReport) {}
    void start() override {
        ++starts;
        stop_ = false;
    }
    void setPercent(int percent) override {
        lastPercent = percent;
        if (++reports == stopAt_)
            stop_ = true;
    }
    bool stopped() const override { return stop_; }
    void finish() override {
        ++finishes;
        stop_ = true;
    }
    int starts = 0;
    int finishes = 0;
    int reports = 0;
    int lastPercent = -1;

private:
    int stopAt_;
    bool stop_ = false;
};

// Remembers the percents it is given; stops once one above `stopAbove` came.
class RecordingProgress final : public gridora::app::ProgressSink {
public:
    explicit RecordingProgress(int stopAbove = 101) : stopAbove_(stopAbove) {}
    void setPercent(int percent) override {
        percents.append(percent);
        if (percent > stopAbove_)
            stop_ = true;
    }
    bool stopped() const override { return stop_; }
    QList<int> percents;

private:
    int stopAbove_;
    bool stop_ = false;
};

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows 1 .. lastRow of a grid, each cut after its last non-empty cell.
inline QList<QStringList> gridRows(const gridora::app::Grid& grid, int lastRow) {
    QList<QStringList> out;
    for (int r = 1; r <= lastRow; ++r)
        out.append(grid.rowTexts(r));
    return out;
}

// Rows up to the last non-empty one.
inline QList<QStringList> usedRows(const gridora::app::Grid& grid) {
    int last = grid.rowCount() - 1;
    while (last >= 1 && grid.row(last).isEmpty())
        --last;
    return gridRows(grid, last);
}
