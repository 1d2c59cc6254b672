// The worked examples of the rule-language help page are run through the engine as the rule editor runs
// its test text, so the page never teaches a result the program does not give.
#include "rules/extended_replace.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using gridora::rules::extendedreplace;

namespace {

struct PageExample {
    QString caption;
    QString input;
    QString rules;
    QString result;
};

// The text of a <pre>: entities decoded, line breaks as the editors keep them (CR LF).
QString preText(const QString& html) {
    QString text = html;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

QList<PageExample> pageExamples() {
    QFile page(QStringLiteral(GRIDORA_HELP_DIR "/rule_language.html"));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    static const QRegularExpression block(
        QStringLiteral(
            R"(<div class="example">\s*<p>(.*?)</p>.*?<pre class="input">(.*?)</pre>.*?<pre class="rules">(.*?)</pre>)"
            R"(.*?<pre class="result">(.*?)</pre>)"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<PageExample> examples;
    for (auto it = block.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        examples.append(
            {m.captured(1), preText(m.captured(2)), preText(m.captured(3)), preText(m.captured(4))});
    }
    return examples;
}

} // namespace

TEST(RuleLanguagePage, EveryWorkedExampleGivesItsResult) {
    const QList<PageExample> examples = pageExamples();
    ASSERT_FALSE(examples.isEmpty());
    for (const PageExample& e : examples)
        EXPECT_EQ(extendedreplace(e.input, e.rules, true, false, true), e.result)
            << e.caption.toStdString() << "\nrules:\n"
            << e.rules.toStdString();
}
