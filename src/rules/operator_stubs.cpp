#include "rules/operator_hooks.h"

// Placeholders for operators whose modules have not landed yet: each leaves the text unchanged (or
// finds nothing). Remove a block when its module provides the operator.
namespace gridora::rules {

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
