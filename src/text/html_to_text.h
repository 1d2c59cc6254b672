#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// Plain text from an HTML fragment: script and style blocks dropped, entities decoded, every tag removed
// except the tags named in disallwdtags (one name per line, used when f39chbx1), which keep everything but
// their "style" and "class" attributes. Closing paragraph tags, line-break tags, "div" and "li" tags become
// line breaks. f39chbx2 joins the lines of the source first; f39chbx3 trims every line; f39chbx4 drops
// blank lines. One final CR LF is removed.
QString smartdelhtmltags(const QString& str, QStringView disallwdtags, bool f39chbx1, bool f39chbx2,
                         bool f39chbx3, bool f39chbx4);

// The text without its "<script" ... "</script>" blocks (letter case ignored); a block without its closing
// tag, or with another "<script" inside that is not preceded by a double quote, stays.
QString delscripts(const QString& str);

// The text without its "<style" ... "</style>" blocks; a block with another "<style" inside, without a
// closing tag, or longer than 307001 characters stays.
QString delstyle(const QString& str);

// Deletes the tags named in rplc, a tag name optionally followed by attribute filters:
// "div(class=main|id=top)". A tag whose attribute contains a filter's value stays; a filter value with "/"
// keeps the whole element up to the first closing tag of the name.
QString delrandomtag_new(const QString& str, QStringView rplc);

} // namespace gridora::text
