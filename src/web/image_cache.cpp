#include "web/image_cache.h"

#include "app/folder_handle.h"
#include "app/notifier.h"
#include "app/safe_save.h"
#include "text/percent_codes.h"
#include "text/string_core.h"
#include "web/url_functions.h"

#include <QFile>
#include <QFileInfo>

namespace gridora::web {

namespace {

// A cache file bigger than this is not read (a million lines of long addresses stay well below it).
constexpr qint64 kImageCacheFileMaxBytes = qint64(1) << 30;

} // namespace

void ImageCache::clear() {
    carriedOver_ = 0;
    entries_.clear();
    byKey_.clear();
}

int ImageCache::find(const QString& key) const {
    const auto it = byKey_.constFind(key);
    return it == byKey_.cend() || it->isEmpty() ? -1 : it->first();
}

int ImageCache::append(const QString& key, const QString& reference) {
    entries_.append({key, reference});
    const int index = int(entries_.size()) - 1;
    byKey_[key].append(index);
    return index;
}

void ImageCache::setReference(int index, const QString& reference) {
    if (index >= 0 && index < entries_.size() && !entries_[index].key.isEmpty())
        entries_[index].reference = reference;
}

void ImageCache::forget(int index) {
    if (index < 0 || index >= entries_.size())
        return;
    Entry& e = entries_[index];
    const auto it = byKey_.find(e.key);
    if (it != byKey_.end()) {
        it->removeOne(index);
        if (it->isEmpty())
            byKey_.erase(it);
    }
    e.key.clear();
    e.reference.clear();
}

QString imageCacheKey(QStringView url) {
    // Escapes of unreserved characters are written as the characters; the rest in upper-case digits.
    const QString request = QString::fromLatin1(encodeUrlForRequest(prepareDownloadURL(url)));
    QString key;
    key.reserve(request.size());
    for (qsizetype i = 0; i < request.size(); ++i) {
        const int byte = text::percentByteAt(request, i);
        if (byte < 0) {
            key.append(request[i]);
            continue;
        }
        if (text::isUnreservedUrlChar(char16_t(byte)))
            key.append(QChar(byte));
        else
            text::appendPercentByte(key, static_cast<unsigned char>(byte));
        i += 2;
    }
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
        if (key.startsWith(scheme, Qt::CaseInsensitive)) {
            key.remove(0, scheme.size());
            break;
        }
    const qsizetype slash = key.indexOf(u'/');
    key = text::lowerCaseUnits(QStringView(key).left(slash < 0 ? key.size() : slash)) +
          (slash < 0 ? QString() : key.mid(slash));
    if (key.startsWith(u"www."))
        key.remove(0, 4);
    return key;
}

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

bool cacheFileUsed(const QString& path, bool saveCache) {
    return saveCache && !text::ClearStringTails(path).isEmpty();
}

// Older files hold keys of addresses as typed: one outside plain ASCII, with escapes or a "#fragment" is
// spelled as imageCacheKey spells it today, or its address would be fetched again under a second name.
// Plain keys are the same in both spellings and are taken as they are (a file holds up to a million).
QString keyInTodaysSpelling(const QString& key) {
    for (const QChar c : key)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == u'%' || c == u'#')
            return imageCacheKey(key);
    return key;
}

// The file keeps folder separators as "\"; the program works with "/".
QString referenceFromFile(QString reference) {
    return reference.replace(u'\\', u'/');
}
QString referenceToFile(QString reference) {
    return reference.replace(u'/', u'\\');
}

} // namespace

void LoadF78LLDataArray(ImageCache& cache, const QString& path, bool saveCache) {
    cache.clear();
    if (!cacheFileUsed(path, saveCache))
        return;
    // A regular file only, never waited on: a pipe put at its name would hold the window's thread.
    QByteArray bytes;
    if (!app::readRegularFile(text::ClearStringTails(path), bytes, kImageCacheFileMaxBytes))
        return;
    if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    const QStringList lines = text::splitLines(QString::fromUtf8(bytes));
    const qsizetype last = lines.size() - 1;
    for (qsizetype i = last; i >= 0 && last - i < kImageCacheMaximalLines; --i) {
        const QString& line = lines[i];
        const qsizetype sep = line.indexOf(kImageCacheSeparator);
        if (sep < 0)
            continue;
        cache.append(keyInTodaysSpelling(line.left(sep)),
                     referenceFromFile(line.mid(sep + kImageCacheSeparator.size())));
    }
    cache.markCarriedOver();
}

bool SaveF78LLDataArray(const ImageCache& cache, const QString& path, bool saveCache) {
    if (!cacheFileUsed(path, saveCache))
        return true;
    QString text;
    for (int i = 0; i < cache.size(); ++i) {
        const ImageCache::Entry& e = cache.entry(i);
        if (!e.key.isEmpty())
            text += e.key + kImageCacheSeparator + referenceToFile(e.reference) + QStringLiteral("\r\n");
    }
    return app::saveFileSafely(text::ClearStringTails(path), kBom + text.toUtf8());
}

void clearImageCacheFile(const QString& path, app::Notifier& notifier) {
    const QString trimmed = text::ClearStringTails(path);
    if (trimmed.isEmpty() || !QFileInfo::exists(trimmed)) {
        notifier.show(QStringLiteral("Файла ") + path + QStringLiteral(" не существует на диске"),
                      app::MessageKind::Warning);
        return;
    }
    if (app::saveFileSafely(trimmed, QByteArrayView()))
        notifier.show(QStringLiteral("Файл ") + path + QStringLiteral(" очищен от записей"),
                      app::MessageKind::Information);
    else
        notifier.show(QStringLiteral("Не удалось перезаписать файл ") + path + u'!', app::MessageKind::Error);
}

} // namespace gridora::web
