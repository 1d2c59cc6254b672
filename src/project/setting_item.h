#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gridora::project {

enum class SettingKind { Text, List, Integer, Flag, Choice, Embedded };

// One item of a settings file, bound to the setting it carries. `write` gives the value as it is
// written (none: no item, as for a group with nothing checked); `read` applies a found value and returns
// false when applying failed. A guarded item's failure is ignored; any other failure ends the reading.
struct SettingItem {
    QString tag;
    SettingKind kind = SettingKind::Text;
    bool guarded = false;
    std::function<std::optional<QString>()> write;
    std::function<bool(const QString& value)> read;
    // For the few items whose reading looks at other tags too or acts when the tag is absent: gets the
    // whole text instead and runs at the item's place in the read order whether the tag is found or not.
    std::function<bool(const QString& text)> readWhole;
    // Whether a value found in a file is one this item takes as written (a number for an integer, "0" or
    // "1" for a flag, a member's place for a choice); a value that does not fit leaves the setting as the
    // kind says and counts as a damaged item. None: every value fits.
    std::function<bool(const QString& value)> fits;

    // A text taken and applied unchanged.
    static SettingItem text(const QString& tag, std::function<QString()> get,
                            std::function<void(const QString&)> set);
    // Lines: each written followed by CR LF; read back from the value's lines.
    static SettingItem list(const QString& tag, std::function<QStringList()> get,
                            std::function<void(const QStringList&)> set);
    // A decimal integer, guarded: a value that is not one leaves the setting unchanged, or sets
    // `fallback` when there is one. With min < max a number outside the range takes the nearer limit.
    static SettingItem integer(const QString& tag, std::function<int()> get, std::function<void(int)> set,
                               int min = 0, int max = 0, std::optional<int> fallback = std::nullopt);
    // "1" or "0"; exactly "1" sets the state, any other value clears it.
    static SettingItem flag(const QString& tag, std::function<bool()> get, std::function<void(bool)> set);
    // A group of `members`: the 1-based place of the checked one (get gives 0 when none is checked, and
    // then no item is written). Only "1" to "<members>" checks a member; anything else leaves the group.
    static SettingItem choice(const QString& tag, int members, std::function<int()> get,
                              std::function<void(int)> set);
    // Another module's serialised string, handed to its reader unchanged.
    static SettingItem embedded(const QString& tag, std::function<QString()> get,
                                std::function<bool(const QString&)> read, bool guarded = false);
    // Written like `embedded`; read through the whole text (see readWhole).
    static SettingItem wholeText(const QString& tag, std::function<std::optional<QString>()> get,
                                 std::function<bool(const QString& text)> readWhole, bool guarded = false);
};

// A decimal integer: optional "-" or "+", then digits only, within the 32-bit range.
std::optional<int> parseSettingInteger(const QString& value);
// The lines of a list value (CR LF, lone CR or lone LF); a final line break adds no empty line.
QStringList splitSettingLines(const QString& value);

} // namespace gridora::project
