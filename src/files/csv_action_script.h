#pragma once

#include "app/progress.h"
#include "files/csv_table.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// Mass processing of CSV files: a short script of actions, one per line, run over every file of a list.
// Each file is read into a table, the actions rewrite the table in script order, and the table is written
// to the folder "Result" beside the source file.
namespace gridora::files {

// The settings of the row filter action, as the project files keep them (F65_SPIN1, F65_SPIN2, F65_RB1,
// F65_RB3); the word list is not kept.
struct FilterRowsSettings {
    int keyColumn = 1;     // 1-based
    int headerRows = 1;    // rows at the top that are always kept
    bool fullMatch = true; // "Полное совпадение", else "Частичное совпадение"
    bool removeMatching = true; // "Фильтровать", else "Оставлять"
    QString words;              // one entry per line
};

// The encoding, separator and quote of loading or saving.
struct CsvFileOptions {
    bool utf8 = true;
    QString separator = QStringLiteral(";");
    QString container = QStringLiteral("\"");
    int encodingCode() const { return utf8 ? 3 : 2; }
};

inline const QString kDefaultActionScript = QStringLiteral("[SPLITCOLUMN]:1|,");

// The window's settings; the file list and the script are what the project files keep (F35_LB1,
// F35_SYNEDIT1).
struct MassProcessingSettings {
    QStringList files;
    QString script = kDefaultActionScript;
    CsvFileOptions load;
    CsvFileOptions save;
    FilterRowsSettings filter;
};

inline const QString kNoFilesToProcessMessage = QStringLiteral("Добавьте хотя бы 1 файл для обработки");
inline const QString kNoFilesToCountMessage = QStringLiteral("Добавьте хотя бы 1 файл в список выше");
inline const QString kProcessFilesFirstMessage = QStringLiteral("Сначала обработайте файл(ы)");

// A line of the run's log.
using ScriptLog = std::function<void(const QString& line)>;

// Where a run is: called after each file with the totals so far.
using ScriptTotals = std::function<void(qint64 loaded, qint64 saved)>;

// The state one action works with: the log, the progress (checked every 1000 rows, so a long action can be
// stopped inside a file) and the duplicate keys kept across the files of a run.
class ActionContext {
public:
    ActionContext(app::ProgressSink& progress, const ScriptLog& log, const FilterRowsSettings& filter)
        : progress_(progress), log_(log), filter_(filter) {}

    void log(const QString& line) const {
        if (log_)
            log_(line);
    }
    const FilterRowsSettings& filter() const { return filter_; }
    // `t_DelDupList`: the keys of the rows kept by the duplicate removal, lower-cased.
    QSet<QString>& t_DelDupList() { return keys_; }
    // The share of files done, shown again while an action works through the rows of a file.
    void setFilePercent(int percent) { percent_ = percent; }
    // False once the user asked to stop; pumps the window every `interval` rows.
    bool rowStep(qint64 row, qint64 interval = 1000) {
        if (row % interval != 0)
            return !stopped_;
        progress_.setPercent(percent_);
        stopped_ = stopped_ || progress_.stopped();
        return !stopped_;
    }
    bool stopped() const { return stopped_ || progress_.stopped(); }

private:
    app::ProgressSink& progress_;
    const ScriptLog& log_;
    FilterRowsSettings filter_;
    QSet<QString> keys_;
    int percent_ = 0;
    bool stopped_ = false;
};

// `t_ActionList`: the lines of the script, trimmed, without empty lines.
QStringList prepareActionList(const QString& script);

// The actions. Each takes the text of its script line and rewrites the table; a malformed line changes
// nothing. Those that walk the rows return false when stopped, leaving the table as it was.
// "[DELDUP]:mode|key|key...": removes rows whose key (the key cells, each without line breaks, trimmed and
// lower-cased, joined by "|/|") is empty or already seen; with mode "mutually" the keys seen in the files
// before count too.
bool deleteDuplicateRows(CsvTable& table, QStringView line, ActionContext& context);
// "[FILTERROWS]": removes (or keeps only) the rows whose key cell matches a word of the list.
bool filterRows(CsvTable& table, ActionContext& context);
// "[LENGTH_SORT_DESCENDING]": the data rows by their total text length, longest first; equal lengths in
// reverse table order.
bool sortRowsByLengthDescending(CsvTable& table, ActionContext& context);
// "[SPLITCOLUMN]:column|separator": the column's cell cut at each separator ("{br}" is a line break) into
// its trimmed non-empty parts, the following cells moved right to make room for the most parts of a row.
void splitColumn(CsvTable& table, QStringView line);
// "[SPECIAL1]": the fixed sale-and-year demonstration on an eight-column price table.
void special1(CsvTable& table);

// Runs every action whose prefix the line begins with, logging the start and the end of each line.
// False when stopped.
bool PROceedMainCSV(CsvTable& table, const QStringList& t_ActionList, ActionContext& context);

// The result file of a source: the folder "Result" in the source's folder, under the source's name.
QString massProcessingResultPath(const QString& sourcePath);

struct MassProcessingOutcome {
    QStringList results; // the files written, in list order
    qint64 loadedProducts = 0;
    qint64 savedProducts = 0;
    int failedFiles = 0; // files that could not be read or written
    bool stopped = false;
};

// The run over the listed files. A file that cannot be read, or whose result cannot be written, is logged
// as such and the run goes on. Every result is written through the program's safe save, so a stop (between
// files or inside one) leaves every result finished before it whole and no file half-written.
MassProcessingOutcome runActionScript(const MassProcessingSettings& settings, app::ProgressSink& progress,
                                      const ScriptLog& log, const ScriptTotals& totals = {});

// The count of products (data rows) of the listed files, logging each file's count.
struct ProductCount {
    qint64 total = 0;
    bool stopped = false;
};
ProductCount countProducts(const QStringList& files, const CsvFileOptions& load, app::ProgressSink& progress,
                           const ScriptLog& log, const std::function<void(qint64 total)>& totals = {});

// The texts of the status bar.
QString loadedProductsText(qint64 total);  // "Всего загружено товаров: N"
QString savedProductsText(qint64 total);   // "Всего сохранено товаров: N"
QString countedProductsText(qint64 total); // "Всего товаров: N"

} // namespace gridora::files
