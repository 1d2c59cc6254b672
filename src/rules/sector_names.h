#pragma once

#include <QString>

namespace gridora::rules {

// For a rule "begin[SECTORNAME]end[INSERTTO]place[INSERTTEMPLATE]template" (DATAStr): the text between
// a begin and an end boundary names the current section, and the template, with "{SECTORNAME}" as the
// name, is put in front of every later insertion place until the next begin boundary. The three
// searches ignore case; the text is unchanged when a boundary or the place is empty.
QString PasteSectorNameToEntries(const QString& DATAStr, const QString& Str);

} // namespace gridora::rules
