#pragma once

#include <QString>
#include <QStringView>

// "[GETHTML]:" begin "|||" end: the stretch of a text between two boundaries. A boundary may hold an
// occurrence count "[N]", gaps "{skip}", line breaks "{br}", alternatives "[ALTERNATE]" with their own
// counts "N[/ALTERNATECOUNT]", or, as the end boundary, "[AUTO]tag" (the closing tag that balances the
// element) or "[JSONAUTO]curly|square" (the bracket that closes the JSON object or array).
// Positions are 0-based; -1 means "not found".
namespace gridora::rules {

// The text between the two boundaries of a "[GETHTML]:" rule line, or "" when either is not found. Also the
// entry point of the web tools, which pass built-in lines such as "[GETHTML]:[0]<main>|||[0][AUTO]main".
QString GETMainContentForExtendedReplaceFunction(const QString& Str, const QString& SRStr);

// The text between the boundaries gran1 and gran2 (count blocks already cut out), or "".
QString GETMainContentForGETHTML(const QString& s, const QString& gran1, const QString& gran2, int number1,
                                 int number2);

// Finds the begin boundary and, after it, the end boundary. FirstGran and SecondGran get the texts found;
// BegP/Endp their positions (-1 when not found), BegL/Endl their lengths (0 when not found).
void GETBoundariesCOORDINATES(int begc, int endc, const QString& Beggran, const QString& endgran,
                              const QString& str, QString& FirstGran, QString& SecondGran, qsizetype& BegP,
                              qsizetype& BegL, qsizetype& Endp, qsizetype& Endl);

// The closing tag that balances the element opened before StartPos; EndGran is "[AUTO]" and the tag name,
// EndCi the number of balancing closing tags to pass over.
void GETTheSecondAUTOGran(const QString& Str, qsizetype StartPos, int EndCi, const QString& EndGran,
                          QString& SecondGran, qsizetype& EndP, qsizetype& EndL);

// The bracket that closes the JSON object ("[JSONAUTO]", "[JSONAUTO]curly" or "[JSONAUTO]}") or array
// ("[JSONAUTO]square" or "[JSONAUTO]]") opened before StartPos.
void GETTheSecondJSONAUTOGran(const QString& Str, qsizetype StartPos, int EndCi, const QString& EndGran,
                              QString& SecondGran, qsizetype& EndP, qsizetype& EndL);

} // namespace gridora::rules
