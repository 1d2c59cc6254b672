#include "rules/operator_hooks.h"

// Placeholders for operators whose modules have not landed yet: each leaves the text unchanged (or
// finds nothing). Remove a block when its module provides the operator.
namespace gridora::rules {

// --- COPY macro ---
QString COPY_MACRO(const QString& Str) {
    return Str;
}

// --- word mode, avoid-regex mode, random words, ifhas ---
QString WordModeReplace(const QString& Str, const QString&, const QString&) {
    return Str;
}
QString AvoidRe_ModeReplace(const QString& Str, const QString&) {
    return Str;
}
QString ElevateRandomWordsMACRO(const QString& Line) {
    return Line;
}
QString IfHasProceed(const QString& Line, const QString&) {
    return Line;
}

// --- list operators ---
QString DOFilterStrings(const QString& Str, const QString&, bool) {
    return Str;
}
QString PasteSectorNameToEntries(const QString&, const QString& Str) {
    return Str;
}
QString PurgeString(const QString& Str, const QString&) {
    return Str;
}
QString PROceedElements(const QString& Str, const QString&) {
    return Str;
}
QString DeleteStringDuplicates(const QString& Str) {
    return Str;
}
QString DeleteEmptyStrings(const QString& Str) {
    return Str;
}
QString InjectCSVDataToPROcessingSource(const QString& Str, const QString&, const QString&) {
    return Str;
}
QString MakePlainText(const QString& Str) {
    return Str;
}

// --- main-content extraction and AUTO tag groups ---
QString GETMainContentForExtendedReplaceFunction(const QString&, const QString& Str) {
    return Str;
}
QString PROCeedHTMLTagsGroup(const QString& Str, const QString&, const QString&) {
    return Str;
}

// --- JSON extraction ---
QString ParseJSON_V3(const QString& Str, const QString&, const QString&) {
    return Str;
}
QString ParseJSON_V3_Path(const QString& Str, const QString&, const QString&) {
    return Str;
}

// --- element arrays ---
ElementsArrayDATA CreateElementsArrayDATAStrForReplFUNction(const QString&, const QString&) {
    return {};
}
QString PasteElementsArrayDATAStrForReplFUNction(const QString& Str, const QString&, const ElementsArrayDATA&,
                                                 int) {
    return Str;
}

} // namespace gridora::rules
