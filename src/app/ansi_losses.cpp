/*
 * Counts the characters of a table that Windows-1251 cannot hold, and words the questions and the
 * report about them. findAnsiLoss() scans a small table on the calling thread and splits a big one
 * into row ranges for a thread team, then joins the partial counts in row order. The resulting
 * AnsiLoss goes into the text functions, where both questions share one wording. The user's answer
 * comes back as an AnsiLossChoice; no file is written here, so acting on it is left to the caller.
 */
#include "app/ansi_losses.h"

#include "app/grid_primitives.h"
#include "app/thread_team.h"
#include "text/cp1251_codec.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace gridora::app {

namespace {

// Rows per task of the parallel pass: big enough that a task costs more than handing it out.
constexpr int kRowsPerTask = 4096;

// Both ends are included, and from > to gives an empty loss. The bytes of a row are scanned in one
// go; single cells are looked at only to place the first loss.
AnsiLoss rowsLoss(const Grid& grid, int from, int to) {
    AnsiLoss loss;
    QVarLengthArray<QByteArrayView, 64> cells;
    for (int r = from; r <= to; ++r) {
        const GridRow& row = grid.row(r);
        const QByteArrayView bytes = row.cellsUtf8();
        qsizetype at = -1;
        char32_t first = 0;
        const qint64 n = text::countAnsiGaps(bytes.data(), bytes.size(), &at, &first);
        if (n == 0)
            continue;
        // Must be tested before this row's count is added below: a count of 0 is what marks the
        // first affected row.
        if (loss.characters == 0) {
            // The column of the first: the cell whose bytes hold that offset.
            row.cellViews(cells);
            // Steps over the cells that end at or before the offset. With cells at bytes 0-2 and
            // 3-7 and the loss at byte 4, the first ends at 3 and is passed, so the column is 2.
            int c = 0;
            while (c + 1 < cells.size() && cells[c].data() + cells[c].size() <= bytes.data() + at)
                ++c;
            loss.row = r;
            loss.col = c + 1;
            loss.first = first;
        }
        loss.characters += n;
    }
    return loss;
}

// Gives at least four hex digits: an arrow becomes «→» (U+2192). Control characters, surrogates,
// U+FFFD and values past U+10FFFF show the code alone.
QString characterName(char32_t c) {
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    const bool visible = c >= 0x20 && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFD && c <= 0x10FFFF;
    if (!visible)
        return code;
    return u'«' + QString::fromUcs4(&c, 1) + QStringLiteral("» (") + code + u')';
}

} // namespace

// Keeps the place already held, so parts must be added in row order for the first to be the
// earliest. The place is copied before the count changes, because any() depends on that count.
void AnsiLoss::add(const AnsiLoss& other) {
    if (!other.any())
        return;
    if (!any()) {
        row = other.row;
        col = other.col;
        first = other.first;
    }
    characters += other.characters;
}

AnsiLoss findAnsiLoss(const Grid& grid) {
    const int lastRow = GETLastRow(grid);
    // Rounds up: 10,000 rows make 3 tasks, the last one for rows 8,193 to 10,000. An empty table
    // makes 0 tasks and takes the single-thread way below.
    const int tasks = (lastRow + kRowsPerTask - 1) / kRowsPerTask;
    const int cores = std::min(ThreadTeam::coreCount(), tasks);
    if (cores <= 1)
        return rowsLoss(grid, 1, lastRow);
    // Sized in advance so that each task writes only its own element and no lock is needed.
    std::vector<AnsiLoss> parts(static_cast<size_t>(tasks));
    ThreadTeam team(cores);
    team.run(tasks, [&](int i) {
        const int from = 1 + i * kRowsPerTask;
        parts[size_t(i)] = rowsLoss(grid, from, std::min(lastRow, from + kRowsPerTask - 1));
    });
    AnsiLoss loss;
    // Joined by task number, not by which finished first, so the reported place does not depend on
    // thread timing.
    for (const AnsiLoss& part : parts)
        loss.add(part);
    return loss;
}

QString ansiLossDescription(const AnsiLoss& loss) {
    QString text = QStringLiteral("символов, которых нет в этой кодировке: ") +
                   QString::number(loss.characters) + QStringLiteral("; первый — ") +
                   characterName(loss.first);
    // The place is left out when the row is 0, and the column is named only together with a row.
    if (loss.row > 0)
        text += QStringLiteral(" в строке ") + QString::number(loss.row);
    if (loss.row > 0 && loss.col > 0)
        text += QStringLiteral(", столбце ") + QString::number(loss.col);
    return text;
}

namespace {

const QString kUtf8Answer = QStringLiteral("«Сохранить в UTF-8» — все символы сохранятся (UTF-8 с BOM).\r\n");
const QString kNoAnswer = QStringLiteral("«Не сохранять» — ничего не записывается.");

// `replacedNote` continues the sentence about saving with replacement, so it brings its own
// leading "; " or is empty.
QString question(const QString& subject, const AnsiLoss& loss, const QString& replacedNote) {
    return subject + QStringLiteral(" в кодировке ANSI (Windows-1251), но в таблице ") +
           ansiLossDescription(loss) + QStringLiteral(".\r\n\r\n") + kUtf8Answer +
           QStringLiteral("«Сохранить с заменой» — в ANSI, каждый такой символ станет «?» (эмодзи — «??»)") +
           replacedNote + QStringLiteral(".\r\n") + kNoAnswer;
}

// Anything but Yes and No means not saving, so a cancelled question writes nothing.
AnsiLossChoice choiceOf(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Yes:
        return AnsiLossChoice::SaveUtf8;
    case MessageAnswer::No:
        return AnsiLossChoice::SaveReplaced;
    default:
        return AnsiLossChoice::DontSave;
    }
}

} // namespace

QString ansiLossQuestion(const AnsiLoss& loss, const QString& fileName) {
    return question(QStringLiteral("Файл ") + fileName + QStringLiteral(" сохраняется"), loss,
                    QStringLiteral("; файл будет отличаться от таблицы, поэтому вкладка останется отмеченной "
                                   "как измененная"));
}

AnsiLossChoice askAnsiLoss(Notifier& notifier, const AnsiLoss& loss, const QString& fileName) {
    return choiceOf(notifier.show(ansiLossQuestion(loss, fileName), MessageKind::Warning,
                                  MessageButtons::EncodingChoice));
}

QString ansiLossFilesQuestion(const AnsiLoss& loss, const QString& folder) {
    return question(QStringLiteral("Файлы сохраняются в папку ") + folder, loss, QString());
}

AnsiLossChoice askAnsiLossForFiles(Notifier& notifier, const AnsiLoss& loss, const QString& folder) {
    return choiceOf(notifier.show(ansiLossFilesQuestion(loss, folder), MessageKind::Warning,
                                  MessageButtons::EncodingChoice));
}

QString ansiReplacedReport(const AnsiLoss& loss, const QString& fileName) {
    return QStringLiteral("Файл ") + fileName +
           QStringLiteral(" записан в ANSI (Windows-1251) с заменой на «?»: ") + ansiLossDescription(loss) +
           u'.';
}

} // namespace gridora::app
