#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace gridora::app {
class Notifier;
}

namespace gridora::web {

// The image cache of a download run: which image address (by its key, imageCacheKey)
// was saved under which file reference (relative to the save folder, "/" between folders). Entries keep
// their order; a lookup gives the first live entry of a key, through a hash map.
class ImageCache {
public:
    struct Entry {
        QString key;
        QString reference;
    };

    void clear();
    int size() const { return int(entries_.size()); }
    const Entry& entry(int index) const { return entries_.at(index); }

    // The index of the first entry with this key, or -1.
    int find(const QString& key) const;
    // The indexes of every live entry with this key, in order.
    QList<int> entriesOf(const QString& key) const { return byKey_.value(key); }
    // Appends an entry and returns its index.
    int append(const QString& key, const QString& reference);
    // Sets the reference of an entry (planned before its file was named).
    void setReference(int index, const QString& reference);
    // Empties an entry's key and reference: it is neither found again nor saved.
    void forget(int index);

    // Whether an entry was read from the cache file (its file may have gone since), rather than planned in
    // this run.
    bool carriedOver(int index) const { return index < carriedOver_; }
    // Every entry so far counts as read from the cache file.
    void markCarriedOver() { carriedOver_ = size(); }

private:
    int carriedOver_ = 0;
    QList<Entry> entries_;
    QHash<QString, QList<int>> byKey_; // the live entries of each key, in order
};

// The key of an image address in the cache: the address as it is requested, without its scheme, a leading
// "www." and its "#fragment", the host in lower case, percent-escapes in one spelling (upper-case hex,
// unreserved characters decoded, characters outside ASCII encoded). Spellings of one request share a key;
// addresses that differ in their path ("a.jpg/" and "a.jpg", "A.jpg" and "a.jpg") never do. Plain ASCII
// addresses keep the key the cache files have always held.
QString imageCacheKey(QStringView url);

inline const QString kImageCacheSeparator = QStringLiteral("{DATASEP}");
inline constexpr int kImageCacheMaximalLines = 1000000;

// Fills the cache from the cache file (UTF-8, a line per entry: key, "{DATASEP}", reference), reading it
// from its last line up, at most kImageCacheMaximalLines lines; lines without the separator are skipped.
// Only with `saveCache` on and a path given; a file that cannot be read leaves the cache empty.
void LoadF78LLDataArray(ImageCache& cache, const QString& path, bool saveCache);

// Writes every entry with a key, in order, as the cache file (UTF-8 with a byte-order mark, CR LF),
// replacing it whole. Only with `saveCache` on and a path given; false when the write failed.
bool SaveF78LLDataArray(const ImageCache& cache, const QString& path, bool saveCache);

// The window's "clear the cache file" command after its confirmation: empties an existing file and says
// so, or says why it could not.
void clearImageCacheFile(const QString& path, app::Notifier& notifier);

} // namespace gridora::web
