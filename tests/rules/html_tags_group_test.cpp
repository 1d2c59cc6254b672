/*
 * Checks finding a tag group from its opening text to its matching closing tag, then replacing it
 * or taking it out. Table cases go through one helper that calls the group function; the position
 * search is tested directly.
 */
#include "rules/html_tags_group.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct Case {
    const char16_t* find;
    const char16_t* replace;
    const char16_t* input;
    const char16_t* expected;
};

// Prints the rule and input on failure, since every case fails at the same line.
void expectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const QString find = QString::fromUtf16(c.find);
        const QString replace = QString::fromUtf16(c.replace);
        EXPECT_EQ(PROCeedHTMLTagsGroup(QString::fromUtf16(c.input), find, replace),
                  QString::fromUtf16(c.expected))
            << find.toStdString() << "|" << replace.toStdString() << " on "
            << QString::fromUtf16(c.input).toStdString();
    }
}

} // namespace

// Nested tags of the same name are counted, so the outer ul ends at its second closing tag.
// Without {ALL} only the first group changes. A find text lacking {AUTO} or the closing name, or a
// group that never closes, leaves the text as it is.
TEST(HtmlTagsGroup, ReplacesTheFirstOrEveryGroup) {
    expectCases({
        {u"<ul{AUTO}ul", u"X", u"a<ul><li>1</li><ul><li>2</li></ul></ul>b<ul></ul>", u"aXb<ul></ul>"},
        {u"<ul{AUTO}ul", u"X{ALL}", u"a<ul><li>1</li><ul><li>2</li></ul></ul>b<ul></ul>", u"aXbX"},
        {u"<ul{AUTO}ul", u"[{AUTO}]", u"a<ul>1</ul>b", u"a[<ul>1</ul>]b"},
        {u"<ul{AUTO}ul", u"{ALL}({AUTO}|{AUTO})", u"<ul>1</ul><ul>2</ul>",
         u"(<ul>1</ul>|<ul>1</ul>)(<ul>2</ul>|<ul>2</ul>)"},
        {u"<ul{AUTO} UL ", u"", u"a<ul>1</UL>b", u"ab"},
        {u"<ul{AUTO}ul", u"X", u"a<UL>1</UL>b", u"a<UL>1</UL>b"},
        {u"<ol{AUTO}ol", u"X", u"a<ul>1</ul>", u"a<ul>1</ul>"},
        {u"<ul{AUTO}", u"X", u"a<ul>1</ul>", u"a<ul>1</ul>"},
        {u"<ul", u"X", u"a<ul>1</ul>", u"a<ul>1</ul>"},
        {u"<ul{AUTO}ul", u"X", u"a<ul>never closed", u"a<ul>never closed"},
        {u"<ul{AUTO}ul", u"X{ALL}", u"<ul>1</ul>-<ul>open", u"X-<ul>open"},
    });
}

// The replacement itself holds a ul, so the search must resume after it; otherwise it would wrap
// its own output again.
TEST(HtmlTagsGroup, ReplacementIsNeverSearchedAgain) {
    expectCases({
        {u"<ul{AUTO}ul", u"<ul>{AUTO}</ul>{ALL}", u"<ul>1</ul><ul>2</ul>",
         u"<ul><ul>1</ul></ul><ul><ul>2</ul></ul>"},
    });
}

// A closing tag inside a comment doesn't end the group. An unclosed comment hides everything after
// it, so that group has no end and stays.
TEST(HtmlTagsGroup, CommentsInsideAGroupAreSkipped) {
    expectCases({
        {u"<div class=x{AUTO}div", u"X", u"<div class=x>a<!-- </div> -->b</div>c", u"Xc"},
        {u"<div class=x{AUTO}div", u"X", u"<div class=x>a<!-- </div> b</div>c",
         u"<div class=x>a<!-- </div> b</div>c"},
        {u"<div{AUTO}div", u"X", u"<div>a<!----></div>c", u"Xc"},
    });
}

// {GETMETHOD} returns only the filled templates, each trimmed and joined by CR LF. No group found
// gives an empty result, where replacing would keep the text.
TEST(HtmlTagsGroup, ExtractsGroupsOnePerLine) {
    expectCases({
        {u"<ul{AUTO}ul", u"[{AUTO}]{GETMETHOD}{ALL}", u"<ul>1</ul>-<ul>2</ul>",
         u"[<ul>1</ul>]\r\n[<ul>2</ul>]"},
        {u"<ul{AUTO}ul", u"[{AUTO}]{GETMETHOD}", u"<ul>1</ul>-<ul>2</ul>", u"[<ul>1</ul>]"},
        {u"<ul{AUTO}ul", u"  {AUTO}  {GETMETHOD}{ALL}", u"<ul>1</ul>-<ul>2</ul>",
         u"<ul>1</ul>\r\n<ul>2</ul>"},
        {u"<ol{AUTO}ol", u"X{GETMETHOD}", u"a<ul>1</ul>", u""},
        {u"<ul{AUTO}ul", u"{GETMETHOD}", u"<ul>1</ul>", u""},
        {u"<ul{AUTO}ul", u"{AUTO}{GETMETHOD}", u"<ul>never closed", u""},
    });
}

// Positions count from zero and the start is included: from 1 the match at 1 is found, from 2 the
// one at 3. An empty search text gives -1, unlike QString::indexOf.
TEST(HtmlTagsGroup, NextPosFindsAtOrAfterTheStart) {
    EXPECT_EQ(GETNextPos(u"ab", u"xabab", 0), 1);
    EXPECT_EQ(GETNextPos(u"ab", u"xabab", 1), 1);
    EXPECT_EQ(GETNextPos(u"ab", u"xabab", 2), 3);
    EXPECT_EQ(GETNextPos(u"ab", u"xabab", 4), -1);
    EXPECT_EQ(GETNextPos(u"", u"xabab", 0), -1);
}
