#pragma once

#include <QList>
#include <QString>

// Operators that the driver dispatches to and that live in their own modules. Until a module lands,
// operator_stubs.cpp gives each a definition that leaves the text as it is; a module that provides
// the real operator removes its block there.
namespace gridora::rules {

// COPY macro.
QString COPY_MACRO(const QString& Str);

// Word mode, avoid-regex mode, random words, ifhas.
QString WordModeReplace(const QString& Str, const QString& HeaderLine, const QString& Lines);
QString AvoidRe_ModeReplace(const QString& Str, const QString& Lines);
QString ElevateRandomWordsMACRO(const QString& Line);
QString IfHasProceed(const QString& Line, const QString& Str);

// List operators.
QString DOFilterStrings(const QString& Str, const QString& Keys, bool ClearMode);
QString PasteSectorNameToEntries(const QString& Rule, const QString& Str);
QString PurgeString(const QString& Str, const QString& Mode);
QString PROceedElements(const QString& Str, const QString& Rule);
QString DeleteStringDuplicates(const QString& Str);
QString DeleteEmptyStrings(const QString& Str);
QString InjectCSVDataToPROcessingSource(const QString& Str, const QString& Rule, const QString& Replace);
QString MakePlainText(const QString& Str);

// Main-content extraction and AUTO tag groups.
QString GETMainContentForExtendedReplaceFunction(const QString& Rule, const QString& Str);
QString PROCeedHTMLTagsGroup(const QString& Str, const QString& Rule, const QString& Replace);

// JSON extraction.
QString ParseJSON_V3(const QString& Str, const QString& Rule, const QString& Replace);
QString ParseJSON_V3_Path(const QString& Str, const QString& Rule, const QString& Replace);

// Element arrays: the array built by "[CREATEARRAY]" for a later "[PASTEARRAYMATCHINGKEYS]" of the call.
struct ElementArrayEntry {
    QString text;
    QString key;
};
using ElementsArrayDATA = QList<ElementArrayEntry>;
ElementsArrayDATA CreateElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& Rule);
QString PasteElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& Rule,
                                                 const ElementsArrayDATA& Elements, int Mode);

// Boundary matcher with skip and get; the outputs get the rule's skip-value list and its get value.
QString StringReplaceWithSkipGET(const QString& str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, bool once, bool GreedyMode, QString& PrevSkipVALUEOut,
                                 QString& PrevGETVALUEOut);
QString StringReplaceWithSkipGETRevMode(const QString& str, const QString& firstparam,
                                        const QString& secondparam, bool ignorecase, bool once,
                                        bool GreedyMode, QString& PrevSkipVALUEOut, QString& PrevGETVALUEOut);

// Replacement scopes: the next segment at or after StartFrom (positions from 0); true when found, and
// then the outputs hold its start and length.
bool GETReplaceInTagCoords(const QString& Str, const QString& TagToReplaceIn, qsizetype StartFrom,
                           qsizetype& ReplaceInCurrentPos, qsizetype& ReplaceInLength,
                           bool ReplaceInPlusMode);
bool GETAvoidHTMLSegmentCoords(const QString& Str, qsizetype StartFrom, qsizetype& ReplaceInCurrentPos,
                               qsizetype& ReplaceInLength);
bool GETSegmentReplaceCoords(const QString& Str, const QString& SegmentStart, const QString& SegmentEnd,
                             qsizetype StartFrom, qsizetype& ReplaceInCurrentPos, qsizetype& ReplaceInLength);

} // namespace gridora::rules
