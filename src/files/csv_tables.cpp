#include "files/csv_tables.h"

#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"

namespace gridora::files {

bool CsvTables::LoadMainCSV(const QString& FN, int LoadEncodingType, const QString& Separator,
                            const QString& Container) {
    loadCsvTable(FN, LoadEncodingType, Separator, Container, t_MainCSV);
    return true;
}

bool CsvTables::LoadAdditionalCSV(const QString& FN, int LoadEncodingType, const QString& Separator,
                                  const QString& Container) {
    loadCsvTable(FN, LoadEncodingType, Separator, Container, t_AdditionalCSV);
    return true;
}

bool CsvTables::SaveMainCSV(const QString& FN, int, const QString& Separator, const QString& Container,
                            app::Notifier& notifier) const {
    return saveCsvTable(t_MainCSV, FN, Separator, Container, true, notifier);
}

bool CsvTables::SaveResultCSV(const QString& FN, int, const QString& Separator, const QString& Container,
                              app::Notifier& notifier) const {
    return saveCsvTable(t_ResultCSV, FN, Separator, Container, false, notifier);
}

void CsvTables::clear() {
    t_MainCSV.clear();
    t_AdditionalCSV.clear();
    t_ResultCSV.clear();
}

void MainKeyIndex::addRow(const CsvRow& row) {
    for (auto it = columns_.begin(); it != columns_.end(); ++it) {
        if (it.key() >= row.width || row.cells.cellIsEmpty(it.key()))
            continue;
        QString key = normalizedCellText(row.text(it.key()));
        if (!key.isEmpty())
            it.value().insert(std::move(key));
    }
}

bool MainKeyIndex::findsPartner(const CsvRow& additionalRow, const QList<ColumnPair>& pairs) const {
    for (const ColumnPair& pair : pairs) {
        const auto column = columns_.constFind(pair.mainColumn);
        if (column == columns_.constEnd() || column->isEmpty() ||
            pair.additionalColumn >= additionalRow.width)
            continue;
        const QString key = normalizedCellText(additionalRow.text(pair.additionalColumn));
        if (!key.isEmpty() && column->contains(key))
            return true;
    }
    return false;
}

bool CompareMainAndAdditionalCSVs(CsvTables& tables, const QString& KeyColumnsValues) {
    CsvTable& main = tables.t_MainCSV;
    const CsvTable& additional = tables.t_AdditionalCSV;
    QStringList mainHeader = main.isEmpty() ? QStringList() : main.row(0).texts();
    const QStringList additionalHeader = additional.isEmpty() ? QStringList() : additional.row(0).texts();
    const QList<ColumnPair> pairs = resolveKeyColumns(KeyColumnsValues, mainHeader, additionalHeader);
    if (pairs.isEmpty())
        return false;
    const int oldWidth = int(mainHeader.size());
    buildColumnMatching(mainHeader, additionalHeader);
    for (int c = oldWidth; c < mainHeader.size(); ++c)
        main.setCell(0, c, mainHeader.at(c));
    MainKeyIndex index;
    for (const ColumnPair& pair : pairs)
        index.addColumn(pair.mainColumn);
    for (int r = 1; r < main.rowCount(); ++r)
        index.addRow(main.row(r));
    for (int r = 1; r < additional.rowCount(); ++r) {
        if (index.findsPartner(additional.row(r), pairs))
            continue;
        tables.t_ResultCSV.appendRow(additional.row(r));
        ++tables.t_WritedCSVRows;
    }
    return true;
}

} // namespace gridora::files
