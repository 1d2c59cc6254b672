/*
 * Checks the outline that is built from the brackets and keys of a JSON text, including text that
 * is broken or surrounded by other content. The small cases draw the tree as indented lines, so
 * that captions, nesting and selected ranges are compared in one string. The other tests look at
 * node numbers, parent and row links, ranges cut to a shorter text, and a text of ten million
 * characters.
 */
#include "tools/json_outline.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace gridora::tools;

namespace {

// The tree as indented captions, each followed by the text its range selects.
QString drawn(const JsonOutline& outline, const QString& text) {
    QStringList lines;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(int, int)> draw = [&](int node, int depth) {
        for (int child : outline.childrenOf(node)) {
            const JsonOutlineNode& n = outline.nodes[child];
            const TextSelection range = outlineNodeSelection(n, text.size());
            // A node with a key selects the key without its quotes, and one without a key selects
            // its opening bracket: {"a": []} draws "{ ... } @{" and, indented below it, "[ a ]
            // @a".
            lines << QString(depth * 2, u' ') + n.caption() + QStringLiteral(" @") +
                         text.mid(range.start, range.length);
            draw(child, depth + 1);
        }
    };
    // Node -1 stands above the tree, and its children are the top-level nodes.
    draw(-1, 0);
    return lines.join(u'\n');
}

QString outlined(const QString& text) {
    return drawn(buildJsonOutline(text), text);
}

TEST(JsonOutline, ObjectsArraysAndKeys) {
    struct Case {
        const char* name;
        QString text;
        QString tree;
    };
    // Raw literals hand the backslashes to the parser as they stand. The case with line breaks is
    // an ordinary literal, since it needs a real tab, line break and no-break space. In
    // "{}]]}{[]}" the three surplus closers are passed over, so the next "{" is again a top-level
    // node.
    const Case cases[] = {
        {"nested objects", R"({"a": {"b": [1, 2]}, "c": "x"})", "{ ... } @{\n  { a } @a\n    [ b ] @b"},
        {"array of objects", R"([{"x": 1}, {"y": 2}])", "[ ... ] @[\n  { ... } @{\n  { ... } @{"},
        {"blanks around a key are shown trimmed but selected", R"({" name ": {}})",
         "{ ... } @{\n  { name } @ name "},
        {"apostrophes quote as well", R"({'k':[ ]})", "{ ... } @{\n  [ k ] @k"},
        {"blanks and line breaks before the colon and the value", "{\"k\"\r\n :\t\u00a0[1]}",
         "{ ... } @{\n  [ k ] @k"},
        {"brackets inside strings count for nothing", R"({"a": "}]{[", "b": {}})", "{ ... } @{\n  { b } @b"},
        {"an escaped quote does not end a string", R"({"a\"{": "x\"[", "b": []})", "{ ... } @{\n  [ b ] @b"},
        {"an escaped backslash ends it", R"({"p": "C:\\", "q": {}})", "{ ... } @{\n  { q } @q"},
        {"a quote without a partner is an ordinary character", R"(5' {"a": [], "b": {}})",
         "{ ... } @{\n  [ a ] @a\n  { b } @b"},
        {"more closers than openers leave later nodes at the top", "{}]]}{[]}",
         "{ ... } @{\n{ ... } @{\n  [ ... ] @["},
        {"an unclosed bracket keeps its children", "[{", "[ ... ] @[\n  { ... } @{"},
        {"brackets in page text around the JSON", R"(<p>[1]</p><script>var d = {"k": {}};</script>)",
         "[ ... ] @[\n{ ... } @{\n  { k } @k"},
        {"a key whose value is a scalar makes no node", R"({"n": 5, "s": "t", "z": null})", "{ ... } @{"},
        {"a key without a colon makes no node", R"(["a" [1]])", "[ ... ] @[\n  [ ... ] @["},
        {"an empty text", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outlined(c.text), c.tree) << c.name;
}

TEST(JsonOutline, NodesAreNumberedDepthFirst) {
    // Nodes are numbered in the order their brackets open, so a parent comes before its children
    // and "c" follows everything inside "a".
    const QString text = R"({"a": [{"b": {}}, []], "c": {}})";
    const JsonOutline outline = buildJsonOutline(text);
    QStringList captions;
    for (const JsonOutlineNode& n : outline.nodes)
        captions << n.caption();
    EXPECT_EQ(captions, (QStringList{"{ ... }", "[ a ]", "{ ... }", "{ b }", "[ ... ]", "{ c }"}));
    EXPECT_EQ(outline.topLevel, QList<int>{0});
    EXPECT_EQ(outline.nodes[0].children, (QList<int>{1, 5}));
    EXPECT_EQ(outline.nodes[4].parent, 1);
    // The row is the place among the siblings, from 0: node 4 comes after node 2 inside "a", and
    // node 5 after node 1 in the root.
    EXPECT_EQ(outline.nodes[4].row, 1);
    EXPECT_EQ(outline.nodes[5].row, 1);
}

TEST(JsonOutline, RangesAreCutToAShorterText) {
    const JsonOutline outline = buildJsonOutline(QStringLiteral(R"({"long key": {}})"));
    ASSERT_EQ(outline.nodes.size(), 2);
    const JsonOutlineNode& key = outline.nodes[1];
    // The key starts at 2, after the bracket and the quote, and has 8 characters. A text of 5
    // leaves 5 - 2 = 3 of them; in a text of 1 the start moves back to the end and nothing is
    // selected.
    EXPECT_EQ(outlineNodeSelection(key, 100), (TextSelection{2, 8}));
    EXPECT_EQ(outlineNodeSelection(key, 5), (TextSelection{2, 3}));
    EXPECT_EQ(outlineNodeSelection(key, 1), (TextSelection{1, 0}));
    EXPECT_EQ(outlineNodeSelection(key, 0), (TextSelection{0, 0}));
}

TEST(JsonOutline, ALargeTextIsOutlinedWhole) {
    // About 10 MB of text: many products, each an object with a nested array and object and a title with
    // escaped quotes and brackets, then a tail with an apostrophe that has no partner and many escaped ones,
    // each of which opens a quoted text that never ends.
    QString text = QStringLiteral("{\"items\": [");
    const int products = 90000;
    for (int i = 0; i < products; ++i) {
        if (i)
            text += u',';
        // QString::arg replaces both %1 marks with the same number. The brackets in the title
        // would add nodes if an escaped quote ended the string.
        text +=
            QStringLiteral(
                R"({"id": %1, "title": "Товар \"%1\" [new] {a}", "tags": ["a", "b"], "price": {"v": 10}})")
                .arg(i);
    }
    text += QStringLiteral("]}'");
    // This adds hundreds of thousands of apostrophes; searching the rest of the text for the
    // partner of each would take time that grows with the square of the length.
    while (text.size() < 10'000'000)
        text += QStringLiteral(" \\'");
    const JsonOutline outline = buildJsonOutline(text);
    // The root, "items", and per product the object, "tags" and "price".
    ASSERT_EQ(outline.nodes.size(), 2 + 3 * products);
    ASSERT_EQ(outline.topLevel.size(), 1);
    const JsonOutlineNode& root = outline.nodes[outline.topLevel[0]];
    ASSERT_EQ(root.children.size(), 1);
    const JsonOutlineNode& items = outline.nodes[root.children[0]];
    EXPECT_EQ(items.caption(), QStringLiteral("[ items ]"));
    EXPECT_EQ(items.children.size(), products);
    EXPECT_EQ(outline.nodes.back().caption(), QStringLiteral("{ price }"));
    // The last node opened is the "price" of the last product, so its parent has to be the last
    // child of "items".
    EXPECT_EQ(outline.nodes.back().parent, items.children.back());
}

} // namespace
