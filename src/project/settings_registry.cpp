/*
 * Holds the registered setting items and turns them into tagged text and back, in separate write
 * and read orders. Values whose item is not registered are carried: readText stores them, add
 * hands them to the item when it arrives, remove puts an item's value back among them, and
 * writeText writes them with the rest. Thus a file can be read before every tool is built and
 * saved after one is gone without losing values. Exceptions from item callbacks are caught and
 * logged, except in writeText, where they reach the caller.
 */
#include "project/settings_registry.h"

#include "project/project_log.h"
#include "project/tagged_settings.h"
#include "text/exception_text.h"

#include <algorithm>
#include <exception>

namespace gridora::project {

namespace {
// The place in the list becomes the rank: the first tag gets 0, the second 1. For a tag listed
// twice the later place counts.
QHash<QString, int> ranks(const QStringList& order) {
    QHash<QString, int> rank;
    for (int i = 0; i < order.size(); ++i)
        rank.insert(order.at(i), i);
    return rank;
}
} // namespace

SettingsRegistry::SettingsRegistry(QStringList writeOrder, QStringList readOrder, QStringList externalTags)
    : writeRank_(ranks(writeOrder)), readRank_(ranks(readOrder)), externalTags_(std::move(externalTags)) {}

bool SettingsRegistry::add(SettingItem item) {
    // An item needs a writer and at least one of the two readers, because the later calls use them
    // without checking. A second item with the same tag is refused.
    if (item.tag.isEmpty() || contains(item.tag) || !item.write || (!item.read && !item.readWhole))
        return false;
    items_.push_back(std::move(item));
    const SettingItem& added = items_.back();
    if (const auto it = carried_.constFind(added.tag); it != carried_.cend()) {
        // The value is copied before its entry is erased, as the iterator is invalid afterwards.
        // The entry must go because writeText would otherwise write the tag twice, once from the
        // item and once from the carried values.
        const QString value = it.value();
        carried_.erase(it);
        try {
            // The reader's result is ignored: the item stays registered and add returns true even
            // when the value was not taken.
            if (added.readWhole)
                added.readWhole(lastText_);
            else
                added.read(value);
        } catch (const std::exception& e) {
            // A value the new item cannot take leaves its setting as it was.
            qCWarning(projectLog) << "the carried value of" << added.tag
                                  << "was not taken:" << text::exceptionText(e);
        }
    }
    return true;
}

bool SettingsRegistry::remove(const QString& tag) {
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const SettingItem& i) { return i.tag == tag; });
    if (it == items_.end())
        return false;
    // The value is taken while the item still exists. An item that writes nothing, or throws, is
    // removed all the same but leaves no carried value.
    try {
        if (const std::optional<QString> value = it->write())
            carried_.insert(tag, *value);
    } catch (const std::exception& e) {
        qCWarning(projectLog) << "the value of" << tag << "is not carried:" << text::exceptionText(e);
    }
    items_.erase(it);
    return true;
}

bool SettingsRegistry::apply(const QString& tag, const QString& value) {
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const SettingItem& i) { return i.tag == tag; });
    // For a tag without an item, only a value already carried is replaced, and the item receives
    // it once it is added. An unknown tag gives false and is not stored.
    if (it == items_.end()) {
        const auto carried = carried_.find(tag);
        if (carried == carried_.end())
            return false;
        carried.value() = value;
        return true;
    }
    try {
        // Such an item expects a whole file text, so the value is wrapped into a text holding just
        // this one tag.
        if (it->readWhole) {
            TaggedTextWriter one;
            one.add(tag, value);
            return it->readWhole(one.text());
        }
        return it->read(value);
    } catch (const std::exception& e) {
        qCWarning(projectLog) << "the value of" << tag << "was not taken:" << text::exceptionText(e);
        return false;
    }
}

bool SettingsRegistry::contains(const QString& tag) const {
    return std::any_of(items_.begin(), items_.end(), [&](const SettingItem& i) { return i.tag == tag; });
}

std::vector<const SettingItem*> SettingsRegistry::ordered(const QHash<QString, int>& rank) const {
    std::vector<const SettingItem*> out;
    out.reserve(items_.size());
    for (const SettingItem& item : items_)
        out.push_back(&item);
    // Ranks run from 0 to size minus 1 when no tag repeats, so the size sorts unlisted tags last:
    // with three listed tags they get 3. The stable sort keeps those in registration order. The
    // result points into items_, so no item may be removed while it is in use.
    const int unranked = int(rank.size());
    std::stable_sort(out.begin(), out.end(), [&](const SettingItem* a, const SettingItem* b) {
        return rank.value(a->tag, unranked) < rank.value(b->tag, unranked);
    });
    return out;
}

// Includes tags that have no item at the moment, so a file made only of settings for tools not yet
// built is still recognised, and their markers inside values are still found.
QSet<QString> SettingsRegistry::fileTags() const {
    QSet<QString> tags;
    for (auto it = writeRank_.cbegin(); it != writeRank_.cend(); ++it)
        tags.insert(it.key());
    for (auto it = readRank_.cbegin(); it != readRank_.cend(); ++it)
        tags.insert(it.key());
    for (const QString& tag : externalTags_)
        tags.insert(tag);
    for (const SettingItem& item : items_)
        tags.insert(item.tag);
    return tags;
}

QString SettingsRegistry::writeText(QStringList* unstorable) const {
    struct Entry {
        int rank;
        QString tag;
        std::optional<QString> value;
    };
    const int unranked = int(writeRank_.size());
    std::vector<Entry> entries;
    for (const SettingItem* item : inWriteOrder())
        entries.push_back({writeRank_.value(item->tag, unranked), item->tag, item->write()});
    // Carried values join the same sort, so they land at their usual place: with write order A, B,
    // C and only B carried, the entries arrive as A, C, B and leave as A, B, C.
    for (auto it = carried_.cbegin(); it != carried_.cend(); ++it)
        entries.push_back({writeRank_.value(it.key(), unranked), it.key(), it.value()});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    const QSet<QString> tags = fileTags();
    TaggedTextWriter writer;
    for (const Entry& e : entries) {
        if (!e.value)
            continue;
        // A value containing one of the file's own markers would be split wrongly on reading, so
        // it is left out and its tag reported. The test for "<" spares most values the search for
        // every tag.
        if (e.value->contains(u'<') && !findTagMarker(*e.value, tags).isEmpty()) {
            if (unstorable)
                unstorable->append(e.tag);
            continue;
        }
        writer.add(e.tag, *e.value);
    }
    return writer.text();
}

bool SettingsRegistry::readText(const QString& text, QString* failedTag, ReadReport* report) {
    ReadReport ignored;
    ReadReport& read = report ? *report : ignored;
    read = {};
    // Values carried from an earlier file are dropped first, so they cannot mix with this one.
    carried_.clear();
    lastText_.clear();
    for (auto it = readRank_.cbegin(); it != readRank_.cend(); ++it) {
        // Only tags of the read order that have no item and are not external are carried. External
        // tags are left to other code.
        if (contains(it.key()) || externalTags_.contains(it.key()))
            continue;
        if (const std::optional<QString> value = findTaggedValue(text, it.key()))
            carried_.insert(it.key(), *value);
    }
    // The whole text is kept only when something is carried, for items added later that read
    // through readWhole.
    if (!carried_.isEmpty())
        lastText_ = text;
    // Carried values count as taken at once. Two carried values and three items found, one of them
    // not fitting, give 4.
    read.taken = int(carried_.size());
    for (const SettingItem* item : inReadOrder()) {
        std::optional<QString> value;
        // A missing tag leaves an ordinary setting unchanged. An item with readWhole goes on
        // regardless, as it may act on the absence.
        if (!item->readWhole) {
            value = findTaggedValue(text, item->tag);
            if (!value)
                continue;
        }
        const bool found = value || findTaggedValue(text, item->tag);
        // A value that does not fit is still passed to the item, which decides what to do with it;
        // it is only listed and left out of the count. Items with readWhole are not tested.
        const bool fits = !value || !item->fits || item->fits(*value);
        if (!fits)
            read.notFitting.append(item->tag);
        bool ok = false;
        try {
            ok = item->readWhole ? item->readWhole(text) : item->read(*value);
        } catch (const std::exception& e) {
            qCWarning(projectLog) << "the value of" << item->tag
                                  << "could not be read:" << text::exceptionText(e);
            ok = false;
        }
        // Stops at the first failure of an unguarded item: items earlier in the read order keep
        // their new values, later ones are not read. A guarded item's failure only leaves it
        // uncounted.
        if (!ok && !item->guarded) {
            if (failedTag)
                *failedTag = item->tag;
            return false;
        }
        if (ok && found && fits)
            ++read.taken;
    }
    return true;
}

} // namespace gridora::project
