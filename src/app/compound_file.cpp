#include "app/compound_file.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace gridora::app {

namespace {

constexpr quint32 kLastSectorNumber = 0xFFFFFFFA; // larger numbers mark free sectors and chain ends
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr qsizetype kMiniSectorSize = 64;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Little-endian reads that give 0 past the end: a cut or forged file reads as zeros, never out of bounds.
quint32 u8At(const QByteArray& d, qsizetype at) {
    return at >= 0 && at < d.size() ? quint8(d[at]) : 0;
}
quint32 u16At(const QByteArray& d, qsizetype at) {
    return u8At(d, at) | (u8At(d, at + 1) << 8);
}
quint32 u32At(const QByteArray& d, qsizetype at) {
    return u16At(d, at) | (u16At(d, at + 2) << 16);
}

} // namespace

bool CompoundFile::hasSignature(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray(kSignature, 8));
}

bool CompoundFile::fail(const QString& text) {
    error_ = text;
    return false;
}

bool CompoundFile::open(QByteArray file) {
    file_ = std::move(file);
    miniStream_.clear();
    miniRead_ = false;
    fat_.clear();
    miniFat_.clear();
    topLevel_.clear();
    root_ = Entry();
    error_.clear();
    if (!hasSignature(file_))
        return fail(QStringLiteral("это не составной файл книги XLS"));
    const quint32 shift = u16At(file_, 0x1E);
    if (shift != 9 && shift != 12)
        return fail(QStringLiteral("составной файл повреждён (размер сектора ") + QString::number(shift) +
                    u')');
    sectorSize_ = qsizetype(1) << shift;
    miniCutoff_ = u32At(file_, 0x38);
    if (miniCutoff_ == 0)
        miniCutoff_ = 4096;
    const qsizetype sectorCount = file_.size() / sectorSize_ - 1; // the header takes the first sector
    if (sectorCount <= 0)
        return fail(QStringLiteral("составной файл обрывается сразу после заголовка"));

    // The sectors of the allocation table: 109 named in the header, the rest in a chain of DIFAT sectors
    // (each ends with the number of the next). A table needs no more sectors than the file has.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors.append(u32At(file_, 0x4C + 4 * i));
    quint32 difat = u32At(file_, 0x44);
    QSet<quint32> seen;
    const qsizetype perSector = sectorSize_ / 4 - 1;
    while (difat <= kLastSectorNumber && fatSectors.size() <= sectorCount + 109) {
        if (qsizetype(difat) >= sectorCount || seen.contains(difat))
            return fail(QStringLiteral("составной файл повреждён (цепочка таблицы размещения)"));
        seen.insert(difat);
        const qsizetype at = offsetOf(difat);
        for (qsizetype i = 0; i < perSector; ++i)
            fatSectors.append(u32At(file_, at + 4 * i));
        difat = u32At(file_, at + 4 * perSector);
    }
    for (quint32 sector : std::as_const(fatSectors)) {
        if (sector > kLastSectorNumber)
            continue; // an unused slot
        if (qsizetype(sector) >= sectorCount)
            break; // a cut file: the rest of the table is not there (chains into it fail below)
        if (fat_.size() >= sectorCount + perSector + 1)
            break; // a forged table listing sectors again
        const qsizetype at = offsetOf(sector);
        for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
            fat_.append(u32At(file_, at + 4 * i));
    }
    if (fat_.isEmpty())
        return fail(QStringLiteral("составной файл повреждён (нет таблицы размещения)"));

    QByteArray directory;
    if (!chain(fat_, u32At(file_, 0x30), -1, false, directory) || directory.size() < 128)
        return fail(QStringLiteral("составной файл повреждён (каталог не читается)"));
    const qsizetype entryCount = directory.size() / 128;
    auto entryAt = [&](qsizetype index) {
        const qsizetype at = index * 128;
        Entry e;
        const qsizetype nameUnits = qMin<qsizetype>(u16At(directory, at + 0x40), 64) / 2 - 1;
        for (qsizetype i = 0; i < nameUnits; ++i)
            e.name.append(QChar(char16_t(u16At(directory, at + 2 * i))));
        e.type = int(u8At(directory, at + 0x42));
        e.start = u32At(directory, at + 0x74);
        e.size = qint64(u32At(directory, at + 0x78)); // version 3 files may leave junk in the upper half
        if (shift == 12)
            e.size |= qint64(u32At(directory, at + 0x7C)) << 32;
        return e;
    };
    root_ = entryAt(0);
    if (root_.type != 5)
        return fail(QStringLiteral("составной файл повреждён (нет корневого элемента каталога)"));
    // The top level: the red-black tree under the root's child, walked by its left and right links.
    QList<quint32> pending{u32At(directory, 0x4C)};
    QSet<quint32> visited;
    while (!pending.isEmpty()) {
        const quint32 index = pending.takeLast();
        if (index == kNoEntry || qsizetype(index) >= entryCount || visited.contains(index))
            continue;
        visited.insert(index);
        topLevel_.append(entryAt(index));
        pending.append(u32At(directory, qsizetype(index) * 128 + 0x44));
        pending.append(u32At(directory, qsizetype(index) * 128 + 0x48));
    }
    return true;
}

bool CompoundFile::hasEntry(const QString& name) const {
    for (const Entry& e : topLevel_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CompoundFile::stream(const QStringList& names, QByteArray& out) {
    NullProgress progress;
    return stream(names, out, progress);
}

bool CompoundFile::stream(const QStringList& names, QByteArray& out, ProgressSink& progress) {
    progress_ = &progress;
    const bool read = streamOf(names, out);
    progress_ = nullptr;
    return read;
}

bool CompoundFile::streamOf(const QStringList& names, QByteArray& out) {
    stopped_ = false;
    out.clear();
    for (const QString& name : names) {
        for (const Entry& e : std::as_const(topLevel_)) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (e.size > file_.size())
                return fail(QStringLiteral("составной файл повреждён (поток «") + e.name +
                            QStringLiteral("» длиннее файла)"));
            if (e.size >= qint64(miniCutoff_)) {
                if (!chain(fat_, e.start, e.size, false, out))
                    return stopped_ ? false
                                    : fail(QStringLiteral("составной файл повреждён: поток «") + e.name +
                                           QStringLiteral("» обрывается"));
                return true;
            }
            // A small stream lives in 64-byte sectors of the root entry's mini stream.
            if (!miniRead_) {
                miniRead_ = true;
                QByteArray miniFatBytes;
                if (root_.size > file_.size() || !chain(fat_, root_.start, root_.size, false, miniStream_) ||
                    !chain(fat_, u32At(file_, 0x3C), -1, false, miniFatBytes)) {
                    if (stopped_) {
                        miniRead_ = false; // read anew by the next call
                        return false;
                    }
                    return fail(QStringLiteral("составной файл повреждён (малые потоки не читаются)"));
                }
                for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                    miniFat_.append(u32At(miniFatBytes, i));
            }
            if (!chain(miniFat_, e.start, e.size, true, out))
                return fail(QStringLiteral("составной файл повреждён: поток «") + e.name +
                            QStringLiteral("» обрывается"));
            return true;
        }
    }
    return fail(QStringLiteral("в составном файле нет потока книги (") + names.join(QStringLiteral(", ")) +
                u')');
}

// The sectors of a chain joined and cut to `size` (-1: the whole chain). False when the chain leaves the
// table or the file, loops, or ends before `size` bytes.
bool CompoundFile::chain(const QList<quint32>& table, quint32 start, qint64 size, bool mini,
                         QByteArray& out) {
    out.clear();
    const QByteArray& source = mini ? miniStream_ : file_;
    const qsizetype unit = mini ? kMiniSectorSize : sectorSize_;
    // The stream is written into a buffer of its size sector by sector (appending 512 bytes at a time is
    // several times slower on a large book); a chain of unknown length grows as it goes.
    qsizetype filled = 0;
    if (size >= 0)
        out.resize(qsizetype(qMin<qint64>(size, source.size())));
    auto put = [&](qsizetype at, qsizetype count) {
        if (filled + count > out.size())
            out.resize(std::max(filled + count, out.size() * 2));
        std::memcpy(out.data() + filled, source.constData() + at, size_t(count));
        filled += count;
    };
    qsizetype steps = 0;
    bool ok = true;
    NullProgress quiet;
    ProgressTicker ticker(progress_ ? *progress_ : quiet, size, qint64(1) << 20);
    while (size < 0 || filled < size) {
        if (!ticker.tick(filled)) {
            stopped_ = true;
            ok = false;
            break;
        }
        if (start > kLastSectorNumber) {
            ok = size <= 0 && start == 0xFFFFFFFE; // the chain's end
            break;
        }
        if (qsizetype(start) >= table.size() || ++steps > table.size()) {
            ok = false;
            break;
        }
        const qsizetype at = mini ? qsizetype(start) * unit : offsetOf(start);
        if (at + unit > source.size()) {
            // The last sector of a file may be cut short where only the stream's own bytes end.
            if (size < 0 || at >= source.size() || at + (size - filled) > source.size()) {
                ok = false;
                break;
            }
            put(at, qsizetype(size - filled));
            break;
        }
        put(at, qMin<qsizetype>(unit, size < 0 ? unit : qsizetype(size - filled)));
        start = table[start];
    }
    out.truncate(filled);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace gridora::app
