// The HTML, JSON and URL codecs: every decoder gives back what its encoder was given, and the decoders
// take any text.
#include "fuzz_support.h"

#include "text/codec_dispatcher.h"
#include "text/html_entities.h"
#include "text/json_codecs.h"
#include "text/system_code_page.h"
#include "text/url_codecs.h"

using namespace gridora::text;

namespace {

int fuzzCodecs(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int which = in.choice(4);
    const QString text = QString::fromUtf8(in.rest());
    switch (which) {
    case 0: { // HTML: any text decodes; a text without "&" is left alone
        const QString decoded = HTMLDecode3(text);
        if (!text.contains(u'&'))
            FUZZ_CHECK(decoded == text);
        break;
    }
    case 1: // JSON: every unit escaped comes back
        FUZZ_CHECK(JSONDecodeX(JSONEncode2FUNction(text)) == text);
        JSONDecodeFUNction(text);
        break;
    case 2: { // URL: percent encoding comes back through both UTF-8 decoders
        // The encoders pass a code already in the text ("%41") through as it is, and urldecode_2 reads "+"
        // as a space and mends text that was UTF-8 read as ANSI: the round trip holds for other texts.
        if (!text.contains(u'%')) {
            const QString encoded = PROCeedSREncodingFUNction(text, u"urlencode_utf8");
            FUZZ_CHECK(PROCeedSREncodingFUNction(encoded, u"urldecode_3") == text);
            if (!text.contains(u'+') && rereadThroughSystemCodePage(text) == text)
                FUZZ_CHECK(PROCeedSREncodingFUNction(PROCeedSREncodingFUNction(text, u"urlencode_utf8+"),
                                                     u"urldecode_2") == text);
        }
        URLDecodeToPARSING(text);
        PROCeedSREncodingFUNction(text, u"urldecode_2");
        PROCeedSREncodingFUNction(text, u"urldecode_3");
        break;
    }
    case 3: { // Base64
        const QString encoded = PROCeedSREncodingFUNction(text, u"base64encode");
        FUZZ_CHECK(PROCeedSREncodingFUNction(encoded, u"base64decode") == text);
        PROCeedSREncodingFUNction(text, u"base64decode");
        break;
    }
    }
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(codecs, fuzzCodecs)
