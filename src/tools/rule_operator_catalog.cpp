/*
 * Holds the fixed catalogue of operators a user can insert into find-and-replace rules, and turns
 * a chosen operator into an edit of the rule text. Small factory helpers build commands, menu
 * entries and buttons as plain data. The list builders combine them, and the accessors returning
 * references keep each finished list in a function-local static. The rule editor menu looks up
 * some commands in the left column, so that list is built first. When a command is run, its action
 * selects an editing function, which receives the current text state and returns the edit. Hints
 * are joined from a button's parts only on request.
 */
#include "tools/rule_operator_catalog.h"

namespace gridora::tools {

namespace {

using Entry = OperatorMenuEntry;
using Kind = InsertionKind;

// The same CR LF pair is written out inside the multi-line literals below, so an assembled hint
// has one kind of line break throughout. Being a namespace-scope object, it may not be initialised
// yet if another source file's static initialiser calls in here.
const QString kBreak = QStringLiteral("\r\n");

// The braces fill OperatorCommand by position: action, kind, text, refusal, caret flag. Reordering
// those members in the struct means changing this line and special() too. An empty refusal means
// that no message text goes along with the command.
OperatorCommand insert(Kind kind, const QString& text, const QString& refusal = {}, bool caretToEnd = false) {
    return {OperatorAction::Insert, kind, text, refusal, caretToEnd};
}
// Leaves the refusal empty and the caret flag false, so an operator that needs a regex refusal
// message has to be built with insert() or one of the button helpers that supply one.
OperatorCommand atCaret(const QString& text) {
    return insert(Kind::AtCaret, text);
}
OperatorCommand ownLine(const QString& text, bool caretToEnd = false) {
    return insert(Kind::OwnLine, text, {}, caretToEnd);
}
// Kind, text and refusal are only placeholders here. runOperatorCommand reads them solely for
// Insert, so giving them values for another action would have no effect.
OperatorCommand special(OperatorAction action) {
    return {action, Kind::AtCaret, {}, {}, false};
}
// The name is put into the sentence exactly as passed, braces included, so {skip} yields "Макрос
// {skip} не работает…". The result travels in the command's refusal field to insertOperator.
QString macroRefusal(const QString& name) {
    return QStringLiteral("Макрос ") + name + QStringLiteral(" не работает с регулярным выражением (re:)!");
}
// Differs from macroRefusal only in calling the name an operator instead of a macro;
// modifierButton uses it for the bracketed line-end modifiers.
QString modifierRefusal(const QString& name) {
    return QStringLiteral("Оператор ") + name + QStringLiteral(" не работает с регулярным выражением (re:)!");
}
QString insertHint(const QString& name) {
    return QStringLiteral("вставить оператор ") + name + QStringLiteral(" на место выделенного текста");
}
QString modifierHint(const QString& name) {
    return QStringLiteral("вставить параметр ") + name + QStringLiteral(" на место выделенного текста");
}

// Entry is also filled by position: type, caption, command, help topic, child entries. Each of
// these helpers leaves the members its type does not use at their defaults.
Entry item(const QString& caption, const OperatorCommand& command) {
    return {Entry::Type::Command, caption, command, {}, {}};
}
// The topic is a short key such as "segment" or "json", kept apart from the visible caption.
// Several menus reuse one key, so renaming a topic means changing each entry that carries it.
Entry help(const QString& caption, const QString& topic) {
    return {Entry::Type::Help, caption, {}, topic, {}};
}
Entry note(const QString& caption) {
    return {Entry::Type::Note, caption, {}, {}, {}};
}
Entry separator() {
    return {Entry::Type::Separator, {}, {}, {}, {}};
}
// The child list is taken by value and moved into the entry, so passing a temporary costs no extra
// copy of the entries.
Entry submenu(const QString& caption, QList<Entry> entries) {
    return {Entry::Type::Submenu, caption, {}, {}, std::move(entries)};
}

// The name supplies the caption, the hint and the default refusal, while the inserted text is
// passed separately because it can differ. For {text} the caption is "{text}" but the command
// inserts "{text}|".
OperatorButton macroButton(const QString& name, Kind kind, const QString& text, QString description = {},
                           QList<HintExample> examples = {}, QString refusal = {}) {
    OperatorButton b;
    b.caption = name;
    b.hint = insertHint(name);
    b.description = std::move(description);
    b.examples = std::move(examples);
    // An empty refusal is replaced by the standard macro message, so a button made here always
    // carries one. The caret flag follows from the kind: "{text}|" as GuardedLine gets true,
    // "{skip}" as GuardedMacro gets false.
    b.command =
        insert(kind, text, refusal.isEmpty() ? macroRefusal(name) : refusal, kind == Kind::GuardedLine);
    return b;
}

// Here one string serves as caption, inserted text and the name in the refusal, so a modifier's
// caption cannot be changed without changing what is inserted.
OperatorButton modifierButton(const QString& name, QString description, QList<HintExample> examples = {}) {
    OperatorButton b;
    b.caption = name;
    b.hint = modifierHint(name);
    b.description = std::move(description);
    b.examples = std::move(examples);
    b.command = insert(Kind::LineEndModifier, name, modifierRefusal(name));
    return b;
}

// Takes a finished command and adds no refusal of its own. It has no parameters for examples,
// closing note or menu; callers that need them set those members on the returned button before
// adding it to a list.
OperatorButton plainButton(const QString& caption, const QString& hint, const OperatorCommand& command,
                           QString description = {}) {
    OperatorButton b;
    b.caption = caption;
    b.hint = hint;
    b.description = std::move(description);
    b.command = command;
    return b;
}

// Shared by the {textstart} and {textend} buttons, whose hints both end with it. It tells the user
// that selecting text first makes either button insert the pair.
const QString kTextStartEndNote = QStringLiteral(
    "возможно совместное использование операторов {textstart} и {textend}!\r\n"
    "для одновременной вставки {textstart} и {textend} выделите нужный текст и нажмите эту кнопку!");

// Captions in this list are also lookup keys: ruleEditorMenuEntries finds "{skip}", "{get}" and
// "|" by exact caption. This builder must not call that function in turn, because re-entering a
// static that is still being initialised is undefined behaviour.
QList<OperatorButton> makeLeftColumn() {
    QList<OperatorButton> list;
    // Each example is a triple of input, rules and result, and fullHint prints the three under
    // their own labels. The second one drops "цена: " and " руб." because the boundaries are
    // replaced together with the text between them, leaving "100 ₽".
    list << macroButton(
        QStringLiteral("{skip}"), Kind::GuardedMacro, QStringLiteral("{skip}"),
        QStringLiteral(
            "{skip} в левой части правила обозначает любой текст между заданными границами: найденный "
            "фрагмент вместе с границами заменяется правой частью. В правой части {skip} "
            "выводит пропущенный текст, {skip(N)} - текст N-го оператора {skip}."),
        {{QStringLiteral("это <b>важно</b>!"), QStringLiteral("<b>{skip}</b>|{skip}"),
          QStringLiteral("это важно!")},
         {QStringLiteral("цена: 100 руб."), QStringLiteral("цена: {skip} руб.|{skip} ₽"),
          QStringLiteral("100 ₽")}});
    // The example needs two rules, parted by CR LF. The first deletes "[арт. 15]" and leaves
    // "Кружка"; the second puts the skipped text and ": " at the start, giving "арт. 15: Кружка".
    list << macroButton(
        QStringLiteral("{prevskip}"), Kind::GuardedMacro, QStringLiteral("{prevskip}"),
        QStringLiteral(
            "{prevskip} выводит текст, пропущенный оператором {skip} в последнем сработавшем правиле с "
            "{skip} или {get}; используется в следующих правилах (в любой части правила)."),
        {{QStringLiteral("[арт. 15]Кружка"), QStringLiteral("[{skip}]|\r\n{textstart}|{prevskip}: "),
          QStringLiteral("арт. 15: Кружка")}});
    // In the second example nothing follows {get} in the left part, so it runs to the end of the
    // text and takes "белый". The text before the match is dropped because the right part becomes
    // the whole result.
    list << macroButton(
        QStringLiteral("{get}"), Kind::GuardedMacro, QStringLiteral("{get}"),
        QStringLiteral(
            "{get} извлекает текст между заданными границами: результатом правила становится правая часть, "
            "в которой {get} заменяется найденным текстом; срабатывает первое вхождение, остальной "
            "текст отбрасывается."),
        {{QStringLiteral("<html><title>Чайник</title></html>"), QStringLiteral("<title>{get}</title>|{get}"),
          QStringLiteral("Чайник")},
         {QStringLiteral("Вес: 2 кг; Цвет: белый"), QStringLiteral("Цвет: {get}|цвет - {get}"),
          QStringLiteral("цвет - белый")}});
    // The example takes four rules. The first extracts "A-15" and makes it the whole text, the
    // second restores the original through {originaltext}, the third deletes the sku element, and
    // the fourth appends " (арт. A-15)" to "Чайник". The later rules contain no {get}, so
    // {prevget} still refers to the first.
    list << macroButton(
        QStringLiteral("{prevget}"), Kind::GuardedMacro, QStringLiteral("{prevget}"),
        QStringLiteral(
            "{prevget} выводит текст, извлеченный оператором {get} в последнем правиле, которое что-либо "
            "извлекло; используется в следующих правилах."),
        {{QStringLiteral("Чайник<sku>A-15</sku>"),
          QStringLiteral("<sku>{get}</sku>|{get}\r\n{text}|{originaltext}\r\n<sku>{skip}</sku>|\r\n"
                         "{textend}| (арт. {prevget})"),
          QStringLiteral("Чайник (арт. A-15)")}});
    // The second example shows that the whole right part is repeated for each match, not just the
    // macro: "- {multiget};" gives "- чай;" and "- кофе;" on separate lines.
    list << macroButton(
        QStringLiteral("{multiget}"), Kind::GuardedMacro, QStringLiteral("{multiget}"),
        QStringLiteral(
            "{multiget} в правой части правила с {get} выводит все найденные вхождения, каждое с новой "
            "строки, а не только первое."),
        {{QStringLiteral("<li>чай</li><li>кофе</li>"), QStringLiteral("<li>{get}</li>|{multiget}"),
          QStringLiteral("чай\r\nкофе")},
         {QStringLiteral("<li>чай</li><li>кофе</li>"), QStringLiteral("<li>{get}</li>|- {multiget};"),
          QStringLiteral("- чай;\r\n- кофе;")}});
    // The inserted text ends with the bar that separates the two parts of a rule, so the user can
    // go on with the template. GuardedLine also makes macroButton set the caret flag.
    list << macroButton(
        QStringLiteral("{text}"), Kind::GuardedLine, QStringLiteral("{text}|"),
        QStringLiteral(
            "правило {text}|шаблон заменяет весь непустой текст шаблоном, в котором {text} обозначает "
            "сам текст; пустой текст (или текст из одних пробелов) не меняется."),
        {{QStringLiteral("Описание"), QStringLiteral("{text}|<p>{text}</p>"),
          QStringLiteral("<p>Описание</p>")}});
    // The pair of examples shows both outcomes: an empty input receives the value, while "есть"
    // stays as it was. The empty QString input appears in the hint as the placeholder from
    // exampleText.
    list << macroButton(
        QStringLiteral("{niltext}"), Kind::GuardedLine, QStringLiteral("{niltext}|"),
        QStringLiteral("правило {niltext}|значение срабатывает только на пустом тексте (или тексте из одних "
                       "пробелов) и заменяет его значением; непустой текст не меняется."),
        {{QString(), QStringLiteral("{niltext}|нет в наличии"), QStringLiteral("нет в наличии")},
         {QStringLiteral("есть"), QStringLiteral("{niltext}|нет в наличии"), QStringLiteral("есть")}});
    {
        // Uses a dedicated action instead of fixed insert text, because the result depends on the
        // selection: insertTextStart gets the whole text state and no text from the command.
        OperatorButton b = plainButton(
            QStringLiteral("{textstart}"), insertHint(QStringLiteral("{textstart}")),
            special(OperatorAction::TextStart),
            QStringLiteral(
                "{textstart} в начале левой части правила привязывает вхождение к началу текста; с пустым "
                "вхождением правая часть добавляется в начало текста."));
        // The first example removes a matched prefix and its trailing space. The second leaves the
        // match empty, so nothing is removed and "Новинка: " is put in front of the text.
        b.examples = {{QStringLiteral("Купить чайник"), QStringLiteral("{textstart}Купить |"),
                       QStringLiteral("чайник")},
                      {QStringLiteral("чайник"), QStringLiteral("{textstart}|Новинка: "),
                       QStringLiteral("Новинка: чайник")}};
        b.closingNote = kTextStartEndNote;
        list << b;
    }
    {
        // Mirrors the {textstart} button: its own action, examples assigned afterwards and the
        // same closing note. A change to one of the two blocks usually belongs in the other as
        // well.
        OperatorButton b = plainButton(
            QStringLiteral("{textend}"), insertHint(QStringLiteral("{textend}")),
            special(OperatorAction::TextEnd),
            QStringLiteral(
                "{textend} в конце левой части правила привязывает вхождение к концу текста; с пустым "
                "вхождением правая часть добавляется в конец текста."));
        // The third example combines both anchors, so the rule applies only when the entire text
        // is "Чай"; a longer text that merely contains the word would not match.
        b.examples = {{QStringLiteral("Чайник."), QStringLiteral(".{textend}|"), QStringLiteral("Чайник")},
                      {QStringLiteral("100"), QStringLiteral("{textend}| руб."), QStringLiteral("100 руб.")},
                      {QStringLiteral("Чай"), QStringLiteral("{textstart}Чай{textend}|Чай черный"),
                       QStringLiteral("Чай черный")}};
        b.closingNote = kTextStartEndNote;
        list << b;
    }
    list << plainButton(QStringLiteral("{br2}"), insertHint(QStringLiteral("{br2}")),
                        atCaret(QStringLiteral("{br2}")),
                        QStringLiteral("{br2} обозначает перенос строки (CR LF) в любой части правила."));
    list << plainButton(
        QStringLiteral("{sep}"), insertHint(QStringLiteral("{sep}")), atCaret(QStringLiteral("{sep}")),
        QStringLiteral("{sep} обозначает символ вертикальной черты внутри левой или правой части "
                       "правила, где сама черта служит разделителем частей."));
    // The rule editor menu creates its own {parenthesis} entry with an equal command instead of
    // looking this button up, so a change of behaviour has to be made in both places.
    list << plainButton(QStringLiteral("{parenthesis}"), insertHint(QStringLiteral("{parenthesis}")),
                        atCaret(QStringLiteral("{parenthesis}")),
                        QStringLiteral("{parenthesis} обозначает закрывающую круглую скобку."));
    list << modifierButton(
        QStringLiteral("[CASE]"),
        QStringLiteral("[CASE] включает для правила учет регистра букв (по умолчанию регистр "
                       "не учитывается)."));
    // In "ав" nothing stands between the two boundaries, so the rule does not fire and the text
    // stays. In "абв" the {skip} takes "б" and the whole match becomes "д".
    list << modifierButton(
        QStringLiteral("[GREEDY_OFF]"),
        QStringLiteral(
            "[GREEDY_OFF] требует, чтобы каждый {skip} и {get} между двумя границами захватывал хотя бы "
            "один символ."),
        {{QStringLiteral("ав"), QStringLiteral("а{skip}в|д[GREEDY_OFF]"), QStringLiteral("ав")},
         {QStringLiteral("абв"), QStringLiteral("а{skip}в|д[GREEDY_OFF]"), QStringLiteral("д")}});
    // The two examples use the same input so the effect can be compared: with the modifier only
    // the first hyphen becomes a plus (1+2-3), without it both do (1+2+3).
    list << modifierButton(QStringLiteral("[ONCE]"),
                           QStringLiteral("[ONCE] ограничивает правило первым найденным вхождением."),
                           {{QStringLiteral("1-2-3"), QStringLiteral("-|+[ONCE]"), QStringLiteral("1+2-3")},
                            {QStringLiteral("1-2-3"), QStringLiteral("-|+"), QStringLiteral("1+2+3")}});
    // Although its caption looks like a modifier, this is a wrapper around the selected rules. It
    // therefore needs its own action and cannot be built with modifierButton.
    list << plainButton(
        QStringLiteral("[ONERULE]"),
        QStringLiteral("взять выделенные правила поиск-замены в [ONERULE]...[/ONERULE] (сработает "
                       "только одно правило поиск-замены из обозначенной группы)"),
        special(OperatorAction::OneRule));
    // Traced from the right end of "<1><2><3>", the search meets ">" first, then "3", then "<".
    // That is why the left part is written ">{get}<" and the matches come out as 3, 2, 1.
    list << modifierButton(
        QStringLiteral("[REV]"),
        QStringLiteral(
            "[REV] ведет поиск от конца текста к началу; границы левой части ищутся справа налево, "
            "поэтому первая граница правила стоит в тексте правее остальных."),
        {{QStringLiteral("<1><2><3>"), QStringLiteral(">{get}<|{multiget}[REV]"),
          QStringLiteral("3\r\n2\r\n1")}});
    // The caption must stay a single bar, because the rule editor menu finds this command by that
    // string.
    list << plainButton(
        QStringLiteral("|"),
        QStringLiteral("вставить символ вертикальной черты на место выделенного текста (служит в "
                       "качестве разделителя первой и второй (левой и правой) частей правила "
                       "поиск-замены)"),
        atCaret(QStringLiteral("|")));
    // Built with insert() directly because the refusal should name {skip}, not the whole caption.
    // The empty right part after the bar is what makes the rule delete each tag it matches.
    list << plainButton(
        QStringLiteral("<{skip}>|"),
        QStringLiteral("вставить конструкцию для удаления всех HTML-тегов из текста"),
        insert(Kind::GuardedLine, QStringLiteral("<{skip}>|"), macroRefusal(QStringLiteral("{skip}")), true));
    list << plainButton(QStringLiteral("закомментировать"),
                        QStringLiteral("закомментировать выбранное правило поиск-замены (поставить в начало "
                                       "вертикальную черту) (tab)"),
                        special(OperatorAction::Comment));
    {
        // Passes its own refusal, since the default would put the long caption into the sentence
        // as if it were one macro. The second example marks the difference from {niltext}: a
        // single space is not empty here, so it is left unchanged.
        OperatorButton b = macroButton(
            QStringLiteral("{textstart}{textend}|"), Kind::GuardedLine,
            QStringLiteral("{textstart}{textend}|"),
            QStringLiteral(
                "правило {textstart}{textend}|значение срабатывает только на совсем пустом тексте (текст "
                "из пробелов пустым не считается)."),
            {{QString(), QStringLiteral("{textstart}{textend}|0"), QStringLiteral("0")},
             {QStringLiteral(" "), QStringLiteral("{textstart}{textend}|0"), QStringLiteral(" ")}},
            QStringLiteral("Данная конструкция макросов не работает с регулярным выражением (re:)!"));
        // Replaces the hint made by macroButton, which speaks of inserting over the selection,
        // whereas this text goes on a new line. The stroke here is the look-alike character
        // U+01C0, not the ASCII bar that the command inserts, so a search for "|" will not find
        // it.
        b.hint = QStringLiteral("вставить конструкцию {textstart}{textend}ǀ на новую строку");
        list << b;
    }
    list << plainButton(
        QStringLiteral("re:"),
        QStringLiteral("вставьте re: в начало строки, чтобы она работала, как регулярное выражение "
                       "(включает модуль регулярных выражений)"),
        special(OperatorAction::RegexPrefix));
    return list;
}

// hasCommand is cleared and the command stays at its default, so code handling the button should
// test that flag before running anything. The menu list is moved in, and the separate name
// identifies the menu independently of its label.
OperatorButton menuButton(const QString& label, const QString& hint, QList<Entry> menu, const QString& name) {
    OperatorButton b;
    b.caption = label;
    b.hint = hint;
    b.hasCommand = false;
    b.menu = std::move(menu);
    b.menuName = name;
    return b;
}

// Captions here are short labels such as CLEAR, not the operator text itself, so the inserted
// string has to be read from the command. The menus come from the entry functions further down,
// which do not call back into this builder.
QList<OperatorButton> makeTopBar() {
    QList<OperatorButton> list;
    list << plainButton(QStringLiteral("LINEMODE"),
                        QStringLiteral("вставить оператор [LINEMODE] (добавьте его в начало нужного правила "
                                       "поиск-замены для его применения к каждой строке текста отдельно)"),
                        special(OperatorAction::LineMode));
    {
        // Inserts an empty skeleton with both tag pairs and the bar, ready to be filled in. The
        // hint shows the same form with sample words and, as above, the look-alike stroke in place
        // of the bar.
        OperatorButton b = plainButton(
            QStringLiteral("SEGMENT"),
            QStringLiteral(
                "поиск-замена только в указанных сегментах текста (между заданными start и end)\r\n\r\n"
                "[SEGMENT]{start}начало{/start}{end}конец{/end}что заменитьǀна что заменить"),
            ownLine(QStringLiteral("[SEGMENT]{start}{/start}{end}{/end}|")));
        // Unlike the buttons from menuButton, this one has a command and a menu at once, so
        // hasCommand is left as it was.
        b.menu = {help(QStringLiteral("справка"), QStringLiteral("segment"))};
        b.menuName = QStringLiteral("segment");
        list << b;
    }
    // Like DELEMPTY, this repeats a command that furtherOperatorEntries also offers, with the same
    // text and caret flag. Keep the copies equal, or one operator will behave differently
    // depending on where it is picked.
    list << plainButton(
        QStringLiteral("CLEAR"),
        QStringLiteral("вставить оператор [CLEARSPACES] (вставляется на любую отдельную строчку, "
                       "удалит все пустые строки и пробелы по краям текста, срабатывает в конце)"),
        ownLine(QStringLiteral("[CLEARSPACES]")));
    list << plainButton(
        QStringLiteral("DELEMPTY"),
        QStringLiteral("вставить оператор [DELEMPTYSTRINGS] (вставляется на отдельную строчку, "
                       "удалит все пустые строки в тексте)"),
        ownLine(QStringLiteral("[DELEMPTYSTRINGS]"), true));
    // The entries are received as a constant reference to a static list and copied into the
    // button. QList shares its data implicitly, so the copy is cheap and later changes to the
    // button's menu leave the source untouched.
    list << menuButton(
        QStringLiteral("JSON"),
        QStringLiteral(
            "вставить конструкцию для парсинга JSON элементов (смотрите справку в выпадающем меню)\r\n\r\n"
            "параметр container является обязательным и служит для обозначения имени элемента JSON, "
            "который содержит нужные данные\r\n"
            "параметры start и end служат для обозначения блока JSON в HTML-коде (их можно не задавать)"),
        jsonOperatorEntries(), QStringLiteral("json"));
    list << plainButton(
        QStringLiteral("avoid"),
        QStringLiteral("вставить оператор {avoidhtmltags} (вставляется в начало нужного правила поиск "
                       "замены, чтобы не затрагивать текст HTML-тегов)"),
        ownLine(QStringLiteral("{avoidhtmltags}|"), true));
    list << plainButton(
        QStringLiteral("RANDOM"),
        QStringLiteral("вставить макрос [RANDOMWORD] для использования его в правилах поиск-замены "
                       "(вывод случайных значений, разделенных символами вертикальной черты)"),
        atCaret(QStringLiteral("[RANDOMWORD][/RANDOMWORD]")));
    list << menuButton(QStringLiteral("символы"),
                       QStringLiteral("вставка операторов для обозначения символов"),
                       characterOperatorEntries(), QStringLiteral("characters"));
    // Passing true selects the longer variant of the list; the rule editor submenu asks for the
    // shorter one.
    list << menuButton(QStringLiteral("доп. 1"), QStringLiteral("вставка дополнительных операторов"),
                       furtherOperatorEntries(true), QStringLiteral("further"));
    list << menuButton(QStringLiteral("доп. 2"), QStringLiteral("вставка дополнительных операторов 2"),
                       secondFurtherOperatorEntries(), QStringLiteral("further2"));
    return list;
}

// Only a truly empty string gets the placeholder. A text of one space is printed as it is, which
// matters for the {textstart}{textend}| example, where that space is the point.
QString exampleText(const QString& text) {
    return text.isEmpty() ? QStringLiteral("(пустой текст)") : text;
}

} // namespace

// Each action goes to one editing function, and the resulting edit is returned unchanged. The file
// path is used only by LoadFromFile and ignored otherwise. The switch has no default label, so
// compilers that check enum switches can report an action that was added but not handled.
RuleTextEdit runOperatorCommand(const OperatorCommand& command, const RuleTextState& state,
                                const QString& filePath) {
    switch (command.action) {
    // The sole case that uses the command's own kind, text, refusal and caret flag; for the others
    // the action alone decides what is inserted.
    case OperatorAction::Insert:
        return insertOperator(state, command.kind, command.text, command.refusal, command.caretToEnd);
    case OperatorAction::TextStart:
        return insertTextStart(state);
    case OperatorAction::TextEnd:
        return insertTextEnd(state);
    case OperatorAction::OneRule:
        return wrapInOneRule(state);
    case OperatorAction::Comment:
        return commentLine(state);
    case OperatorAction::RegexPrefix:
        return markRegexLine(state);
    case OperatorAction::LineMode:
        return insertLineMode(state);
    case OperatorAction::IfHas:
        return insertIfHas(state);
    case OperatorAction::WordModeBlock:
        // Opening and closing parts are passed separately, so appendBlock knows where the inside
        // of the block begins. The opening part already includes {LETTERS}{NUMBERS}.
        return appendBlock(state, QStringLiteral("[WORDMODE]{LETTERS}{NUMBERS}"),
                           QStringLiteral("[/WORDMODE]"));
    case OperatorAction::AvoidReBlock:
        return appendBlock(state, QStringLiteral("[AVOID_RE]"), QStringLiteral("[/AVOID_RE]"));
    // The command itself holds no path, so the caller has to obtain one before running this
    // action.
    case OperatorAction::LoadFromFile:
        return appendLoadFromFile(state, filePath);
    case OperatorAction::MirrorAll:
        return mirrorAllRules(state);
    case OperatorAction::MirrorSelected:
        return mirrorSelectedRules(state);
    }
    // Reached only when the action holds a value outside the cases above. It asks for an empty
    // insertion at the caret, so the function still returns a valid edit object.
    return insertOperator(state, InsertionKind::AtCaret, {});
}

// Parts are joined in a fixed order: hint, description, examples, closing note. Each added part
// brings its own blank line in front, so a button with only a short hint returns it with no
// trailing breaks.
QString fullHint(const OperatorButton& button) {
    QString hint = button.hint;
    if (!button.description.isEmpty())
        hint += kBreak + kBreak + button.description;
    for (const HintExample& example : button.examples) {
        // For the first [ONCE] example this adds "пример:", "текст: 1-2-3", "правила:",
        // "-|+[ONCE]" and "результат: 1+2-3", one per line. The rules start on a line of their own
        // because they may span several lines, as with {prevget}.
        hint += kBreak + kBreak + QStringLiteral("пример:") + kBreak + QStringLiteral("текст: ") +
                exampleText(example.input) + kBreak + QStringLiteral("правила:") + kBreak + example.rules +
                kBreak + QStringLiteral("результат: ") + exampleText(example.result);
    }
    if (!button.closingNote.isEmpty())
        hint += kBreak + kBreak + button.closingNote;
    return hint;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. C++ guarantees that the initialisation runs once even when threads call it together.
const QList<OperatorButton>& leftColumnOperatorButtons() {
    static const QList<OperatorButton> list = makeLeftColumn();
    return list;
}

// Building this list also triggers the static lists for the JSON, character and second further
// menus, whose entries are copied into the buttons.
const QList<OperatorButton>& topBarOperatorButtons() {
    static const QList<OperatorButton> list = makeTopBar();
    return list;
}

const QList<OperatorMenuEntry>& ruleEditorMenuEntries() {
    static const QList<Entry> list = [] {
        const QList<OperatorButton>& left = leftColumnOperatorButtons();
        // Reuses the button's command so the menu item keeps the same kind, refusal and caret
        // flag. If no caption matches, the item falls back to a plain caret insertion without a
        // refusal, so renaming a button such as {skip} would quietly change the menu's behaviour.
        auto leftCommand = [&left](const QString& caption) {
            for (const OperatorButton& b : left)
                if (b.caption == caption)
                    return item(caption, b.command);
            return item(caption, atCaret(caption));
        };
        QList<Entry> entries{
            item(QStringLiteral("отразить все"), special(OperatorAction::MirrorAll)),
            item(QStringLiteral("отразить выделенное"), special(OperatorAction::MirrorSelected)),
            separator(),
            leftCommand(QStringLiteral("{skip}")),
            leftCommand(QStringLiteral("{get}")),
            leftCommand(QStringLiteral("|")),
            separator(),
            item(QStringLiteral("{parenthesis}"), atCaret(QStringLiteral("{parenthesis}"))),
            separator()};
        // Adds six numbered entries, from {skip(1)} to {skip(3)} and then {prevskip(1)} to
        // {prevskip(3)}. They are plain caret insertions and, unlike the {skip} entry above, carry
        // no refusal text.
        for (const QString& name : {QStringLiteral("skip"), QStringLiteral("prevskip")}) {
            for (int n = 1; n <= 3; ++n) {
                // Each arg() call fills the lowest-numbered marker left: "{%1(%2)}" becomes
                // "{skip(%2)}" and then "{skip(1)}". Caption and inserted text are the same
                // string.
                const QString text = QStringLiteral("{%1(%2)}").arg(name).arg(n);
                entries << item(text, atCaret(text));
            }
        }
        // The {AUTO} entry and its help topic appear again in secondFurtherOperatorEntries, so the
        // two copies should be changed together.
        entries << separator()
                << item(QStringLiteral("{AUTO} (автоматический поиск закрывающего тега)"),
                        ownLine(QStringLiteral("{AUTO}|{AUTO}{GETMETHOD}"), true))
                << help(QStringLiteral("справка"), QStringLiteral("auto")) << separator()
                << submenu(QStringLiteral("дополнительные операторы"), furtherOperatorEntries(false))
                << submenu(QStringLiteral("дополнительные материалы"),
                           {help(QStringLiteral("парсинг JSON элементов"), QStringLiteral("json"))});
        return entries;
    }();
    return list;
}

// Returns a fresh list by value because the content depends on the flag. Both callers store the
// result inside a static list, so it is not rebuilt each time a menu is read. With true it adds a
// note on regular expressions, a longer {ifhas} caption and a [PURGE] section.
QList<OperatorMenuEntry> furtherOperatorEntries(bool topBarMenu) {
    // Kept in a variable because the short menu shows it as it stands, while the top bar variant
    // appends the remark about {anytext}. The inserted text does not come from here but from the
    // IfHas action.
    const QString ifHasCaption = QStringLiteral("{ifhas}подстрока{then}сработает, если подстрока содержится "
                                                "в тексте{else}сработает, если подстроки нет в "
                                                "тексте");
    QList<Entry> e;
    // Captions describe the complete form for the reader, but commands insert only a skeleton. The
    // variable entry, for instance, shows a name and a value yet inserts "{SETVARIABLE(1)}:", with
    // 1 standing in for the name.
    e << item(QStringLiteral(
                  "{originaltext} (оператор вывода исходного текста, который изначально был передан в "
                  "функцию поиск-замены)  (вставляется в любое место правила поиск-замены)"),
              atCaret(QStringLiteral("{originaltext}")))
      << item(QStringLiteral(
                  "{reset_if_nil} (если обрабатываемый текст стал пустым, вернуть его к изначальному "
                  "виду) (вставляется на отдельную строку)"),
              ownLine(QStringLiteral("{reset_if_nil}")))
      << item(QStringLiteral(
                  "{break_if_nil} (прекратить выполнение всех последующих правил поиск-замены, если "
                  "обрабатываемый текст является пустым) (вставляется на отдельную строку)"),
              ownLine(QStringLiteral("{break_if_nil}")))
      << item(QStringLiteral(
                  "{break_if_not_nil} (прекратить выполнение всех последующих правил поиск-замены, если "
                  "обрабатываемый текст не является пустым) (вставляется на отдельную строку)"),
              ownLine(QStringLiteral("{break_if_not_nil}")))
      << separator()
      << item(QStringLiteral("{case_fix} (исправить регистр)"), atCaret(QStringLiteral("{case_fix}")))
      << item(QStringLiteral("{case_down} (опустить регистр)"), atCaret(QStringLiteral("{case_down}")))
      << item(QStringLiteral("{case_up} (поднять регистр)"), atCaret(QStringLiteral("{case_up}")))
      << separator()
      << item(QStringLiteral("{SETVARIABLE(имя_переменной)}:присваимое_значение (задание переменной)"),
              ownLine(QStringLiteral("{SETVARIABLE(1)}:")))
      << item(QStringLiteral("{VARIABLE(имя_переменной)} (вывод заданной переменной)"),
              ownLine(QStringLiteral("{VARIABLE(1)}")))
      << help(QStringLiteral("справка по использованию переменных"), QStringLiteral("variables"))
      << separator()
      << item(QStringLiteral(
                  "[FILTERSTRINGS]вхождение1{fsep}вхождение2|keep (оставить строки, содержащие указанные "
                  "вхождения)"),
              ownLine(QStringLiteral("[FILTERSTRINGS]|keep")))
      << item(QStringLiteral("[FILTERSTRINGS]вхождение1{fsep}вхождение2|delete (удалить строки, содержащие "
                             "указанные вхождения)"),
              ownLine(QStringLiteral("[FILTERSTRINGS]|delete")))
      << item(QStringLiteral(
                  "[FILTERSTRINGS][STEMPLATE]{STR}{USEDKEY}[/STEMPLATE]вхождение1{fsep}вхождение2|keep"),
              ownLine(QStringLiteral("[FILTERSTRINGS][STEMPLATE]{STR}{USEDKEY}[/STEMPLATE]|keep")));
    // Added in the middle of the chain so the note lands directly below the filter entries and
    // above their help item; moving it to the end would detach it from that group.
    if (topBarMenu)
        e << note(
            QStringLiteral("также во вхождениях можно использовать регулярные выражения (добавьте re: в "
                           "начало нужного вхождения)"));
    // Continues with the entries common to both variants. The one difference inside this chain is
    // the {ifhas} caption, chosen by the flag, while its action is the same either way.
    e << help(QStringLiteral("справка по функциям фильтрации строк"), QStringLiteral("filterstrings"))
      << separator()
      << item(QStringLiteral("[SETTEXT] (установить произвольное значение текста)"),
              atCaret(QStringLiteral("[SETTEXT]")))
      << item(QStringLiteral("[ADDTEXT] (добавить данные к тексту)"), atCaret(QStringLiteral("[ADDTEXT]")))
      << help(QStringLiteral("справка по [SETTEXT] и [ADDTEXT]"), QStringLiteral("settext")) << separator()
      << item(QStringLiteral(
                  "[CLEARSPACES] (очистить пробелы по краям результата после срабатывания всех правил "
                  "поиск-замены, оператор вставляется в любое место)"),
              ownLine(QStringLiteral("[CLEARSPACES]")))
      << item(QStringLiteral("[DELEMPTYSTRINGS] (удаление всех пустых строк, поместите на отдельную строку)"),
              ownLine(QStringLiteral("[DELEMPTYSTRINGS]"), true))
      << item(QStringLiteral(
                  "что заменить|[DONOTHING] (при работе правила поиск-замены оставить текст нетронутым)"),
              atCaret(QStringLiteral("[DONOTHING]")))
      << item(topBarMenu
                  ? ifHasCaption +
                        QStringLiteral(" ({anytext} в качестве подстроки для обозначения любого текста)")
                  : ifHasCaption,
              special(OperatorAction::IfHas))
      << item(QStringLiteral("{JSONDECODE}| (раскодирует JSON-кодировку, помещается на отдельную строку)"),
              ownLine(QStringLiteral("{JSONDECODE}|")))
      << item(QStringLiteral(
                  "[LINEMODE] (включить режим построчного применения выбранного правила поиск-замены к "
                  "тексту)"),
              special(OperatorAction::LineMode))
      << item(QStringLiteral("[DELSTRDUP] (удаление дублей строк, поместите на отдельную строку)"),
              ownLine(QStringLiteral("[DELSTRDUP]"), true))
      << separator()
      << item(QStringLiteral(
                  "имя HTML-тега{intag}что заменить|на что заменить (поиск-замена только в указанных "
                  "тегах (не включая скобки тегов))"),
              ownLine(QStringLiteral("{intag}|"), true))
      << item(QStringLiteral(
                  "имя HTML-тега{intag+}что заменить|на что заменить (поиск-замена только в указанных "
                  "тегах (включая скобки тегов))"),
              ownLine(QStringLiteral("{intag+}|"), true))
      << note(QStringLiteral(
             "если не указать имя HTML-тега, то поиск-замена будет производиться внутри всех тегов"))
      << help(QStringLiteral("справка по использованию {intag} и {intag+}"), QStringLiteral("intag"))
      << separator()
      << item(QStringLiteral("{avoidhtmltags}что заменить|на что заменить (поиск-замена без затрагивания "
                             "HTML-тегов)"),
              ownLine(QStringLiteral("{avoidhtmltags}|"), true))
      << help(QStringLiteral("справка по {avoidhtmltags}"), QStringLiteral("avoidhtmltags")) << separator()
      << item(QStringLiteral("начало[SECTORNAME]конец[INSERTTO]перед чем вставлять[INSERTTEMPLATE]шаблон "
                             "вставляемых данных (смотрите справку)"),
              ownLine(QStringLiteral("начало имени секции в коде[SECTORNAME]конец имени секции в "
                                     "коде[INSERTTO]перед каким вхождением подставлять имя секции к ее "
                                     "элементам[INSERTTEMPLATE]{SECTORNAME}")))
      << help(QStringLiteral("справка"), QStringLiteral("sectorname"));
    // Comes last and brings its own leading separator, so the shorter variant ends cleanly with
    // the section help and no dangling divider.
    if (topBarMenu)
        e << separator()
          << item(QStringLiteral("[PURGE] (очистка текста от лишних символов)"),
                  ownLine(QStringLiteral("[PURGE]|[LETTERS][NUMBERS]")))
          << help(QStringLiteral("справка"), QStringLiteral("purge"));
    return e;
}

// Takes no flag, so one static list serves every caller. [WORDMODE], [AVOID_RE] and [LOADFROMFILE]
// use dedicated actions, since they append blocks or need a file path. [GETHTML] is offered as a
// help entry only and inserts nothing.
const QList<OperatorMenuEntry>& secondFurtherOperatorEntries() {
    static const QList<Entry> list{
        item(QStringLiteral("[WORDMODE] (включить режим замены слов в тексте)"),
             special(OperatorAction::WordModeBlock)),
        help(QStringLiteral("справка"), QStringLiteral("wordmode")),
        item(QStringLiteral("[AVOID_RE] (отключение повторной замены частей текста)"),
             special(OperatorAction::AvoidReBlock)),
        help(QStringLiteral("справка"), QStringLiteral("avoid_re")),
        item(QStringLiteral("{AUTO} (автоматический поиск закрывающего тега)"),
             ownLine(QStringLiteral("{AUTO}|{AUTO}{GETMETHOD}"), true)),
        help(QStringLiteral("справка"), QStringLiteral("auto")),
        separator(),
        item(QStringLiteral("{totranslit} (преобразовать строку с русскими символами в транслит)"),
             atCaret(QStringLiteral("{totranslit}"))),
        item(QStringLiteral("{htmldecode} (преобразовать HTML мнемоники в нормальные символы)"),
             atCaret(QStringLiteral("{htmldecode}"))),
        item(
            QStringLiteral("{plaintext}| (удаление переносов строк и лишних пробелов в тексте, помещается на "
                           "отдельную строку)"),
            atCaret(QStringLiteral("{plaintext}|"))),
        item(QStringLiteral("{JSONDECODE}| (раскодирует JSON-кодировку, помещается на отдельную строку)"),
             ownLine(QStringLiteral("{JSONDECODE}|"))),
        item(QStringLiteral("{BASE64DECODE}| (раскодирует BASE64-кодировку, помещается на отдельную строку)"),
             ownLine(QStringLiteral("{BASE64DECODE}|"))),
        separator(),
        help(QStringLiteral("[GETHTML] (извлечение данных с помощью задания границ парсинга)"),
             QStringLiteral("gethtml")),
        item(
            QStringLiteral("[LOADFROMFILE] (загрузка правил поиск-замены из UTF8 текстового файла на диске)"),
            special(OperatorAction::LoadFromFile)),
    };
    return list;
}

// The caption carries an explanation in parentheses, while the command inserts just the code, for
// example "{CR_13}". When adding a character, repeat the code exactly in both strings, as nothing
// checks that they agree.
const QList<OperatorMenuEntry>& characterOperatorEntries() {
    static const QList<Entry> list{
        item(QStringLiteral("{br2} (символ переноса строки CRLF)"), atCaret(QStringLiteral("{br2}"))),
        item(QStringLiteral("{CR_13} (символ CR, Carriage Return)"), atCaret(QStringLiteral("{CR_13}"))),
        item(QStringLiteral("{LF_10} (символ LF, Line Feed)"), atCaret(QStringLiteral("{LF_10}"))),
        item(QStringLiteral("{NBS} (символ неразрывного пробела)"), atCaret(QStringLiteral("{NBS}"))),
    };
    return list;
}

// The two templates differ in how the element is addressed: the first has a {container} pair after
// the start and end bounds, the second a {path} pair before them. Both wrap {res} in [MARKER] tags
// on the right side.
const QList<OperatorMenuEntry>& jsonOperatorEntries() {
    static const QList<Entry> list{
        item(QStringLiteral("вставить конструкцию [JSON] для парсинга вложенных элементов"),
             ownLine(QStringLiteral(
                 "[JSON]{start}{/start}{end}{/end}{container}{/container}|[MARKER]{res}[/MARKER]"))),
        item(QStringLiteral(
                 "вставить конструкцию [JSON] с параметром {path} для парсинга указанного элемента"),
             ownLine(QStringLiteral("[JSON]{path}{/path}{start}{/start}{end}{/end}|[MARKER]{res}[/MARKER]"))),
        separator(),
        help(QStringLiteral("справка"), QStringLiteral("json")),
    };
    return list;
}

} // namespace gridora::tools
