#pragma once

#include "app/notifier.h"
#include "files/csv_table.h"
#include "files/key_columns.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace gridora::files {

// The three in-memory tables a file tool works on: the main table, the further file currently compared
// with or merged into it, and the rows a comparison collects, with the count of those rows.
struct CsvTables {
    CsvTable t_MainCSV;
    CsvTable t_AdditionalCSV;
    CsvTable t_ResultCSV;
    qint64 t_WritedCSVRows = 0;

    // Each load replaces its table with the file read (see CsvTableReader); always true.
    bool LoadMainCSV(const QString& FN, int LoadEncodingType, const QString& Separator,
                     const QString& Container);
    bool LoadAdditionalCSV(const QString& FN, int LoadEncodingType, const QString& Separator,
                           const QString& Container);
    // Write in UTF-8 without a byte-order mark whatever the encoding code. The main table is written only
    // when its text is not empty; the result table is written even when empty.
    bool SaveMainCSV(const QString& FN, int SaveEncodingType, const QString& Separator,
                     const QString& Container, app::Notifier& notifier) const;
    bool SaveResultCSV(const QString& FN, int SaveEncodingType, const QString& Separator,
                       const QString& Container, app::Notifier& notifier) const;
    void clear();
};

// The non-empty normalised key cells of the main table's data rows, one set per main column, so that an
// additional row finds its partner in constant time whatever the size of the main table.
class MainKeyIndex {
public:
    void addColumn(int column) { columns_.insert(column, {}); }
    bool hasColumn(int column) const { return columns_.contains(column); }
    // Takes the key cells of one main data row.
    void addRow(const CsvRow& row);
    // True when some main data row agrees with the additional row on at least one of the pairs.
    bool findsPartner(const CsvRow& additionalRow, const QList<ColumnPair>& pairs) const;

private:
    QHash<int, QSet<QString>> columns_;
};

// The comparison step on the loaded main and additional tables: resolves the key, builds the header map
// (whose new columns the next file's key sees), and appends every additional data row that agrees with
// no main data row on any key pair to the result, counting it. Returns false when the key resolved to no
// pair, and the file was left out.
bool CompareMainAndAdditionalCSVs(CsvTables& tables, const QString& KeyColumnsValues);

} // namespace gridora::files
