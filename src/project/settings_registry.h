#pragma once

#include "project/setting_item.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace gridora::project {

// The items of one kind of settings file. Tool windows (or the settings structs behind them) register
// their items as they are built, so the file grows with the tools. The file's fixed orders decide where
// an item stands when written and when read; items whose tag the orders do not name follow them, in the
// order they were registered.
class SettingsRegistry {
public:
    SettingsRegistry(QStringList writeOrder, QStringList readOrder);

    // False (and nothing registered) when the tag is already taken.
    bool add(SettingItem item);
    bool remove(const QString& tag);
    bool contains(const QString& tag) const;
    int size() const { return int(items_.size()); }

    std::vector<const SettingItem*> inWriteOrder() const { return ordered(writeRank_); }
    std::vector<const SettingItem*> inReadOrder() const { return ordered(readRank_); }

    // The items in write order as a file's text. Throws what a getter throws.
    QString writeText() const;
    // Applies every item found in `text` (already in CR LF form), in read order. Returns false at the first
    // failure of an item that is not guarded, with its tag in `failedTag`; the items before it stay applied.
    bool readText(const QString& text, QString* failedTag = nullptr) const;

private:
    std::vector<const SettingItem*> ordered(const QHash<QString, int>& rank) const;

    QHash<QString, int> writeRank_;
    QHash<QString, int> readRank_;
    std::vector<SettingItem> items_;
};

} // namespace gridora::project
