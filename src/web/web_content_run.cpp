#include "web/web_content_run.h"

#include "app/executable_folder.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "text/exception_text.h"
#include "text/string_core.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace gridora::web {

namespace {

// Cells reach the table in batches at most this often; the tab is watched for a stop as often.
constexpr int kFlushIntervalMs = 100;
constexpr int kWatchIntervalMs = 100;
// Written cells get this colour mark when marking is on.
constexpr int kWrittenCellMark = 2;

// The first rows of a list, in order, with "…" after them when there are more.
QString firstRowsText(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    constexpr qsizetype kRowsNamed = 20;
    QStringList named;
    for (qsizetype i = 0; i < std::min(rows.size(), kRowsNamed); ++i)
        named.append(QString::number(rows.at(i)));
    QString text = named.join(QStringLiteral(", "));
    if (rows.size() > kRowsNamed)
        text += QStringLiteral(" …");
    return text;
}

} // namespace

QString refusedRowsMessage(QList<int> rows) {
    return kNotWebAddressMessage + QStringLiteral(". Пропущены строки (") + QString::number(rows.size()) +
           QStringLiteral("): ") + firstRowsText(rows);
}

QString failedPagesMessage(QList<int> rows) {
    return QStringLiteral("Не удалось загрузить страниц: ") + QString::number(rows.size()) +
           QStringLiteral(" (ячейки этих строк не изменены). Строки: ") + firstRowsText(rows);
}

WebContentRun::WebContentRun(app::Workspace& workspace, app::Notifier& notifier, QObject* parent)
    : QObject(parent), workspace_(workspace), notifier_(notifier), workspaceAlive_(&workspace) {
    const QString programFolder = app::executableFolder();
    pageHostOptions.hostProgram = QDir(programFolder).filePath(QStringLiteral("pagehost"));
    pageHostOptions.dataFolder = QDir(programFolder).filePath(QStringLiteral("PageHostData"));
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &WebContentRun::flushWrites);
    watchTimer_.setInterval(kWatchIntervalMs);
    connect(&watchTimer_, &QTimer::timeout, this, &WebContentRun::watchTab);
}

WebContentRun::~WebContentRun() {
    abort();
}

int WebContentRun::percent() const {
    const int rows = lastRow_ - 1;
    return rows <= 0 ? 0 : int(std::lround(double(stepsDone_) / rows * 100.0));
}

bool WebContentRun::start(int slot, const WebContentParserSettings& settings) {
    if (running() || !workspace_.isAlive(slot))
        return false;
    joinLoaders();
    app::BusyGuard guard = workspace_.tryMarkBusy(slot);
    if (!guard) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    slot_ = slot;
    settings_ = settings;
    settings_.loaderCount = std::clamp(settings.loaderCount, 1, kParserLoadersMax);
    urlTemplate_ = ParserUrlTemplate(settings.urlTemplate);
    rules_ = BuildExtractorDriverData(settings.rules);
    prepared_.clear();
    for (const ExtractorRule& rule : rules_)
        prepared_.push_back(rules::PreparedRules::prepare(rule.rule));
    workspace_.takeSnapshot(slot);
    source_ = workspace_.sheet(slot).grid();
    guard_ = std::make_unique<app::BusyGuard>(std::move(guard));
    lastRow_ = app::GETLastRow(source_);
    lastColumn_ = app::GETLastColumn(source_);
    nextRow_ = 2;
    nextColumn_ = settings_.cddataColumn;
    stepsDone_ = 0;
    stop_ = false;
    pending_.clear();
    refusedRows_.clear();
    failedRows_.clear();
    accepting_ = true;
    pool_.reset();
    if (settings_.fetchMode == ParserFetchMode::Browser) {
        PageHostPoolOptions options = pageHostOptions;
        options.maximalSlots = settings_.loaderCount;
        pool_ = std::make_unique<PageHostPool>(options);
    }
    activeLoaders_ = settings_.loaderCount;
    loaders_.reserve(size_t(activeLoaders_));
    for (int i = 0; i < activeLoaders_; ++i)
        loaders_.emplace_back([this] { loaderLoop(); });
    watchTimer_.start();
    emit progressChanged(0);
    return true;
}

void WebContentRun::stop() {
    stop_ = true;
}

void WebContentRun::abort() {
    stop_ = true;
    joinLoaders();
    activeLoaders_ = 0;
    accepting_ = false;
    pending_.clear();
    flushTimer_.stop();
    watchTimer_.stop();
    pool_.reset();
    releaseTab();
}

void WebContentRun::releaseTab() {
    if (!guard_)
        return;
    if (workspaceAlive_)
        guard_.reset();
    else
        (void)guard_.release(); // the workspace went first: there is nothing left to let go
}

void WebContentRun::joinLoaders() {
    for (std::thread& t : loaders_)
        if (t.joinable())
            t.join();
    loaders_.clear();
}

void WebContentRun::watchTab() {
    if (guard_ && *guard_ && guard_->interrupted())
        stop_ = true;
}

bool WebContentRun::nextStep(Step& step) {
    std::lock_guard lock(cursorLock_);
    if (stop_ || nextRow_ > lastRow_)
        return false;
    const bool allCells = settings_.allCells && settings_.fetchMode == ParserFetchMode::Browser;
    if (!allCells) {
        step.row = nextRow_++;
        step.column = 0;
        step.rowEnds = true;
        return true;
    }
    // Every (row, column) pair comes from this one cursor, so no cell is fetched twice or missed; a row
    // without a column to process (the CDDATA column beyond the table) ends the run.
    const int firstColumn = std::max(1, settings_.cddataColumn);
    if (firstColumn > lastColumn_)
        return false;
    if (nextColumn_ < firstColumn)
        nextColumn_ = firstColumn;
    step.row = nextRow_;
    step.column = nextColumn_;
    step.rowEnds = nextColumn_ >= lastColumn_;
    if (step.rowEnds) {
        ++nextRow_;
        nextColumn_ = firstColumn;
    } else {
        ++nextColumn_;
    }
    return true;
}

QList<WebContentRun::CellWrite> WebContentRun::processStep(const Step& step, Outcome& outcome) {
    QList<CellWrite> writes;
    outcome = Outcome::Skipped;
    const bool allCells = step.column > 0;
    const QString url = ParserPageUrl(urlTemplate_, source_.cellAtColRow(settings_.urlColumn, step.row));
    const QString cddata = allCells ? ParserCddata(source_.cellAtColRow(step.column, step.row))
                           : settings_.cddataColumn > 0
                               ? ParserCddata(source_.cellAtColRow(settings_.cddataColumn, step.row))
                               : QString();
    if (url.isEmpty() || (allCells && cddata.isEmpty()))
        return writes;
    // Only web pages are fetched, in both modes: a local file or a script address in the URL column
    // could otherwise bring the file's text into the table.
    if (!webPageUrl(url).isValid()) {
        outcome = Outcome::Refused;
        return writes;
    }
    FetchedPage page;
    if (settings_.fetchMode == ParserFetchMode::Browser && pool_) {
        page.text = pool_->LoadWEBDocumentWithWBMULTI({url, settings_.pageHostProject.trimmed(), cddata},
                                                      &stop_, &page.ok);
    } else {
        page = F72GETWEBPageSource(url, getLimits, &stop_);
    }
    // A page that holds nothing did not load, whichever mode fetched it: an empty answer, the browser's
    // empty file for a page it could not load, or the empty document it makes of an empty answer. The row
    // keeps its values and is listed, rather than blanked by what the rules make of an empty text.
    page.ok = page.ok && pageHasContent(page.text);
    // A page that could not be fetched writes nothing: the cells keep what they hold. It is counted for
    // the run's summary, unless the fetch was broken off by a stop.
    if (!page.ok) {
        if (!stop_)
            outcome = Outcome::Failed;
        return writes;
    }
    outcome = Outcome::Written;
    for (size_t i = 0; i < size_t(rules_.size()); ++i) {
        const ExtractorRule& rule = rules_.at(qsizetype(i));
        if (rule.rule.isEmpty() || (!allCells && rule.target <= 0))
            continue;
        const int column = allCells ? rule.target + step.column : rule.target;
        writes.append({column, step.row, text::ClearStringTails(prepared_[i].run(page.text, true))});
    }
    return writes;
}

void WebContentRun::loaderLoop() {
    try {
        Step step;
        while (nextStep(step)) {
            Outcome outcome = Outcome::Skipped;
            QList<CellWrite> writes = processStep(step, outcome);
            const int steps = step.rowEnds ? 1 : 0;
            QMetaObject::invokeMethod(
                this,
                [this, writes = std::move(writes), steps, row = step.row, outcome] {
                    acceptWrites(writes, steps, row, outcome);
                },
                Qt::QueuedConnection);
        }
    } catch (...) {
        qCWarning(webLog) << "web content loader failed:" << text::currentExceptionText();
    }
    QMetaObject::invokeMethod(this, &WebContentRun::loaderEnded, Qt::QueuedConnection);
}

void WebContentRun::acceptWrites(const QList<CellWrite>& writes, int steps, int row, Outcome outcome) {
    if (!accepting_)
        return;
    // A row is named once, though in all-cells mode several of its requests may be refused or fail.
    if (outcome == Outcome::Refused)
        refusedRows_.insert(row);
    if (outcome == Outcome::Failed)
        failedRows_.insert(row);
    pending_ += writes;
    if (steps > 0) {
        stepsDone_ += steps;
        emit progressChanged(percent());
    }
    if (!pending_.isEmpty() && !flushTimer_.isActive())
        flushTimer_.start();
}

void WebContentRun::flushWrites() {
    flushTimer_.stop();
    if (!guard_ || !*guard_) {
        pending_.clear();
        return;
    }
    if (guard_->interrupted())
        stop();
    // Values cut from pages of a table that is no longer there are not written.
    if (guard_->tableChangedElsewhere() || pending_.isEmpty()) {
        pending_.clear();
        return;
    }
    const QList<CellWrite> writes = std::exchange(pending_, {});
    int firstRow = writes.front().row, lastRow = firstRow, lastCol = 0, firstCol = writes.front().col;
    for (const CellWrite& w : writes) {
        firstRow = std::min(firstRow, w.row);
        lastRow = std::max(lastRow, w.row);
        firstCol = std::min(firstCol, w.col);
        lastCol = std::max(lastCol, w.col);
    }
    const bool widens = lastCol >= workspace_.sheet(slot_).grid().colCount();
    guard_->editTable(
        widens ? app::TableExtent::wholeTable()
               : app::TableExtent::block(firstCol, firstRow, lastCol, lastRow),
        [&writes, lastCol](app::Grid& grid) {
            // A target beyond the table's last column widens the table rather than losing the value.
            bool changed = false;
            if (lastCol >= grid.colCount()) {
                grid.setColCount(lastCol + 1);
                changed = true;
            }
            for (const CellWrite& w : writes)
                if (grid.cellAtColRow(w.col, w.row) != w.text)
                    changed = grid.setCellAtColRow(w.col, w.row, w.text) || changed;
            return changed;
        },
        app::SnapshotPolicy::Keep);
    if (settings_.markCells)
        workspace_.editColours(slot_, [&writes](app::ColourMarks& marks) {
            for (const CellWrite& w : writes)
                marks.setCode(w.row, w.col, kWrittenCellMark);
            return true;
        });
}

void WebContentRun::loaderEnded() {
    if (activeLoaders_ <= 0 || --activeLoaders_ > 0)
        return;
    joinLoaders();
    flushWrites();
    accepting_ = false;
    watchTimer_.stop();
    // The browsers of the run quit with it.
    if (pool_)
        pool_->ReSetPageHostCEF3ArraysData();
    if (workspaceAlive_ && workspace_.isAlive(slot_))
        workspace_.markModified(slot_);
    releaseTab();
    emit progressChanged(percent());
    emit finished();
    // One summary of the rows the run could not fill.
    QStringList problems;
    if (!refusedRows_.isEmpty())
        problems.append(refusedRowsMessage(refusedRows_.values()));
    if (!failedRows_.isEmpty())
        problems.append(failedPagesMessage(failedRows_.values()));
    if (!problems.isEmpty())
        notifier_.show(problems.join(u'\n'), app::MessageKind::Warning);
}

} // namespace gridora::web
