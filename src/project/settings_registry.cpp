#include "project/settings_registry.h"

#include "project/tagged_settings.h"

#include <algorithm>
#include <exception>

namespace gridora::project {

namespace {
QHash<QString, int> ranks(const QStringList& order) {
    QHash<QString, int> rank;
    for (int i = 0; i < order.size(); ++i)
        rank.insert(order.at(i), i);
    return rank;
}
} // namespace

SettingsRegistry::SettingsRegistry(QStringList writeOrder, QStringList readOrder)
    : writeRank_(ranks(writeOrder)), readRank_(ranks(readOrder)) {}

bool SettingsRegistry::add(SettingItem item) {
    if (item.tag.isEmpty() || contains(item.tag) || !item.write || (!item.read && !item.readWhole))
        return false;
    items_.push_back(std::move(item));
    return true;
}

bool SettingsRegistry::remove(const QString& tag) {
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const SettingItem& i) { return i.tag == tag; });
    if (it == items_.end())
        return false;
    items_.erase(it);
    return true;
}

bool SettingsRegistry::contains(const QString& tag) const {
    return std::any_of(items_.begin(), items_.end(), [&](const SettingItem& i) { return i.tag == tag; });
}

std::vector<const SettingItem*> SettingsRegistry::ordered(const QHash<QString, int>& rank) const {
    std::vector<const SettingItem*> out;
    out.reserve(items_.size());
    for (const SettingItem& item : items_)
        out.push_back(&item);
    const int unranked = int(rank.size());
    std::stable_sort(out.begin(), out.end(), [&](const SettingItem* a, const SettingItem* b) {
        return rank.value(a->tag, unranked) < rank.value(b->tag, unranked);
    });
    return out;
}

QString SettingsRegistry::writeText() const {
    TaggedTextWriter writer;
    for (const SettingItem* item : inWriteOrder()) {
        if (const std::optional<QString> value = item->write())
            writer.add(item->tag, *value);
    }
    return writer.text();
}

bool SettingsRegistry::readText(const QString& text, QString* failedTag) const {
    for (const SettingItem* item : inReadOrder()) {
        std::optional<QString> value;
        if (!item->readWhole) {
            value = FindTaggedValue(text, item->tag);
            if (!value)
                continue;
        }
        bool ok = false;
        try {
            ok = item->readWhole ? item->readWhole(text) : item->read(*value);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok && !item->guarded) {
            if (failedTag)
                *failedTag = item->tag;
            return false;
        }
    }
    return true;
}

} // namespace gridora::project
