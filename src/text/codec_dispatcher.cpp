/*
 * Picks a text codec by its name and runs it on the given string. The name is normalised once,
 * then compared with fixed literals in turn, and the first match returns its codec's result. No
 * state is kept between calls, and a name that matches nothing gives the input back.
 */
#include "text/codec_dispatcher.h"

#include "text/base64_codec.h"
#include "text/html_entities.h"
#include "text/json_codecs.h"
#include "text/string_core.h"
#include "text/system_code_page.h"
#include "text/url_codecs.h"
#include "text/url_facilities.h"

namespace gridora::text {

QString PROCeedSREncodingFUNction(const QString& Str, QStringView secondparam) {
    // The literals below must stay lower case, since the name is lowered before comparing:
    // "Base64Encode" reaches the "base64encode" branch.
    const QString name = ClearStringTails(secondparam.toString().toLower());
    if (name == u"htmldecode")
        return HTMLDecode3(Str);
    if (name == u"urlencode_ansi")
        return QueryEncode(Str, false);
    if (name == u"urlencode_ansi+")
        return QueryEncode(Str, true);
    if (name == u"urlencode_utf8")
        return urlParameterEncode(Str);
    if (name == u"urlencode_utf8+")
        return URLEncodeWidePlus(Str);
    if (name == u"urldecode_1")
        return URLDecodeToPARSING(Str);
    if (name == u"urldecode_2") {
        const auto decoded = httpUrlDecode(Str);
        // A failed decode holds no value, so the input goes back; the code page reread applies to
        // a decoded result alone.
        return decoded ? rereadThroughSystemCodePage(*decoded) : Str;
    }
    if (name == u"urldecode_3")
        return percentDecodeUrl(Str);
    if (name == u"base64encode")
        return base64EncodeText(Str);
    if (name == u"base64decode")
        return base64DecodeText(Str);
    if (name == u"base64decode_utf8")
        return rereadThroughSystemCodePage(base64DecodeText(Str));
    if (name == u"jsondecode")
        return JSONDecodeFUNction(Str);
    if (name == u"jsonencode")
        return JSONEncodeFUNction(Str, false);
    if (name == u"jsonencode_escape_only")
        return JSONEncodeFUNction(Str, true);
    if (name == u"jsonencode_all")
        return JSONEncode2FUNction(Str);
    return Str;
}

} // namespace gridora::text
