/*
 * Builds the items that tie a setting's getter and setter to its text form in a settings file.
 * Each factory wraps typed callbacks into the string-based write and read functions, and some add
 * a fits test that tells a damaged value from a good one. Reading and fitting are separate on
 * purpose: a bad number or choice is no failure of the read, so loading goes on, while fits lets
 * the caller count it as damage. The integer parser and the line splitter serve both the items and
 * the project loader.
 */
#include "project/setting_item.h"

#include <algorithm>

namespace gridora::project {

// The characters are checked by hand before toInt, so " 7", "7a" and digits of other scripts are
// refused. An empty string and a lone sign stop at the size check. The conversion then only has to
// catch overflow: 2147483648 gives no value.
std::optional<int> parseSettingInteger(const QString& value) {
    qsizetype i = 0;
    if (!value.isEmpty() && (value.front() == u'-' || value.front() == u'+'))
        i = 1;
    if (i == value.size())
        return std::nullopt;
    for (qsizetype k = i; k < value.size(); ++k) {
        if (value.at(k) < u'0' || value.at(k) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// Each break ends a line, and text after the last break forms one more. "a", CR LF, CR LF, "b"
// gives "a", an empty line and "b"; an empty value gives no lines.
QStringList splitSettingLines(const QString& value) {
    QStringList lines;
    const qsizetype n = value.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(value.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (c == u'\r' && i + 1 < n && value.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(value.mid(start));
    return lines;
}

namespace {
// Leaves fits and readWhole empty; the factories that need them set them on the returned item.
SettingItem makeItem(const QString& tag, SettingKind kind, bool guarded,
                     std::function<std::optional<QString>()> write,
                     std::function<bool(const QString&)> read) {
    SettingItem item;
    item.tag = tag;
    item.kind = kind;
    item.guarded = guarded;
    item.write = std::move(write);
    item.read = std::move(read);
    return item;
}
} // namespace

SettingItem SettingItem::text(const QString& tag, std::function<QString()> get,
                              std::function<void(const QString&)> set) {
    return makeItem(
        tag, SettingKind::Text, false, [get = std::move(get)]() -> std::optional<QString> { return get(); },
        [set = std::move(set)](const QString& v) {
            set(v);
            return true;
        });
}

SettingItem SettingItem::list(const QString& tag, std::function<QStringList()> get,
                              std::function<void(const QStringList&)> set) {
    return makeItem(
        tag, SettingKind::List, false,
        [get = std::move(get)]() -> std::optional<QString> {
            // A break after every line, the last included, keeps empty lines through a round trip:
            // a list of one empty line is written as CR LF and read back as one empty line, while
            // an empty list is written as an empty value.
            QString out;
            for (const QString& line : get())
                out += line + QStringLiteral("\r\n");
            return out;
        },
        [set = std::move(set)](const QString& v) {
            set(splitSettingLines(v));
            return true;
        });
}

SettingItem SettingItem::integer(const QString& tag, std::function<int()> get, std::function<void(int)> set,
                                 int min, int max, std::optional<int> fallback) {
    SettingItem item = makeItem(
        tag, SettingKind::Integer, true,
        [get = std::move(get)]() -> std::optional<QString> { return QString::number(get()); },
        [set = std::move(set), min, max, fallback](const QString& v) {
            // The fallback replaces only a value that is no integer, and it is clamped like any
            // other number. With limits 1 to 10, "15" sets 10; "abc" with fallback 5 sets 5. The
            // default limits 0 and 0 switch clamping off.
            std::optional<int> n = parseSettingInteger(v);
            if (!n)
                n = fallback;
            if (!n)
                return true; // a bad number is no failure: the setting keeps its value
            set(min < max ? std::clamp(*n, min, max) : *n);
            return true;
        });
    // Tests only that the value is an integer: a number outside the limits is clamped on reading
    // but is not counted as damage.
    item.fits = [](const QString& v) { return parseSettingInteger(v).has_value(); };
    return item;
}

SettingItem SettingItem::flag(const QString& tag, std::function<bool()> get, std::function<void(bool)> set) {
    SettingItem item = makeItem(
        tag, SettingKind::Flag, false,
        [get = std::move(get)]() -> std::optional<QString> {
            return get() ? QStringLiteral("1") : QStringLiteral("0");
        },
        [set = std::move(set)](const QString& v) {
            set(v == u"1");
            return true;
        });
    // Stricter than the read above: "true" clears the flag like "0" does, but is also reported as
    // not fitting.
    item.fits = [](const QString& v) { return v == u"1" || v == u"0"; };
    return item;
}

SettingItem SettingItem::choice(const QString& tag, int members, std::function<int()> get,
                                std::function<void(int)> set) {
    SettingItem item = makeItem(
        tag, SettingKind::Choice, false,
        [get = std::move(get), members]() -> std::optional<QString> {
            const int checked = get();
            // Returning no value keeps the item out of the file, so loading that file later leaves
            // the group as it is then.
            if (checked < 1 || checked > members)
                return std::nullopt;
            return QString::number(checked);
        },
        [set = std::move(set), members](const QString& v) {
            // Compares text and not numbers, so "02" or "+2" checks nothing even though both parse
            // as 2.
            for (int m = 1; m <= members; ++m) {
                if (v == QString::number(m)) {
                    set(m);
                    break;
                }
            }
            return true;
        });
    item.fits = [members](const QString& v) {
        const std::optional<int> m = parseSettingInteger(v);
        // The final comparison with the plain decimal form makes this accept exactly the values
        // that the loop above would set.
        return m && *m >= 1 && *m <= members && v == QString::number(*m);
    };
    return item;
}

SettingItem SettingItem::embedded(const QString& tag, std::function<QString()> get,
                                  std::function<bool(const QString&)> read, bool guarded) {
    // The reader's own result is passed on, so here a plain false, and not only an exception, ends
    // the reading of the file unless the item is guarded.
    return makeItem(
        tag, SettingKind::Embedded, guarded,
        [get = std::move(get)]() -> std::optional<QString> { return get(); }, std::move(read));
}

SettingItem SettingItem::wholeText(const QString& tag, std::function<std::optional<QString>()> get,
                                   std::function<bool(const QString& text)> readWhole, bool guarded) {
    // The read function stays empty, so callers must test readWhole before they call read.
    SettingItem item = makeItem(tag, SettingKind::Embedded, guarded, std::move(get), {});
    item.readWhole = std::move(readWhole);
    return item;
}

} // namespace gridora::project
