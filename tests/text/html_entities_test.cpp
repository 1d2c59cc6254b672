/*
 * Checks the HTML entity decoder: named entities, numeric ones in several notations, and input
 * that has to pass through unchanged. HTMLDecode3 goes over the text once and copies whatever it
 * does not recognise, so a failed entity shows up as its own source text. The tests rely on that
 * to tell a missing name from a decoded one.
 */
#include "text/html_entities.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// Decoded output is not read again: "&amp;lt;" gives "&lt;", not "<". Names are case-sensitive,
// and of those tried here only nbsp works without its semicolon. A number may be decimal or start
// with "x", "X", "0x" or "$". Its length matters, not just its value: "&#0000065;" stays although
// it means 65. Zero and negative numbers stay too.
TEST(HtmlEntities, DecodesInOnePass) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"", u""},
        {u"no entities", u"no entities"},
        {u"ends with &", u"ends with &"},
        {u"&amp;lt;", u"&lt;"},
        {u"&nbsp;x", u" x"},
        {u"&nbspx", u" x"},
        {u"&NBSP;", u"&NBSP;"},
        {u"&Amp;", u"&Amp;"},
        {u"&eth;", u"ð"},
        {u"&ETH;", u"Ð"},
        {u"&eth;ab", u"ðab"},
        {u"&mu;&Mu;&micro;", u"\u03BC\u039C\u00B5"},
        {u"&le;&ge;&prime;&Prime;&thinsp;", u"≦≧'″ "},
        {u"&laquo;Цена&raquo; &mdash; 5&euro;", u"«Цена» — 5€"},
        {u"&lt;b&gt; &quot;x&quot;", u"<b> \"x\""},
        {u"&unknown; &", u"&unknown; &"},
        {u"&lt", u"&lt"},
        {u"&&amp;", u"&&"},
        {u"&#65;&#x41;&#X41;&#0x41;&#$41;", u"AAAAA"},
        {u"&#+65;", u"A"},
        {u"&#128512;", u"&#128512;"},
        {u"&#;", u"&#;"},
        {u"&#12a;", u"&#12a;"},
        {u"&#65", u"&#65"},
        {u"&#0000065;", u"&#0000065;"},
        {u"&#0;", u"&#0;"},
        {u"&#-65;", u"&#-65;"},
        {u"&#xZZ;", u"&#xZZ;"},
        {u"&#1025;лка", u"Ёлка"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLDecode3(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// 65601 is 0x10041, which is stored as the units D800 and DC41. Five characters between "#" and
// ";" still decode, so 99999 is the largest decimal number that does; "x1F600" has six and is left
// alone.
TEST(HtmlEntities, NumbersAboveTheBasicPlaneBecomeSurrogatePairs) {
    EXPECT_EQ(HTMLDecode3(QStringLiteral("&#65601;")), QString::fromUcs4(U"\U00010041"));
    EXPECT_EQ(HTMLDecode3(QStringLiteral("&#99999;")), QString::fromUcs4(U"\U0001869F"));
    EXPECT_EQ(HTMLDecode3(QStringLiteral("&#x1F600;")), QStringLiteral("&#x1F600;")); // beyond the window
}

TEST(HtmlEntities, TableHasAllItsNames) {
    const char16_t* names[] = {
        u"lt;",     u"gt;",     u"quot;",   u"raquo;",  u"laquo;",  u"mdash;",  u"ndash;",  u"prime;",
        u"Prime;",  u"amp;",    u"rarr;",   u"sup2;",   u"times;",  u"divide;", u"plusmn;", u"deg;",
        u"trade;",  u"reg;",    u"copy;",   u"euro;",   u"pound;",  u"nbsp;",   u"nbsp",    u"Agrave;",
        u"Aacute;", u"Acirc;",  u"Atilde;", u"Auml;",   u"Aring;",  u"AElig;",  u"Ccedil;", u"Egrave;",
        u"Eacute;", u"Ecirc;",  u"Euml;",   u"Igrave;", u"Iacute;", u"Icirc;",  u"Iuml;",   u"ETH;",
        u"Ntilde;", u"Ograve;", u"Oacute;", u"Ocirc;",  u"Otilde;", u"Ouml;",   u"Oslash;", u"Ugrave;",
        u"Uacute;", u"Ucirc;",  u"Uuml;",   u"Yacute;", u"THORN;",  u"szlig;",  u"agrave;", u"aacute;",
        u"acirc;",  u"atilde;", u"auml;",   u"aring;",  u"aelig;",  u"ccedil;", u"egrave;", u"eacute;",
        u"ecirc;",  u"euml;",   u"igrave;", u"iacute;", u"icirc;",  u"iuml;",   u"eth;",    u"ntilde;",
        u"ograve;", u"oacute;", u"ocirc;",  u"otilde;", u"ouml;",   u"oslash;", u"ugrave;", u"uacute;",
        u"ucirc;",  u"uuml;",   u"yacute;", u"thorn;",  u"yuml;",   u"fnof;",   u"lsquo;",  u"rsquo;",
        u"ldquo;",  u"rdquo;",  u"alpha;",  u"beta;",   u"psi;",    u"micro;",  u"infin;",  u"Mu;",
        u"bull;",   u"middot;", u"sup3;",   u"sect;",   u"mu;",     u"acute;",  u"le;",     u"ge;",
        u"hellip;", u"thinsp;", u"uml;",    u"ordm;"};
    // Guards this list against losing a name by accident; "nbsp" with and without its semicolon
    // counts as two entries.
    EXPECT_EQ(std::size(names), 108u);
    for (const char16_t* name : names) {
        const QString decoded = HTMLDecode3(QStringLiteral("&") + QString::fromUtf16(name));
        // An unknown name would come back with its "&" and be longer than one unit. The size does
        // not show whether the character is the right one, so a few are compared by value below.
        EXPECT_EQ(decoded.size(), 1) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_EQ(HTMLDecode3(QStringLiteral("&Oslash;&yuml;&infin;&rarr;")), QStringLiteral("Øÿ∞→"));
}
