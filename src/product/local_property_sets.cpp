#include "product/local_property_sets.h"

#include "app/safe_save.h"
#include "app/system_error_text.h"
#include "text/string_core.h"

#include <QFile>

namespace gridora::product {

namespace {
const QString kNextItem = QStringLiteral("[NEXT_ITEM]");
const QString kNameMark = QStringLiteral("{NAME}");
} // namespace

QList<LocalPropertySet> LoadLocalSetsArrayFromStr(const QString& Str) {
    QList<LocalPropertySet> sets;
    qsizetype from = 0;
    while (from < Str.size()) {
        qsizetype end = Str.indexOf(kNextItem, from);
        const qsizetype next = end < 0 ? Str.size() : end + kNextItem.size();
        if (end < 0)
            end = Str.size();
        const QStringView item = QStringView(Str).mid(from, end - from);
        from = next;
        const qsizetype mark = item.indexOf(kNameMark);
        if (item.isEmpty() || mark < 0)
            continue;
        const QString name = text::ClearStringTails(item.left(mark)).toString();
        if (name.isEmpty())
            continue;
        sets.append({name, text::ClearStringTails(item.mid(mark + kNameMark.size())).toString()});
    }
    if (sets.isEmpty())
        sets.append({kUnnamedSetName, {}});
    return sets;
}

QString SaveLocalSetArrayToStr(const QList<LocalPropertySet>& sets) {
    QString out;
    bool first = true;
    for (const LocalPropertySet& set : sets) {
        const QString name = text::ClearStringTails(set.name);
        if (name.isEmpty())
            continue;
        if (!first)
            out += kNextItem;
        first = false;
        out += name + kNameMark + set.text;
    }
    return out;
}

QByteArray pdbfFileBytes(const QString& setsString) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : text::splitLines(setsString))
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString setsStringFromPdbfBytes(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return text::lineBreaksToCrLf(QString::fromUtf8(view));
}

bool savePdbfFile(const QString& path, const QList<LocalPropertySet>& sets, QString& errorText) {
    return app::saveFileSafely(path, pdbfFileBytes(SaveLocalSetArrayToStr(sets)), &errorText);
}

bool loadPdbfFile(const QString& path, QList<LocalPropertySet>& sets, QString& errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = app::fileErrorText(file, app::FileAccess::Reading);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errorText = app::fileErrorText(file, app::FileAccess::Reading);
        return false;
    }
    sets = LoadLocalSetsArrayFromStr(setsStringFromPdbfBytes(bytes));
    return true;
}

QStringList LocalPropertySets::names() const {
    QStringList out;
    for (const LocalPropertySet& set : sets_)
        out.append(set.name);
    return out;
}

void LocalPropertySets::loadFromString(const QString& setsString) {
    replaceSets(LoadLocalSetsArrayFromStr(setsString));
}

void LocalPropertySets::replaceSets(QList<LocalPropertySet> sets) {
    sets_ = std::move(sets);
    if (sets_.isEmpty())
        sets_.append({kUnnamedSetName, {}});
    current_ = 0;
}

int LocalPropertySets::ApplyLocalSetsArrayToGUI(int LocalSetIndex) {
    if (LocalSetIndex < 0 || LocalSetIndex >= sets_.size())
        LocalSetIndex = 0;
    current_ = LocalSetIndex;
    return current_;
}

bool LocalPropertySets::SetValueToLocalSetArray(int LocalSetIndex, const QString& text) {
    if (LocalSetIndex < 0 || LocalSetIndex >= sets_.size())
        return false;
    sets_[LocalSetIndex].text = text;
    return true;
}

bool LocalPropertySets::SetNameToLocalSetArray(int LocalSetIndex, const QString& NewName) {
    if (LocalSetIndex < 0 || LocalSetIndex >= sets_.size())
        return false;
    const QString name = text::ClearStringTails(NewName);
    sets_[LocalSetIndex].name = name.isEmpty() ? kUnnamedSetName : name;
    return true;
}

int LocalPropertySets::ADDNewLocalSetArray() {
    sets_.append({kUnnamedSetName, {}});
    current_ = int(sets_.size()) - 1;
    return current_;
}

void LocalPropertySets::DeleteCurrentLocalSetArray() {
    sets_.removeAt(current_);
    if (sets_.isEmpty()) {
        sets_.append({kUnnamedSetName, {}});
        current_ = 0;
    } else if (current_ > 0) {
        --current_;
    }
}

} // namespace gridora::product
