/*
 * Turns the CSV options into tag and text pairs for project files and back. Both directions spell
 * out the same tags, so a tag changed in one must be changed in the other. Flags and encodings are
 * checked before they are stored, and a rejected value leaves the option as it was.
 */
#include "app/csv_options.h"

namespace gridora::app {

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool readEncoding(const QString& value, int& encoding) {
    bool ok = false;
    const int code = value.trimmed().toInt(&ok);
    // Blanks around the number are allowed: " 2 " gives 2, while "4", "0" and an empty text are
    // refused.
    if (!ok || code < 1 || code > 3)
        return false;
    encoding = code;
    return true;
}

bool readFlag(const QString& value, bool& on) {
    const QString v = value.trimmed();
    if (v != u"0" && v != u"1")
        return false;
    on = v == u"1";
    return true;
}

} // namespace

int GETSaveEncodingType(const CsvOptions& options) {
    return options.save.encoding == 2 ? 2 : 3;
}

QList<QPair<QString, QString>> csvOptionsSettingsItems(const CsvOptions& o) {
    return {
        {QStringLiteral("F3_EDIT1"), o.load.separator},
        {QStringLiteral("F3_EDIT2"), o.load.container},
        {QStringLiteral("F3_EDIT3"), o.save.separator},
        {QStringLiteral("F3_EDIT4"), o.save.container},
        {QStringLiteral("F3_CB1"), flag(o.save.selectiveNoContainers)},
        {QStringLiteral("F3_CB2"), flag(o.save.writeBOM)},
        {QStringLiteral("F3_RB1"), QString::number(o.load.encoding)},
        {QStringLiteral("F3_RB4"), QString::number(o.save.encoding)},
    };
}

// Separators and quotes are stored untrimmed and unchecked, because a tab or a space can be a
// meaningful value. True means that the item was recognized and stored.
bool applyCsvOptionsSettingsItem(CsvOptions& o, const QString& tag, const QString& value) {
    if (tag == u"F3_EDIT1")
        o.load.separator = value;
    else if (tag == u"F3_EDIT2")
        o.load.container = value;
    else if (tag == u"F3_EDIT3")
        o.save.separator = value;
    else if (tag == u"F3_EDIT4")
        o.save.container = value;
    else if (tag == u"F3_CB1")
        return readFlag(value, o.save.selectiveNoContainers);
    else if (tag == u"F3_CB2")
        return readFlag(value, o.save.writeBOM);
    else if (tag == u"F3_RB1")
        return readEncoding(value, o.load.encoding);
    else if (tag == u"F3_RB4")
        return readEncoding(value, o.save.encoding);
    else
        return false;
    return true;
}

} // namespace gridora::app
