#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The load and save options of CSV files: the settings of the CSV options window, which every loader
// and writer reads, and of the alternative parameters window of the two "с указанием разделителей"
// commands.
namespace gridora::app {

struct CsvLoadParams {
    int encoding = 3; // 1 automatic, 2 ANSI, 3 UTF-8
    QString separator = QStringLiteral(";");
    QString container = QStringLiteral("\"");
};

struct CsvSaveParams {
    int encoding = 3; // 2 ANSI (1 automatic is written as ANSI), 3 UTF-8
    QString separator = QStringLiteral(";");
    QString container = QStringLiteral("\"");
    bool selectiveNoContainers = false; // "числа без ограничителей"
    bool writeBOM = true;
};

struct CsvOptions {
    CsvLoadParams load;
    CsvSaveParams save;
};

// Separator, quote and encoding of the alternative parameters window (not kept in project files).
struct AltCsvParams {
    QString separator = QStringLiteral(";");
    QString container = QStringLiteral("\"");
    int encoding = 3; // 2 "ANSI (Windows-1251)", 3 "UTF-8"

    CsvLoadParams loadParams() const { return {encoding, separator, container}; }
    // Separator, quote and encoding from here, the rest from the options window.
    CsvSaveParams saveParams(const CsvSaveParams& options) const {
        CsvSaveParams p = options;
        p.encoding = encoding;
        p.separator = separator;
        p.container = container;
        return p;
    }
};

// 2 when the options window saves as ANSI, else 3.
int GETSaveEncodingType(const CsvOptions& options);

// The options as project-file items (F3_EDIT1 ... F3_RB4), and back: an unknown tag or a bad value
// changes nothing.
QList<QPair<QString, QString>> csvOptionsSettingsItems(const CsvOptions& options);
bool applyCsvOptionsSettingsItem(CsvOptions& options, const QString& tag, const QString& value);

} // namespace gridora::app
