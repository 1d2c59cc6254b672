#include "rules/element_arrays.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

constexpr const char16_t* kRows = u"[ELEMENTGRAN]<tr>(*)</tr>[/ELEMENTGRAN][KEYGRAN]<td>(*)</td>[/KEYGRAN]";

QString create(const char16_t* text) {
    return S(u"[CREATEARRAY]") + S(kRows) + S(text);
}

QString paste(const char16_t* extra = u"") {
    return S(u"[PASTEARRAYMATCHINGKEYS]") + S(kRows) + S(extra);
}

} // namespace

TEST(ElementArrays, CreateCollectsElementsWithTheirKeys) {
    const ElementsArrayDATA array = CreateElementsArrayDATAStrForReplFUNction(
        S(u"<tr><td>A</td>1</tr><tr><td>B</td>2</tr>"), create(u""));
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].text, S(u"<tr><td>A</td>1</tr>"));
    EXPECT_EQ(array[0].key, S(u"A"));
    EXPECT_EQ(array[1].text, S(u"<tr><td>B</td>2</tr>"));
    EXPECT_EQ(array[1].key, S(u"B"));
    EXPECT_EQ(elementsArrayDATAToText(array),
              S(u"[ARRAYDATAELEMENT][ELEMENTTEXT]<tr><td>A</td>1</tr>[/ELEMENTTEXT][KEYVALUE]A[/KEYVALUE]"
                u"[/ARRAYDATAELEMENT][ARRAYDATAELEMENT][ELEMENTTEXT]<tr><td>B</td>2</tr>[/ELEMENTTEXT]"
                u"[KEYVALUE]B[/KEYVALUE][/ARRAYDATAELEMENT]"));
}

TEST(ElementArrays, CreateEdgeCases) {
    struct Case {
        const char16_t* text;
        const char16_t* rule;
        QList<std::pair<const char16_t*, const char16_t*>> expected;
    } cases[] = {
        // Keys as found, untrimmed; an element without a key block keeps an empty key.
        {u"<tr><td> a </td></tr><tr>x</tr>",
         kRows,
         {{u"<tr><td> a </td></tr>", u" a "}, {u"<tr>x</tr>", u""}}},
        // An element start without an end after it yields nothing; an end before any start is ignored.
        {u"</tr><tr><td>A</td>", kRows, {}},
        {u"<tr>1</tr><tr>2", kRows, {{u"<tr>1</tr>", u""}}},
        {u"<tr>1</tr>", u"[ELEMENTGRAN]<tr>[/ELEMENTGRAN]", {}},
        {u"<tr>1</tr>", u"[ELEMENTGRAN](*)</tr>[/ELEMENTGRAN]", {}},
        {u"<tr>1</tr>", u"", {}},
        // Line breaks and "|" in the markers.
        {u"a\r\nx|1|\r\nb",
         u"[ELEMENTGRAN]{br}(*){BR}[/ELEMENTGRAN][KEYGRAN]{sep}(*){sep}[/KEYGRAN]",
         {{u"\r\nx|1|\r\n", u"1"}}},
        // The same text as start and end: the end is searched after the start.
        {u"|a||b|", u"[ELEMENTGRAN]{sep}(*){sep}[/ELEMENTGRAN]", {{u"|a|", u""}, {u"|b|", u""}}},
        // Elements whose text holds the markers of the text form are kept whole.
        {u"<tr><td>k</td>[/ELEMENTTEXT][KEYVALUE]x</tr>",
         kRows,
         {{u"<tr><td>k</td>[/ELEMENTTEXT][KEYVALUE]x</tr>", u"k"}}},
    };
    for (const Case& c : cases) {
        const ElementsArrayDATA array = CreateElementsArrayDATAStrForReplFUNction(S(c.text), S(c.rule));
        ASSERT_EQ(array.size(), c.expected.size()) << S(c.text).toStdString();
        for (qsizetype i = 0; i < array.size(); ++i) {
            EXPECT_EQ(array[i].text, S(c.expected[i].first));
            EXPECT_EQ(array[i].key, S(c.expected[i].second));
        }
    }
}

TEST(ElementArrays, PasteByMatchingKeys) {
    const ElementsArrayDATA stored = CreateElementsArrayDATAStrForReplFUNction(
        S(u"<tr><td>A</td>1</tr><tr><td>B</td>2</tr>"), create(u""));
    const ElementsArrayDATA twice = CreateElementsArrayDATAStrForReplFUNction(
        S(u"<tr><td>K</td>1</tr><tr><td>k </td>2</tr>"), create(u""));
    const ElementsArrayDATA spaced = CreateElementsArrayDATAStrForReplFUNction(
        S(u"<tr><td>A</td> 1 \r\n 2 </tr>\r\n"),
        S(u"[ELEMENTGRAN]<tr>(*)</tr>{br}[/ELEMENTGRAN][KEYGRAN]<td>(*)</td>[/KEYGRAN]"));
    struct Case {
        const ElementsArrayDATA* array;
        QString rule;
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {&stored, paste(), u"<tr><td>b</td>x</tr>", u"<tr><td>B</td>2</tr> <tr><td>b</td>x</tr>"},
        {&stored, paste(u"[TEMPLATE]{ELEMENT}{br}{TEXTTOPASTE}[/TEMPLATE]"), u"<tr><td>b</td>x</tr>",
         u"<tr><td>b</td>x</tr>\r\n<tr><td>B</td>2</tr>"},
        {&stored, paste(u"[TEMPLATE]{ELEMENT}[/TEMPLATE]"), u"<tr><td>b</td>x</tr>",
         u"<tr><td>B</td>2</tr> <tr><td>b</td>x</tr>"},
        {&stored, paste(), u"<tr><td> a </td>x</tr>-<tr><td>c</td>y</tr>-<tr><td>B</td>z</tr>",
         u"<tr><td>A</td>1</tr> <tr><td> a </td>x</tr>-<tr><td>c</td>y</tr>-<tr><td>B</td>2</tr> "
         u"<tr><td>B</td>z</tr>"},
        // An element with an empty key is never replaced; an unclosed element is no element.
        {&stored, paste(), u"<tr>x</tr><tr><td></td>y</tr><tr><td>a</td>",
         u"<tr>x</tr><tr><td></td>y</tr><tr><td>a</td>"},
        // Two stored elements with the same key both apply, in array order.
        {&twice, paste(), u"<tr><td>K</td>e</tr>",
         u"<tr><td>k </td>2</tr> <tr><td>K</td>1</tr> <tr><td>K</td>e</tr>"},
        // Stored texts are trimmed line by line.
        {&spaced, paste(u"[TEMPLATE]({TEXTTOPASTE})[/TEMPLATE]"), u"<tr><td>a</td></tr>",
         u"(<tr><td>A</td> 1\r\n2 </tr>)"},
        // The inserted text is never searched again.
        {&stored, paste(u"[TEMPLATE]{TEXTTOPASTE}{ELEMENT}[/TEMPLATE]"), u"<tr><td>a</td></tr>",
         u"<tr><td>A</td>1</tr><tr><td>a</td></tr>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasteElementsArrayDATAStrForReplFUNction(S(c.text), c.rule, *c.array, 1), S(c.expected))
            << c.rule.toStdString() << " on " << S(c.text).toStdString();
}

TEST(ElementArrays, PasteWithoutArrayOrParametersChangesNothing) {
    const ElementsArrayDATA stored{{S(u"<tr><td>A</td>1</tr>"), S(u"A")}, {S(u"  "), S(u"A")}};
    const QString text = S(u"<tr><td>a</td>x</tr>");
    EXPECT_EQ(PasteElementsArrayDATAStrForReplFUNction(text, paste(), {}, 1), text);
    EXPECT_EQ(PasteElementsArrayDATAStrForReplFUNction(text, S(u"[PASTEARRAYMATCHINGKEYS]"), stored, 1),
              text);
    EXPECT_EQ(
        PasteElementsArrayDATAStrForReplFUNction(text, S(u"[ELEMENTGRAN]<tr>(*)[/ELEMENTGRAN]"), stored, 1),
        text);
    // Blank stored texts are dropped, so only the first element applies.
    EXPECT_EQ(PasteElementsArrayDATAStrForReplFUNction(text, paste(), stored, 1),
              S(u"<tr><td>A</td>1</tr> <tr><td>a</td>x</tr>"));
}

TEST(ElementArrays, StoredTextsHoldingMarkersStayWhole) {
    // Element texts may hold the array's own markers or the template's: they are pasted as they are.
    const ElementsArrayDATA stored{
        {S(u"<tr><td>A</td>[/ELEMENTTEXT][/ARRAYDATAELEMENT]{ELEMENT}</tr>"), S(u"A")},
    };
    EXPECT_EQ(PasteElementsArrayDATAStrForReplFUNction(S(u"<tr><td>a</td></tr>"), paste(), stored, 1),
              S(u"<tr><td>A</td>[/ELEMENTTEXT][/ARRAYDATAELEMENT]{ELEMENT}</tr> <tr><td>a</td></tr>"));
}
