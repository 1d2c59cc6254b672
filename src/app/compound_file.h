#pragma once

#include "app/progress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {

// The streams of a compound file (the container of an old binary workbook and of an encrypted XLSX
// package), held in memory. Every sector number, chain and size is checked against the file: a cut or
// forged file gives an error text, never a read outside it. Versions 3 and 4 (512- and 4096-byte
// sectors), the allocation table's DIFAT chain and the mini stream of small streams are read.
class CompoundFile {
public:
    // Whether the bytes begin with the compound file signature.
    static bool hasSignature(const QByteArray& bytes);

    // Reads the header, the allocation tables and the directory. False with errorText() (Russian).
    bool open(QByteArray file);
    QString errorText() const { return error_; }

    // Whether a stream or storage of the name (any letter case) lies at the top level of the file.
    bool hasEntry(const QString& name) const;
    // The first top-level stream with one of the names (any letter case; the names in their order of
    // preference). False with errorText() when there is none or its chain is broken, and false with
    // stopped() when the sink, told of the bytes gathered, was stopped.
    bool stream(const QStringList& names, QByteArray& out);
    bool stream(const QStringList& names, QByteArray& out, ProgressSink& progress);
    bool stopped() const { return stopped_; }

private:
    struct Entry {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        qint64 size = 0;
    };
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }
    bool streamOf(const QStringList& names, QByteArray& out);
    bool chain(const QList<quint32>& table, quint32 start, qint64 size, bool mini, QByteArray& out);
    bool fail(const QString& text);

    QByteArray file_;
    QByteArray miniStream_;
    bool miniRead_ = false;
    qsizetype sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    QList<quint32> fat_;
    QList<quint32> miniFat_;
    QList<Entry> topLevel_;
    Entry root_;
    QString error_;
    ProgressSink* progress_ = nullptr; // of the stream being gathered
    bool stopped_ = false;
};

} // namespace gridora::app
