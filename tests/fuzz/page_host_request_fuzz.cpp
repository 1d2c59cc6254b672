// The page host's request file: whatever the values hold (tag text of the file among them), the browser
// reads back every field as the program wrote it, through the file's UTF-8 bytes.
#include "fuzz_support.h"

#include "web/page_host_protocol.h"

using namespace gridora::web;

namespace {

// Bytes 1 and 2 of a value stand for the opening and closing halves of the file's tags, so that short
// inputs reach them.
QString valueOf(const QByteArray& bytes) {
    QString value = QString::fromUtf8(bytes);
    value.replace(QChar(1), QStringLiteral("[PAGEHOSTCEF3_"));
    value.replace(QChar(2), QStringLiteral("[/PAGEHOSTCEF3_"));
    return value;
}

int fuzzPageHostRequest(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    PageHostRequestFields fields;
    fields.resetPage = flags & 1;
    fields.deleteCookies = flags & 2;
    fields.forEditMode = flags & 4;
    // The edit mode's file has no STAYONTOP and HIDED lines: both read as off.
    fields.stayOnTop = !fields.forEditMode && (flags & 8);
    fields.hided = !fields.forEditMode && (flags & 16);
    fields.url = valueOf(in.until('\0'));
    fields.project = valueOf(in.until('\0'));
    fields.cookies = valueOf(in.until('\0'));
    fields.userAgent = valueOf(in.until('\0'));
    fields.proxy = valueOf(in.until('\0'));
    fields.cddata = valueOf(in.rest());

    const QString text = PageHostRequestText(fields);
    const PageHostRequestFields back = ParsePageHostRequest(QString::fromUtf8(text.toUtf8()));
    FUZZ_CHECK(back.url == fields.url);
    FUZZ_CHECK(back.project == fields.project);
    FUZZ_CHECK(back.cookies == fields.cookies);
    FUZZ_CHECK(back.userAgent == fields.userAgent);
    FUZZ_CHECK(back.proxy == fields.proxy);
    FUZZ_CHECK(back.cddata == fields.cddata);
    FUZZ_CHECK(back.resetPage == fields.resetPage);
    FUZZ_CHECK(back.deleteCookies == fields.deleteCookies);
    FUZZ_CHECK(back.forEditMode == fields.forEditMode);
    FUZZ_CHECK(back.stayOnTop == fields.stayOnTop);
    FUZZ_CHECK(back.hided == fields.hided);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(page_host_request, fuzzPageHostRequest)
