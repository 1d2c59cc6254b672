#pragma once

#include <QHash>
#include <QString>

namespace gridora::app {

// The cells of an old binary workbook's first sheet that FreeXL leaves empty: the values the writing
// program cached with its formulas and the boolean and error cells. Read straight from the workbook's
// BIFF8 records inside its compound file. Texts as XlsxReader writes them: numbers in the program's number
// format (dates and times by their number format), booleans "ИСТИНА"/"ЛОЖЬ", errors by their code.
// Keyed by xlsFormulaCellKey(row, column), both 0-based. Empty for a file it cannot read (FreeXL reports
// why).
QHash<quint64, QString> readXlsFormulaCells(const QString& path, bool date1904);

inline quint64 xlsFormulaCellKey(int row, int column) {
    return (quint64(quint32(row)) << 16) | quint16(column);
}

} // namespace gridora::app
