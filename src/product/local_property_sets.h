#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace gridora::product {

// One named dictionary of allowed property values (one entry per line, "|" between the canonical value
// and its synonyms).
struct LocalPropertySet {
    QString name;
    QString text;
    friend bool operator==(const LocalPropertySet&, const LocalPropertySet&) = default;
};

// The name a set gets when it has none (a new set, a blank name, the set made when none exists).
inline const QString kUnnamedSetName = QStringLiteral("Unnamed");

// Reads a sets string: items joined by "[NEXT_ITEM]", each the set's name, "{NAME}" and its text. Items
// without "{NAME}" or with a blank name are skipped; names and texts are trimmed. Never empty: without a
// usable item the result is one empty "Unnamed" set.
QList<LocalPropertySet> LoadLocalSetsArrayFromStr(const QString& Str);
// Writes the sets string: trimmed names, texts as they are; sets with a blank name are left out.
QString SaveLocalSetArrayToStr(const QList<LocalPropertySet>& sets);

// A Properties Database File (*.pdbf): the sets string in UTF-8 with a byte-order mark, CR LF after every
// line. Reading accepts it with or without the mark and any line breaks.
QByteArray pdbfFileBytes(const QString& setsString);
QString setsStringFromPdbfBytes(const QByteArray& bytes);
// Writes the file through the safe save; false with the reason in errorText.
bool savePdbfFile(const QString& path, const QList<LocalPropertySet>& sets, QString& errorText);
// Reads the sets of a file; false with the reason in errorText (the caller's sets stay as they were).
bool loadPdbfFile(const QString& path, QList<LocalPropertySet>& sets, QString& errorText);

// The local sets of the property validation window: the sets in display order and the one shown in the
// editor. There is always at least one set and the current index is always valid, so no operation meets
// a missing set.
class LocalPropertySets {
public:
    LocalPropertySets() { sets_.append({kUnnamedSetName, {}}); }

    const QList<LocalPropertySet>& sets() const { return sets_; }
    int currentIndex() const { return current_; }
    const LocalPropertySet& current() const { return sets_.at(current_); }
    QStringList names() const;

    // Replaces every set by those of a sets string (LoadLocalSetsArrayFromStr); set 0 becomes current.
    void loadFromString(const QString& setsString);
    void replaceSets(QList<LocalPropertySet> sets);
    // Makes a set current; an index out of range becomes 0. Returns the index made current.
    int ApplyLocalSetsArrayToGUI(int LocalSetIndex);
    // Stores an editor text as the text of a set; false for an index out of range.
    bool SetValueToLocalSetArray(int LocalSetIndex, const QString& text);
    // Renames a set (a blank name becomes "Unnamed"); false for an index out of range.
    bool SetNameToLocalSetArray(int LocalSetIndex, const QString& NewName);
    // Appends an empty "Unnamed" set and makes it current; returns its index.
    int ADDNewLocalSetArray();
    // Removes the current set; the previous one becomes current (set 0 stays 0). Removing the only set
    // leaves one empty "Unnamed" set.
    void DeleteCurrentLocalSetArray();

private:
    QList<LocalPropertySet> sets_;
    int current_ = 0;
};

} // namespace gridora::product
