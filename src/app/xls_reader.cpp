#include "app/xls_reader.h"

#include "app/xls_formula_cells.h"
#include "text/number_format.h"

#include <freexl.h>

#include <QFile>
#include <cstdio>
#include <cstring>

namespace gridora::app {

namespace {

QString failureText(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("файл не найден или не открывается");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("недостаточно памяти");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("это не книга Excel формата XLS");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("в книге нет листов");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("кодировка книги не поддерживается");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("книга повреждена");
    default:
        return QStringLiteral("книга XLS повреждена или не читается, код ") + QString::number(code);
    }
}

// Cell texts keep CR LF between lines; a workbook stores LF (and sometimes CR LF or a lone CR).
QString withCrLf(const char* utf8) {
    QString text = QString::fromUtf8(utf8);
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out.append(QLatin1String("\r\n"));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

XlsReader::XlsReader() = default;

XlsReader::~XlsReader() {
    if (handle_)
        freexl_close(handle_);
}

bool XlsReader::open(const QString& path) {
    if (handle_) {
        freexl_close(handle_);
        handle_ = nullptr;
    }
    error_.clear();
    lastRow_ = 0;
    lastColumn_ = 0;
    int code = freexl_open(QFile::encodeName(path).constData(), &handle_);
    if (code != FREEXL_OK) {
        error_ = failureText(code);
        if (handle_)
            freexl_close(handle_);
        handle_ = nullptr;
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        error_ = QStringLiteral("книга защищена паролем");
        return false;
    }
    code = freexl_select_active_worksheet(handle_, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(handle_, &rows, &columns);
    if (code != FREEXL_OK) {
        error_ = failureText(code);
        return false;
    }
    unsigned int dateMode = 0;
    date1904_ = freexl_get_info(handle_, FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK &&
                dateMode == FREEXL_BIFF_DATEMODE_1904;
    lastRow_ = int(rows);
    lastColumn_ = int(columns);
    formulaCells_ = readXlsFormulaCells(path, date1904_);
    return true;
}

QString XlsReader::dateText(const char* isoText) {
    const qsizetype length = qsizetype(std::strlen(isoText));
    if (length < 10 || isoText[4] != '-' || isoText[7] != '-')
        return QString::fromUtf8(isoText);
    QString out = QString::fromLatin1(isoText + 8, 2) + u'.' + QString::fromLatin1(isoText + 5, 2) + u'.' +
                  QString::fromLatin1(isoText, 4);
    if (length > 11 && std::strcmp(isoText + 11, "00:00:00") != 0)
        out += u' ' + QString::fromUtf8(isoText + 11);
    return out;
}

QString XlsReader::timeText(const char* clockText) const {
    // Back to the day fraction the sheet stores, so a time reads as XlsxReader reads it (a zero time is
    // the first day of the date system there).
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(clockText, "%d:%d:%d", &h, &m, &sec) != 3)
        return QString::fromUtf8(clockText);
    return XlsxReader::dateText(double(h * 3600 + m * 60 + sec) / 86400.0, date1904_);
}

XlsReader::ReadResult XlsReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    if (!handle_) {
        error_ = QStringLiteral("книга не открыта");
        return ReadResult::Failed;
    }
    ProgressTicker ticker(progress, lastRow_);
    Row row;
    for (int r = 0; r < lastRow_; ++r) {
        if (!ticker.tick(r))
            return ReadResult::Stopped;
        row.number = r + 1;
        row.columns.clear();
        row.texts.clear();
        for (int c = 0; c < lastColumn_; ++c) {
            FreeXL_CellValue cell;
            const int code = freexl_get_cell_value(handle_, unsigned(r), (unsigned short)(c), &cell);
            if (code != FREEXL_OK) {
                error_ = failureText(code);
                return ReadResult::Failed;
            }
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = text::writeNumber(double(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                text = text::writeNumber(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = withCrLf(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = dateText(cell.value.text_value);
                break;
            case FREEXL_CELL_TIME:
                text = timeText(cell.value.text_value);
                break;
            default:
                // FreeXL keeps no formula results and no boolean or error cells: read from the records.
                text = formulaCells_.value(xlsFormulaCellKey(r, c));
                break;
            }
            if (text.isEmpty())
                continue;
            row.columns.append(c + 1);
            row.texts.append(std::move(text));
        }
        if (!row.columns.isEmpty() && !handler(row))
            return ReadResult::Stopped;
    }
    progress.setPercent(100);
    return ReadResult::Done;
}

bool isXlsFileName(const QString& path) {
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

bool WorkbookReader::open(const QString& path) {
    xlsx_.reset();
    xls_.reset();
    if (isXlsFileName(path)) {
        xls_ = std::make_unique<XlsReader>();
        return xls_->open(path);
    }
    xlsx_ = std::make_unique<XlsxReader>();
    if (xlsx_->open(path))
        return true;
    if (!xlsx_->isLegacyXls())
        return false;
    // An old binary workbook under an ".xlsx" name: read as what it is. When that fails too, what the
    // XLSX reader said (an old-format book) stays the message.
    auto xls = std::make_unique<XlsReader>();
    if (!xls->open(path))
        return false;
    xlsx_.reset();
    xls_ = std::move(xls);
    return true;
}

QString WorkbookReader::errorText() const {
    return xls_ ? xls_->errorText() : xlsx_ ? xlsx_->errorText() : QString();
}

WorkbookReader::ReadResult WorkbookReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    if (xls_)
        return xls_->readRows(handler, progress);
    if (xlsx_)
        return xlsx_->readRows(handler, progress);
    return ReadResult::Failed;
}

int WorkbookReader::lastRow() const {
    return xls_ ? xls_->lastRow() : xlsx_ ? xlsx_->lastRow() : 0;
}

int WorkbookReader::lastColumn() const {
    return xls_ ? xls_->lastColumn() : xlsx_ ? xlsx_->lastColumn() : 0;
}

} // namespace gridora::app
