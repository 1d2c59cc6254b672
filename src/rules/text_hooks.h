#pragma once

#include <QString>

// String-library transforms used by the rule engine.
// TODO: call text::FIXRegister2, FIXRegister2UpFirst, FIXRegister2UpAll, rustotranslit, HTMLDecode3,
// JSONDecodeFUNction and the codec dispatcher once the string library provides them; until then these
// leave the text unchanged (base64Decode already decodes).
namespace gridora::rules::textops {

QString caseFix(const QString& text);
QString caseFixUpFirst(const QString& text);
QString caseFixUpAll(const QString& text);
QString transliterate(const QString& text);
QString htmlDecode(const QString& text);
QString jsonDecode(const QString& text);
// The codec "base64decode": the UTF-8 text of the decoded bytes; "" when the text does not decode.
QString base64Decode(const QString& text);
// The codec dispatcher: the text converted by the codec named `codec`.
QString encode(const QString& text, const QString& codec);

} // namespace gridora::rules::textops
