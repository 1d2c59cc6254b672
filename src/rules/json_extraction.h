#pragma once

#include <QString>

// "[JSON]" rules: mark parts of a JSON text (often embedded in a page) with a template in which "{res}"
// stands for the part's own text, leaving everything else as it is. Find part blocks: "{container}name
// {/container}" or "{path}step>step{/path}", and optionally "{start}text{/start}" and "{end}text{/end}"
// that limit the region searched. The template is the replace part, or "[MARKER]{res}[/MARKER]" when that
// holds no "{res}". Positions are 0-based.
namespace gridora::rules {

// Container form: every object or array element of the value of each key named like the container (letter
// case ignored) is wrapped in the template.
QString ParseJSON_V3(const QString& Str, const QString& FirstParam, const QString& SecondParam);

// Path form: the whole content of the first object or array reached by the path is wrapped once. A step is
// a key name, "{}" (an object met at this level) or "[]" (an array met at this level).
QString ParseJSON_V3_Path(const QString& Str, const QString& FirstParam, const QString& SecondParam);

// The text with every object or array element of the group that starts just before ElementGroupStartPos
// wrapped in ResTemplate; ElementGroupEndPos gets the position of the group's closing bracket in the new
// text.
QString PROceedJSONElementGroup(qsizetype ElementGroupStartPos, const QString& Str,
                                const QString& ResTemplate, qsizetype& ElementGroupEndPos);

// The text with the whole content of that group wrapped in ResTemplate once.
QString PROceedJSONElement(qsizetype ElementGroupStartPos, const QString& Str, const QString& ResTemplate,
                           qsizetype& ElementGroupEndPos);

} // namespace gridora::rules
