#include "product/word_frequency.h"

#include "app/progress.h"
#include "product/color_words.h"
#include "product/title_chars.h"
#include "product/title_words.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::product {

namespace {

bool passesFilter(const QString& entry, bool onlyRussian) {
    return !onlyRussian || ISOnlyRUSCharsInString(entry);
}

QString lowerNoYo(QStringView piece) {
    QString out = text::lowerCaseUnits(piece);
    for (QChar& c : out)
        c = foldYo(c);
    return out;
}

void chopFinalDot(QString& entry) {
    if (entry.endsWith(QLatin1Char('.')))
        entry.chop(1);
}

bool continuesWord2(QChar c) {
    return isTitleWordChar(c) || c == u'-' || c == u'_' || c == u'+' || c == u'.';
}

template <typename Continues>
void scanWords(QStringView text, bool onlyRussian, bool chopDot, Continues continues, WordCounter& counter) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isTitleWordChar(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && continues(text[end]))
            ++end;
        QString word = lowerNoYo(text.mid(i, end - i));
        i = end;
        if (chopDot)
            chopFinalDot(word);
        if (!word.isEmpty() && passesFilter(word, onlyRussian))
            counter.add(word);
    }
}

} // namespace

void WordCounter::add(const QString& entry) {
    auto it = index_.find(entry);
    if (it != index_.end()) {
        ++entries_[it.value()].count;
        return;
    }
    index_.insert(entry, int(entries_.size()));
    entries_.append({entry, 1});
}

QList<WordCount> WordCounter::listing() const {
    QList<WordCount> list = entries_;
    std::stable_sort(list.begin(), list.end(),
                     [](const WordCount& a, const WordCount& b) { return a.count > b.count; });
    return list;
}

void ExtractF43WordsData(QStringView Title1, bool onlyRussian, WordCounter& counter) {
    scanWords(Title1, onlyRussian, false, isTitleWordChar, counter);
}

void ExtractF43WordsData2(QStringView Title1, bool onlyRussian, WordCounter& counter) {
    scanWords(Title1, onlyRussian, true, continuesWord2, counter);
}

void ExtractF43WordsData3(QStringView Title1, QStringView PhrasesSep, bool onlyRussian,
                          WordCounter& counter) {
    if (PhrasesSep.isEmpty())
        return;
    qsizetype from = 0;
    while (from <= Title1.size()) {
        qsizetype at = Title1.indexOf(PhrasesSep, from);
        if (at < 0)
            at = Title1.size();
        QString piece = lowerNoYo(Title1.mid(from, at - from));
        chopFinalDot(piece);
        if (!piece.isEmpty() && passesFilter(piece, onlyRussian))
            counter.add(piece);
        from = at + PhrasesSep.size();
    }
}

WordFrequencyResult UPDateWordsData(const app::Grid& grid, const app::GridSelection& selection,
                                    const WordFrequencySettings& settings, app::ProgressSink& progress) {
    WordFrequencyResult result;
    progress.start();
    progress.setPercent(0);
    WordCounter counter;
    QString separator = settings.separator.isEmpty() ? QStringLiteral(",") : settings.separator;
    separator.replace(QLatin1String("{br}"), QLatin1String("\r\n"));
    const bool separatorBreaks =
        separator.contains(QLatin1Char('\r')) || separator.contains(QLatin1Char('\n'));

    if (!selection.isEmpty()) {
        const int top = std::max(1, selection.top);
        const int bottom = std::min(grid.rowCount() - 1, selection.bottom);
        const int left = std::max(1, selection.left);
        const int right = std::min(grid.colCount() - 1, selection.right);
        app::ProgressTicker ticker(progress, bottom - top + 1, 64);
        for (int row = top; row <= bottom; ++row) {
            if (!ticker.tick(row - top)) {
                result.stopped = true;
                break;
            }
            const app::GridRow& cells = grid.row(row);
            for (int col = left; col <= right; ++col) {
                if (cells.cellIsEmpty(col - 1))
                    continue;
                const QString cell = cells.text(col - 1);
                switch (settings.mode) {
                case WordSplitMode::Words:
                    ExtractF43WordsData(cell, settings.onlyRussian, counter);
                    break;
                case WordSplitMode::Words2:
                    ExtractF43WordsData2(cell, settings.onlyRussian, counter);
                    break;
                case WordSplitMode::Separated:
                    // A cell's lines may end in a lone LF when it came from elsewhere.
                    ExtractF43WordsData3(separatorBreaks ? text::lineBreaksToCrLf(cell) : cell, separator,
                                         settings.onlyRussian, counter);
                    break;
                case WordSplitMode::WholeValues: {
                    const QString entry = text::lowerCaseUnits(text::ClearStringTails(cell));
                    if (!entry.isEmpty() && passesFilter(entry, settings.onlyRussian))
                        counter.add(entry);
                    break;
                }
                }
            }
        }
    }
    result.entries = counter.listing();
    progress.setPercent(100);
    progress.finish();
    return result;
}

QString wordEntriesText(const QList<WordCount>& entries, const QList<int>& indexes, WordCopyForm form) {
    QStringList lines;
    for (int i : indexes) {
        if (i < 0 || i >= entries.size())
            continue;
        const WordCount& e = entries[i];
        switch (form) {
        case WordCopyForm::Entries:
            lines.append(e.entry);
            break;
        case WordCopyForm::EntriesWithBar:
            lines.append(e.entry + QLatin1Char('|'));
            break;
        case WordCopyForm::EntriesWithCounts:
            lines.append(e.entry + QLatin1String(" - ") + QString::number(e.count));
            break;
        }
    }
    return lines.join(QLatin1String("\r\n"));
}

QList<int> colourWordIndexes(const QList<WordCount>& entries, bool colours) {
    QList<int> indexes;
    for (int i = 0; i < entries.size(); ++i)
        if ((GETColorCode(entries[i].entry) > 0) == colours)
            indexes.append(i);
    return indexes;
}

} // namespace gridora::product
