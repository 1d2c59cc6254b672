#pragma once

#include "project/setting_item.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace gridora::project {

// The items of one kind of settings file. Tool windows (or the settings structs behind them) register
// their items as they are built, so the file grows with the tools. The file's fixed orders decide where
// an item stands when written and when read; items whose tag the orders do not name follow them, in the
// order they were registered.
//
// Items of the file's orders that were read while no one had registered them are carried: written
// back unchanged, and applied to an item registered later, so a tool built late in a run neither misses
// its settings nor loses them at the next write.
class SettingsRegistry {
public:
    // `externalTags` are items of the orders that the file's owner reads and writes itself.
    SettingsRegistry(QStringList writeOrder, QStringList readOrder, QStringList externalTags = {});

    // False (and nothing registered) when the tag is already taken. A carried value of the tag is
    // applied to the new item at once.
    bool add(SettingItem item);
    // The item's last value is carried from then on.
    bool remove(const QString& tag);
    bool contains(const QString& tag) const;
    int size() const { return int(items_.size()); }

    std::vector<const SettingItem*> inWriteOrder() const { return ordered(writeRank_); }
    std::vector<const SettingItem*> inReadOrder() const { return ordered(readRank_); }

    // The items in write order as a file's text, the carried ones at their places. A value holding a
    // marker of a tag of the file ("<TAG>" or "</TAG>") is left out, since it would break the file's
    // reading; its tag goes to `unstorable`. Throws what a getter throws.
    QString writeText(QStringList* unstorable = nullptr) const;
    // Every tag the file's reader or writer knows: the orders', the external ones and the registered ones.
    QSet<QString> fileTags() const;
    // What a reading took, for telling the user.
    struct ReadReport {
        int taken = 0;          // settings found in the text and taken (applied, or carried for a tool)
        QStringList notFitting; // tags whose value does not fit their item (see SettingItem::fits)
    };
    // Applies every item found in `text` (already in CR LF form), in read order, and carries the items of
    // the orders that no one registered. Returns false at the first failure of an item that is not guarded,
    // with its tag in `failedTag`; the items before it stay applied. `report` gets what was taken.
    bool readText(const QString& text, QString* failedTag = nullptr, ReadReport* report = nullptr);

    // Puts `value` into the item of `tag` as reading it from a file would (an item that reads the whole
    // text gets a text holding just that item); the carried value of a tag no one registered is replaced.
    // False when the tag has neither, or the item could not take the value.
    bool apply(const QString& tag, const QString& value);

    const QHash<QString, QString>& carried() const { return carried_; }

private:
    std::vector<const SettingItem*> ordered(const QHash<QString, int>& rank) const;

    QHash<QString, int> writeRank_;
    QHash<QString, int> readRank_;
    QStringList externalTags_;
    std::vector<SettingItem> items_;
    QHash<QString, QString> carried_;
    QString lastText_; // the text the carried items came from, for items that read the whole text
};

} // namespace gridora::project
