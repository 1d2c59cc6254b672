/*
 * Runs the commands of the rule editor's buttons and menus on a short rule text and compares the
 * outcome with tables keyed by caption. In the texts "‸" marks the caret: parse() turns a marked
 * text into an editor state, and applied() writes the outcome of an edit in the same notation, so
 * that text and caret are compared in one string. allCommands() feeds the two tests that run the
 * commands, one on a plain rule and one on a regex line. The remaining tests check the hints of
 * the left column, running their examples through the real replace function.
 */
#include "tools/rule_operator_catalog.h"

#include "rule_text_marks.h"
#include "rules/extended_replace.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace gridora::tools;
using rule_text_marks::applied;
using rule_text_marks::parse;

namespace {

// Handed to each command that is run, but it shows up only in the expected text of [LOADFROMFILE],
// which puts the path after a colon.
const QString kRuleFile = QStringLiteral("/home/u/r.txt");

// Every command the editor offers, under its caption (a caption used in several places names one command).
QList<std::pair<QString, OperatorCommand>> allCommands() {
    // A list rather than a map, so a caption offered in several places appears several times. Each
    // occurrence is run, and a command that differs from its namesake fails against the shared
    // expectation.
    QList<std::pair<QString, OperatorCommand>> out;
    for (const auto* buttons : {&leftColumnOperatorButtons(), &topBarOperatorButtons()})
        for (const OperatorButton& b : *buttons)
            if (b.hasCommand)
                out.append({b.caption, b.command});
    // A std::function because the lambda calls itself for submenus, which a plain auto lambda
    // cannot do by its own name. It captures by reference and must not outlive this call.
    std::function<void(const QList<OperatorMenuEntry>&)> walk = [&](const QList<OperatorMenuEntry>& entries) {
        for (const OperatorMenuEntry& e : entries) {
            if (e.type == OperatorMenuEntry::Type::Command)
                out.append({e.caption, e.command});
            walk(e.entries);
        }
    };
    // The menus are listed by hand, so a new menu function has to be added here before its
    // commands are tested.
    for (const QList<OperatorMenuEntry>& menu :
         {ruleEditorMenuEntries(), furtherOperatorEntries(true), secondFurtherOperatorEntries(),
          characterOperatorEntries(), jsonOperatorEntries()})
        walk(menu);
    // These buttons can carry a menu besides a command of their own. The loop above took only the
    // command, so the menus are walked separately.
    for (const OperatorButton& b : topBarOperatorButtons())
        walk(b.menu);
    return out;
}

// What each command makes of the rule text "a|b" with the caret at its end.
const QHash<QString, QString>& expectedResults() {
    // Built on the first call and returned by reference afterwards. The callers depend on that:
    // they compare iterators taken from separate calls, which is valid only within the same table.
    static const QHash<QString, QString> table{
        // left column
        {"{skip}", "a|b{skip}‸"},
        {"{prevskip}", "a|b{prevskip}‸"},
        {"{get}", "a|b{get}‸"},
        {"{prevget}", "a|b{prevget}‸"},
        {"{multiget}", "a|b{multiget}‸"},
        {"{text}", "a|b\r\n{text}|‸"},
        {"{niltext}", "a|b\r\n{niltext}|‸"},
        {"{textstart}", "refused: Оператор {textstart} должен быть в самом начале строки."},
        {"{textend}", "a|b{textend}‸"},
        {"{br2}", "a|b{br2}‸"},
        {"{sep}", "a|b{sep}‸"},
        {"{parenthesis}", "a|b{parenthesis}‸"},
        {"[CASE]", "a|b[CASE]‸"},
        {"[GREEDY_OFF]", "a|b[GREEDY_OFF]‸"},
        {"[ONCE]", "a|b[ONCE]‸"},
        {"[ONERULE]", "a|b\r\n[ONERULE]\r\n‸\r\n[/ONERULE]"},
        {"[REV]", "a|b[REV]‸"},
        {"|", "a|b|‸"},
        {"<{skip}>|", "a|b\r\n<{skip}>|‸"},
        {"закомментировать", "|‸a|b"},
        {"{textstart}{textend}|", "a|b\r\n{textstart}{textend}|‸"},
        {"re:", "re:‸a|b"},
        // top bar
        {"LINEMODE", "[LINEMODE]‸a|b"},
        {"SEGMENT", "a|b‸\r\n[SEGMENT]{start}{/start}{end}{/end}|"},
        {"CLEAR", "a|b‸\r\n[CLEARSPACES]"},
        {"DELEMPTY", "a|b\r\n[DELEMPTYSTRINGS]‸"},
        {"avoid", "a|b\r\n{avoidhtmltags}|‸"},
        {"RANDOM", "a|b[RANDOMWORD][/RANDOMWORD]‸"},
        // context menu
        {"отразить все", "b|a‸"},
        {"отразить выделенное", "a|b‸"},
        {"{skip(1)}", "a|b{skip(1)}‸"},
        {"{skip(2)}", "a|b{skip(2)}‸"},
        {"{skip(3)}", "a|b{skip(3)}‸"},
        {"{prevskip(1)}", "a|b{prevskip(1)}‸"},
        {"{prevskip(2)}", "a|b{prevskip(2)}‸"},
        {"{prevskip(3)}", "a|b{prevskip(3)}‸"},
        {"{AUTO} (автоматический поиск закрывающего тега)", "a|b\r\n{AUTO}|{AUTO}{GETMETHOD}‸"},
        // further operators
        {"{originaltext} (оператор вывода исходного текста, который изначально был передан в функцию "
         "поиск-замены)  (вставляется в любое место правила поиск-замены)",
         "a|b{originaltext}‸"},
        {"{reset_if_nil} (если обрабатываемый текст стал пустым, вернуть его к изначальному виду) "
         "(вставляется на "
         "отдельную строку)",
         "a|b‸\r\n{reset_if_nil}"},
        {"{break_if_nil} (прекратить выполнение всех последующих правил поиск-замены, если обрабатываемый "
         "текст "
         "является пустым) (вставляется на отдельную строку)",
         "a|b‸\r\n{break_if_nil}"},
        {"{break_if_not_nil} (прекратить выполнение всех последующих правил поиск-замены, если "
         "обрабатываемый "
         "текст не является пустым) (вставляется на отдельную строку)",
         "a|b‸\r\n{break_if_not_nil}"},
        {"{case_fix} (исправить регистр)", "a|b{case_fix}‸"},
        {"{case_down} (опустить регистр)", "a|b{case_down}‸"},
        {"{case_up} (поднять регистр)", "a|b{case_up}‸"},
        {"{SETVARIABLE(имя_переменной)}:присваимое_значение (задание переменной)",
         "a|b‸\r\n{SETVARIABLE(1)}:"},
        {"{VARIABLE(имя_переменной)} (вывод заданной переменной)", "a|b‸\r\n{VARIABLE(1)}"},
        {"[FILTERSTRINGS]вхождение1{fsep}вхождение2|keep (оставить строки, содержащие указанные вхождения)",
         "a|b‸\r\n[FILTERSTRINGS]|keep"},
        {"[FILTERSTRINGS]вхождение1{fsep}вхождение2|delete (удалить строки, содержащие указанные вхождения)",
         "a|b‸\r\n[FILTERSTRINGS]|delete"},
        {"[FILTERSTRINGS][STEMPLATE]{STR}{USEDKEY}[/STEMPLATE]вхождение1{fsep}вхождение2|keep",
         "a|b‸\r\n[FILTERSTRINGS][STEMPLATE]{STR}{USEDKEY}[/STEMPLATE]|keep"},
        {"[SETTEXT] (установить произвольное значение текста)", "a|b[SETTEXT]‸"},
        {"[ADDTEXT] (добавить данные к тексту)", "a|b[ADDTEXT]‸"},
        {"[CLEARSPACES] (очистить пробелы по краям результата после срабатывания всех правил поиск-замены, "
         "оператор вставляется в любое место)",
         "a|b‸\r\n[CLEARSPACES]"},
        {"[DELEMPTYSTRINGS] (удаление всех пустых строк, поместите на отдельную строку)",
         "a|b\r\n[DELEMPTYSTRINGS]‸"},
        {"что заменить|[DONOTHING] (при работе правила поиск-замены оставить текст нетронутым)",
         "a|b[DONOTHING]‸"},
        {"{ifhas}подстрока{then}сработает, если подстрока содержится в тексте{else}сработает, если подстроки "
         "нет в "
         "тексте",
         "a|b‸\r\n{ifhas}{anytext}{then}{else}"},
        {"{ifhas}подстрока{then}сработает, если подстрока содержится в тексте{else}сработает, если подстроки "
         "нет в "
         "тексте ({anytext} в качестве подстроки для обозначения любого текста)",
         "a|b‸\r\n{ifhas}{anytext}{then}{else}"},
        {"{JSONDECODE}| (раскодирует JSON-кодировку, помещается на отдельную строку)",
         "a|b‸\r\n{JSONDECODE}|"},
        {"[LINEMODE] (включить режим построчного применения выбранного правила поиск-замены к тексту)",
         "[LINEMODE]‸a|b"},
        {"[DELSTRDUP] (удаление дублей строк, поместите на отдельную строку)", "a|b\r\n[DELSTRDUP]‸"},
        {"имя HTML-тега{intag}что заменить|на что заменить (поиск-замена только в указанных тегах (не "
         "включая "
         "скобки тегов))",
         "a|b\r\n{intag}|‸"},
        {"имя HTML-тега{intag+}что заменить|на что заменить (поиск-замена только в указанных тегах (включая "
         "скобки "
         "тегов))",
         "a|b\r\n{intag+}|‸"},
        {"{avoidhtmltags}что заменить|на что заменить (поиск-замена без затрагивания HTML-тегов)",
         "a|b\r\n{avoidhtmltags}|‸"},
        {"начало[SECTORNAME]конец[INSERTTO]перед чем вставлять[INSERTTEMPLATE]шаблон вставляемых данных "
         "(смотрите "
         "справку)",
         "a|b‸\r\nначало имени секции в коде[SECTORNAME]конец имени секции в коде[INSERTTO]перед каким "
         "вхождением "
         "подставлять имя секции к ее элементам[INSERTTEMPLATE]{SECTORNAME}"},
        {"[PURGE] (очистка текста от лишних символов)", "a|b‸\r\n[PURGE]|[LETTERS][NUMBERS]"},
        // second menu of further operators
        {"[WORDMODE] (включить режим замены слов в тексте)",
         "a|b\r\n[WORDMODE]{LETTERS}{NUMBERS}\r\n‸\r\n[/WORDMODE]"},
        {"[AVOID_RE] (отключение повторной замены частей текста)", "a|b\r\n[AVOID_RE]\r\n‸\r\n[/AVOID_RE]"},
        {"{totranslit} (преобразовать строку с русскими символами в транслит)", "a|b{totranslit}‸"},
        {"{htmldecode} (преобразовать HTML мнемоники в нормальные символы)", "a|b{htmldecode}‸"},
        {"{plaintext}| (удаление переносов строк и лишних пробелов в тексте, помещается на отдельную строку)",
         "a|b{plaintext}|‸"},
        {"{BASE64DECODE}| (раскодирует BASE64-кодировку, помещается на отдельную строку)",
         "a|b‸\r\n{BASE64DECODE}|"},
        {"[LOADFROMFILE] (загрузка правил поиск-замены из UTF8 текстового файла на диске)",
         "a|b\r\n[LOADFROMFILE]:/home/u/r.txt‸"},
        // characters
        {"{br2} (символ переноса строки CRLF)", "a|b{br2}‸"},
        {"{CR_13} (символ CR, Carriage Return)", "a|b{CR_13}‸"},
        {"{LF_10} (символ LF, Line Feed)", "a|b{LF_10}‸"},
        {"{NBS} (символ неразрывного пробела)", "a|b{NBS}‸"},
        // JSON
        {"вставить конструкцию [JSON] для парсинга вложенных элементов",
         "a|b‸\r\n[JSON]{start}{/start}{end}{/end}{container}{/container}|[MARKER]{res}[/MARKER]"},
        {"вставить конструкцию [JSON] с параметром {path} для парсинга указанного элемента",
         "a|b‸\r\n[JSON]{path}{/path}{start}{/start}{end}{/end}|[MARKER]{res}[/MARKER]"},
    };
    return table;
}

// Checks the catalog and the table against each other in both directions. A new command without an
// expected text fails in the first loop, and an expectation whose command is gone or renamed fails
// in the second.
TEST(RuleOperatorCatalog, EveryCommandMakesItsText) {
    // Parsed once and used for each command, so every one starts from the same text and caret and
    // none builds on the edit of another.
    const RuleTextState state = parse(QStringLiteral("a|b‸"));
    QSet<QString> seen;
    for (const auto& [caption, command] : allCommands()) {
        seen.insert(caption);
        const auto expected = expectedResults().constFind(caption);
        // The end iterator must not be dereferenced, so a caption without an entry is reported and
        // skipped. ADD_FAILURE lets the loop go on, and one run names all the missing captions.
        if (expected == expectedResults().cend()) {
            ADD_FAILURE() << "no expected result for " << caption.toStdString();
            continue;
        }
        // The edit alone is not the finished text; applied() needs the state it was made for to
        // work out the result.
        EXPECT_EQ(applied(runOperatorCommand(command, state, kRuleFile), state), *expected)
            << caption.toStdString();
    }
    // Captions must match to the letter, including the long descriptions in the menus. After a
    // change of wording, both this loop and the one above report it.
    for (auto it = expectedResults().cbegin(); it != expectedResults().cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << "not offered: " << it.key().toStdString();
}

TEST(RuleOperatorCatalog, OperatorsThatNeedPlainRulesRefuseRegexLines) {
    // Lists only the captions that must refuse. Messages differ in kind: "Макрос" for the braces,
    // "Оператор" for the brackets and a general text for the pair of {textstart} and {textend}.
    // "<{skip}>|" refuses with the message of {skip}, the macro it contains.
    const QHash<QString, QString> refusals{
        {"{skip}", "Макрос {skip} не работает с регулярным выражением (re:)!"},
        {"{prevskip}", "Макрос {prevskip} не работает с регулярным выражением (re:)!"},
        {"{get}", "Макрос {get} не работает с регулярным выражением (re:)!"},
        {"{prevget}", "Макрос {prevget} не работает с регулярным выражением (re:)!"},
        {"{multiget}", "Макрос {multiget} не работает с регулярным выражением (re:)!"},
        {"{text}", "Макрос {text} не работает с регулярным выражением (re:)!"},
        {"{niltext}", "Макрос {niltext} не работает с регулярным выражением (re:)!"},
        {"[CASE]", "Оператор [CASE] не работает с регулярным выражением (re:)!"},
        {"[GREEDY_OFF]", "Оператор [GREEDY_OFF] не работает с регулярным выражением (re:)!"},
        {"[ONCE]", "Оператор [ONCE] не работает с регулярным выражением (re:)!"},
        {"[REV]", "Оператор [REV] не работает с регулярным выражением (re:)!"},
        {"<{skip}>|", "Макрос {skip} не работает с регулярным выражением (re:)!"},
        {"{textstart}{textend}|", "Данная конструкция макросов не работает с регулярным выражением (re:)!"},
    };
    // The caret at the start of the line, so {textstart} has no reason of its own to refuse.
    const RuleTextState regexLine = parse(QStringLiteral("‸re:a|b"));
    // The commands that are not in the table run here too, so the test also proves that they
    // accept a regex line.
    for (const auto& [caption, command] : allCommands()) {
        const RuleTextEdit edit = runOperatorCommand(command, regexLine, kRuleFile);
        // value() gives an empty string for a caption that is not listed, so a command such as
        // {br2} must come back without a refusal. Only the refusal is compared here, not the text
        // the command makes.
        EXPECT_EQ(edit.refusal, refusals.value(caption)) << caption.toStdString();
    }
}

// Keeps the help honest: an example is run through the replace function itself, so a change in how
// the rules work shows up as a wrong hint.
TEST(RuleOperatorCatalog, HintExamplesShowWhatTheRulesReallyDo) {
    int examples = 0;
    for (const OperatorButton& b : leftColumnOperatorButtons()) {
        for (const HintExample& e : b.examples) {
            ++examples;
            // The same three flags are used for all the examples, so an example that needs other
            // settings cannot be shown in a hint without changing this call.
            EXPECT_EQ(gridora::rules::extendedreplace(e.input, e.rules, true, false, true), e.result)
                << b.caption.toStdString() << " on " << e.input.toStdString();
            const QString hint = fullHint(b);
            // The full hint must contain the rules just as they were run; otherwise the reader
            // would see a different example from the one tested.
            EXPECT_TRUE(hint.contains(e.rules)) << b.caption.toStdString();
        }
    }
    // Without this check a left column that had lost its examples would pass, as the inner loop
    // would not run.
    EXPECT_GT(examples, 0);
}

// Pins the order of the left column and which of its buttons carry a description and examples.
// Adding a button means extending the caption list, and the two sets below if it explains itself.
TEST(RuleOperatorCatalog, LongHintsOfTheLeftColumn) {
    const QList<OperatorButton>& left = leftColumnOperatorButtons();
    QStringList captions;
    for (const OperatorButton& b : left)
        captions << b.caption;
    // Names without blanks, listed in one text each.
    auto names = [](const char* list) { return QString::fromUtf8(list).split(u' '); };
    // Compared as a list, so the order counts too. The checks by index at the end rely on it:
    // [CASE] is the thirteenth caption and therefore left[12].
    EXPECT_EQ(captions,
              names("{skip} {prevskip} {get} {prevget} {multiget} {text} {niltext} {textstart} {textend} "
                    "{br2} {sep} {parenthesis} [CASE] [GREEDY_OFF] [ONCE] [ONERULE] [REV] | <{skip}>| "
                    "закомментировать {textstart}{textend}| re:"));
    const QStringList examplesList =
        names("{skip} {prevskip} {get} {prevget} {multiget} {text} {niltext} "
              "{textstart} {textend} [GREEDY_OFF] [ONCE] [REV] {textstart}{textend}|");
    const QSet<QString> withExamples(examplesList.begin(), examplesList.end());
    // These four are explained in words but have no example to run. Of the 22 buttons 13 have
    // examples, and 5 have neither, such as "|" and "re:".
    const QSet<QString> descriptionOnly{"{br2}", "{sep}", "{parenthesis}", "[CASE]"};
    for (const OperatorButton& b : left) {
        const QString hint = fullHint(b);
        // The long hint has to begin with the short one, so the two cannot drift apart.
        EXPECT_TRUE(hint.startsWith(b.hint)) << b.caption.toStdString();
        // Compared for equality, so it fails both when a listed button has lost its examples and
        // when an unlisted one has gained some.
        EXPECT_EQ(!b.examples.isEmpty(), withExamples.contains(b.caption)) << b.caption.toStdString();
        // A button with examples must have a description as well. The reverse does not hold, which
        // is what the second set is for.
        EXPECT_EQ(!b.description.isEmpty(),
                  withExamples.contains(b.caption) || descriptionOnly.contains(b.caption))
            << b.caption.toStdString();
        // Only the two single operators end with the tip about wrapping a selection in both. The
        // comparison is exact, so the button that inserts the pair as a whole is not included.
        if (b.caption == u"{textstart}" || b.caption == u"{textend}") {
            EXPECT_TRUE(hint.endsWith(QStringLiteral("для одновременной вставки {textstart} и {textend} "
                                                     "выделите нужный текст и нажмите эту кнопку!")));
        }
    }
    // The two samples differ in one word: {skip} is called an operator and [CASE] a parameter, so
    // the short hint cannot be one fixed phrase with just the name filled in.
    EXPECT_EQ(left[0].hint, QStringLiteral("вставить оператор {skip} на место выделенного текста"));
    EXPECT_EQ(left[12].hint, QStringLiteral("вставить параметр [CASE] на место выделенного текста"));
}

} // namespace
