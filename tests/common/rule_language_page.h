#pragma once

// The rule-language help page as tests read it: its worked examples (the texts of the "input", "rules" and
// "result" blocks of every <div class="example">, with CR LF line ends as the editors keep them) and the
// ids of its sections.
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

struct RuleLanguagePageExample {
    QString caption;
    QString input;
    QString rules;
    QString result;
};

inline QString ruleLanguagePageText() {
    QFile page(QStringLiteral(GRIDORA_HELP_DIR "/rule_language.html"));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

inline QString ruleLanguagePagePreText(const QString& html) {
    QString text = html;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

inline QList<RuleLanguagePageExample> ruleLanguagePageExamples(const QString& html) {
    static const QRegularExpression block(
        QStringLiteral(R"(<div class="example">\s*<p>(.*?)</p>.*?<pre class="input">(.*?)</pre>.*?)"
                       R"(<pre class="rules">(.*?)</pre>.*?<pre class="result">(.*?)</pre>)"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<RuleLanguagePageExample> examples;
    for (auto it = block.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        examples.append({m.captured(1), ruleLanguagePagePreText(m.captured(2)),
                         ruleLanguagePagePreText(m.captured(3)), ruleLanguagePagePreText(m.captured(4))});
    }
    return examples;
}

inline QSet<QString> ruleLanguagePageSections(const QString& html) {
    static const QRegularExpression id(QStringLiteral(R"re(\sid="([^"]+)")re"));
    QSet<QString> ids;
    for (auto it = id.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}
