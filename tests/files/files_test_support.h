#pragma once

#include "app/progress.h"
#include "files/csv_table.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A table of the given rows, the first being its headers.
inline gridora::files::CsvTable tableOf(const QList<QStringList>& rows) {
    gridora::files::CsvTable table;
    for (const QStringList& row : rows)
        table.appendRow(gridora::files::CsvRow::fromTexts(row));
    return table;
}

// A temporary folder to write test files into.
class FilesFolder {
public:
    FilesFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir dir_;
};

inline QList<QStringList> tableTexts(const gridora::files::CsvTable& table) {
    QList<QStringList> out;
    for (int r = 0; r < table.rowCount(); ++r)
        out.append(table.row(r).texts());
    return out;
}

inline QByteArray u8(const char* s) {
    return QByteArray(s);
}

// A progress sink that says "stop" once it has been given `reports` percentages.
class StopAfter final : public gridora::app::ProgressSink {
public:
    explicit StopAfter(int reports) : left_(reports) {}
    void setPercent(int) override { --left_; }
    bool stopped() const override { return left_ <= 0; }

private:
    int left_;
};
