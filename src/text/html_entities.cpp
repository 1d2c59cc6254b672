/*
 * Turns HTML character references in a text into the characters they stand for. HTMLDecode3 walks
 * the text once from the first "&" and copies whatever it cannot decode. After "&#" it looks for a
 * near ";" and lets readReferenceNumber parse what lies between; otherwise it compares the text
 * after "&" with kEntities. Both paths leave the index on the last unit they consumed, so the
 * loop's own step goes on right after the reference.
 */
#include "text/html_entities.h"

#include <QStringView>

#include <optional>

namespace gridora::text {

namespace {

// Pairs the text expected after "&", including its ";" where one is required, with a single UTF-16
// unit. A character above U+FFFF does not fit in ch, so such an entry would need a wider type and
// a surrogate pair on output.
struct Entity {
    const char16_t* name;
    char16_t ch;
};

// Table order matters only for "nbsp;" before "nbsp".
constexpr Entity kEntities[] = {
    {u"lt;", u'<'},       {u"gt;", u'>'},       {u"quot;", u'"'},     {u"raquo;", 0x00BB},
    {u"laquo;", 0x00AB},  {u"mdash;", 0x2014},  {u"ndash;", 0x2013},  {u"prime;", u'\''},
    {u"Prime;", 0x2033},  {u"amp;", u'&'},      {u"rarr;", 0x2192},   {u"sup2;", 0x00B2},
    {u"times;", 0x00D7},  {u"divide;", 0x00F7}, {u"plusmn;", 0x00B1}, {u"deg;", 0x00B0},
    {u"trade;", 0x2122},  {u"reg;", 0x00AE},    {u"copy;", 0x00A9},   {u"euro;", 0x20AC},
    {u"pound;", 0x00A3},  {u"nbsp;", u' '},     {u"nbsp", u' '},      {u"Agrave;", 0x00C0},
    {u"Aacute;", 0x00C1}, {u"Acirc;", 0x00C2},  {u"Atilde;", 0x00C3}, {u"Auml;", 0x00C4},
    {u"Aring;", 0x00C5},  {u"AElig;", 0x00C6},  {u"Ccedil;", 0x00C7}, {u"Egrave;", 0x00C8},
    {u"Eacute;", 0x00C9}, {u"Ecirc;", 0x00CA},  {u"Euml;", 0x00CB},   {u"Igrave;", 0x00CC},
    {u"Iacute;", 0x00CD}, {u"Icirc;", 0x00CE},  {u"Iuml;", 0x00CF},   {u"ETH;", 0x00D0},
    {u"Ntilde;", 0x00D1}, {u"Ograve;", 0x00D2}, {u"Oacute;", 0x00D3}, {u"Ocirc;", 0x00D4},
    {u"Otilde;", 0x00D5}, {u"Ouml;", 0x00D6},   {u"Oslash;", 0x00D8}, {u"Ugrave;", 0x00D9},
    {u"Uacute;", 0x00DA}, {u"Ucirc;", 0x00DB},  {u"Uuml;", 0x00DC},   {u"Yacute;", 0x00DD},
    {u"THORN;", 0x00DE},  {u"szlig;", 0x00DF},  {u"agrave;", 0x00E0}, {u"aacute;", 0x00E1},
    {u"acirc;", 0x00E2},  {u"atilde;", 0x00E3}, {u"auml;", 0x00E4},   {u"aring;", 0x00E5},
    {u"aelig;", 0x00E6},  {u"ccedil;", 0x00E7}, {u"egrave;", 0x00E8}, {u"eacute;", 0x00E9},
    {u"ecirc;", 0x00EA},  {u"euml;", 0x00EB},   {u"igrave;", 0x00EC}, {u"iacute;", 0x00ED},
    {u"icirc;", 0x00EE},  {u"iuml;", 0x00EF},   {u"eth;", 0x00F0},    {u"ntilde;", 0x00F1},
    {u"ograve;", 0x00F2}, {u"oacute;", 0x00F3}, {u"ocirc;", 0x00F4},  {u"otilde;", 0x00F5},
    {u"ouml;", 0x00F6},   {u"oslash;", 0x00F8}, {u"ugrave;", 0x00F9}, {u"uacute;", 0x00FA},
    {u"ucirc;", 0x00FB},  {u"uuml;", 0x00FC},   {u"yacute;", 0x00FD}, {u"thorn;", 0x00FE},
    {u"yuml;", 0x00FF},   {u"fnof;", 0x0192},   {u"lsquo;", 0x2018},  {u"rsquo;", 0x2019},
    {u"ldquo;", 0x201C},  {u"rdquo;", 0x201D},  {u"alpha;", 0x03B1},  {u"beta;", 0x03B2},
    {u"psi;", 0x03C8},    {u"micro;", 0x00B5},  {u"infin;", 0x221E},  {u"Mu;", 0x039C},
    {u"bull;", 0x2022},   {u"middot;", 0x00B7}, {u"sup3;", 0x00B3},   {u"sect;", 0x00A7},
    {u"mu;", 0x03BC},     {u"acute;", 0x00B4},  {u"le;", 0x2266},     {u"ge;", 0x2267},
    {u"hellip;", 0x2026}, {u"thinsp;", u' '},   {u"uml;", 0x00A8},    {u"ordm;", 0x00BA},
};

// The forms of a numeric reference: [blanks] [+|-] (decimal | (x|X|$|0x) hexadecimal), nothing after.
std::optional<qint64> readReferenceNumber(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // A leading "0" counts as a prefix only with "x" or "X" after it: "0x41" gives 65 through base
    // 16, while "065" stays decimal and also gives 65.
    int base = 10;
    if (i < s.size() && (s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X') || s[i] == QLatin1Char('$'))) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // At least one digit must follow the sign and prefix. An empty text, "-" and "x" all end here,
    // so "&#;" and "&#x;" stay as written.
    if (i == s.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        int v = -1;
        if (u >= u'0' && u <= u'9')
            v = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            v = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            v = u - u'A' + 10;
        // One wrong unit refuses the whole number, so "4F" without a hexadecimal prefix and "65 "
        // with a blank at its end give nothing.
        if (v < 0)
            return std::nullopt;
        // There is no overflow check because the caller passes at most five characters: the
        // largest results are 99999 in decimal and 0xFFFF after "x". A caller with longer input
        // would have to add one.
        value = value * base + v;
    }
    return negative ? -value : value;
}

} // namespace

QString HTMLDecode3(const QString& Str) {
    const qsizetype n = Str.size();
    qsizetype amp = Str.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return Str;

    QString out;
    // Enough for the whole result, since a decoded reference is shorter than its source: "&lt;"
    // shrinks from four units to one.
    out.reserve(n);
    const QStringView s(Str);
    out.append(s.left(amp));
    for (qsizetype i = amp; i < n; ++i) {
        const QChar c = s[i];
        // An "&" in last place is plain text. Testing for it here is what allows s[i + 1] to be
        // read below.
        if (c != QLatin1Char('&') || i + 1 >= n) {
            out.append(c);
            continue;
        }
        if (s[i + 1] == QLatin1Char('#')) {
            qsizetype semi = -1;
            // The ";" may stand at i + 7 at the latest, which leaves five characters for the
            // number. "&#65536;" just fits; with a sixth digit the ";" is not found and the "&" is
            // copied as text.
            for (qsizetype k = i + 2; k <= i + 7 && k < n; ++k) {
                if (s[k] == QLatin1Char(';')) {
                    semi = k;
                    break;
                }
            }
            if (semi >= 0) {
                const auto number = readReferenceNumber(s.mid(i + 2, semi - i - 2));
                if (number && *number > 0 && *number <= 0x10FFFF) {
                    const char32_t cp = static_cast<char32_t>(*number);
                    // Needed because a QChar holds one UTF-16 unit: 65536 is written as 0xD800
                    // followed by 0xDC00.
                    if (cp > 0xFFFF) {
                        out.append(QChar(QChar::highSurrogate(cp)));
                        out.append(QChar(QChar::lowSurrogate(cp)));
                    } else {
                        out.append(QChar(char16_t(cp)));
                    }
                    i = semi;
                    continue;
                }
            }
            out.append(c);
            continue;
        }
        const QChar first = s[i + 1];
        bool matched = false;
        // The first match wins. If "nbsp" were tried before "nbsp;", the input "&nbsp;" would
        // leave a stray ";" behind. Letter case counts, so "&AMP;" matches nothing.
        for (const Entity& e : kEntities) {
            if (e.name[0] != first.unicode())
                continue;
            const QStringView name(e.name);
            if (s.mid(i + 1, name.size()) == name) {
                out.append(QChar(e.ch));
                // Skips the name but not the unit after it. With "&amp;lt;" the index moves from 0
                // to 4 and the loop continues at "l", so the result is "&lt;" and not "<".
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out.append(c);
    }
    return out;
}

} // namespace gridora::text
