/*
 * Builds the window where characteristic names from a page stand beside those of the table, and
 * where the synonyms, ignored words and site hosts are edited. The matching itself runs elsewhere:
 * a button emits matchAllRequested, and the outcome comes back through showMatches, which refills
 * both lists. The editors themselves hold the settings, with LF between lines on screen and CR LF
 * in what settings() returns. Linking two names by hand rewrites the synonym text and colours the
 * pair at once, without a new matching run.
 */
#include "web/ui/characteristics_autofill_window.h"

#include "app/tool_texts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace gridora::web::ui {

namespace {

const QColor kMatchedColour(192, 220, 192);

QListWidget* nameList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Extended selection lets searchList mark several hits together; in single selection each
    // setSelected would replace the one before.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    return list;
}

// Shows each name after its row number counted from 1, so a first name "Weight" reads "1
// Weight", and keeps the bare name under Qt::UserRole, which searchList and linkSelected read
// instead of the label. matched may be shorter than names: rows past its end stay uncoloured.
void fillList(QListWidget* list, const QStringList& names, const QList<bool>& matched) {
    list->clear();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(QString::number(i + 1) + QStringLiteral("   ") + names[i], list);
        item->setData(Qt::UserRole, names[i]);
        if (i < matched.size() && matched[i])
            item->setBackground(kMatchedColour);
    }
}

QString plainLines(const QPlainTextEdit* edit) {
    // The editor's lines with CR LF between them, as the settings keep them.
    return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

CharacteristicsAutofillWindow::CharacteristicsAutofillWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CharacteristicsAutofillWindow"));
    setWindowTitle(kAutofillWindowCaption);
    resize(900, 720);

    auto* bar = new QToolBar(this);
    auto* matchAll = new QToolButton(bar);
    matchAll->setObjectName(QStringLiteral("ToolButton1"));
    matchAll->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    matchAll->setToolTip(
        QStringLiteral("Сопоставить характеристики страницы со всеми характеристиками таблицы"));
    connect(matchAll, &QToolButton::clicked, this, [this] { emit matchAllRequested(); });
    bar->addWidget(matchAll);
    auto* link = new QToolButton(bar);
    link->setObjectName(QStringLiteral("ToolButton3"));
    link->setText(QStringLiteral("Связать выделенные"));
    link->setToolTip(QStringLiteral("Связать выделенные"));
    connect(link, &QToolButton::clicked, this, &CharacteristicsAutofillWindow::linkSelected);
    bar->addWidget(link);
    auto* help = new QToolButton(bar);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setToolTip(QStringLiteral("Справка"));
    connect(help, &QToolButton::clicked, this, [this] { emit helpRequested(); });
    bar->addWidget(help);

    tableSearch_ = new QLineEdit(this);
    tableSearch_->setObjectName(QStringLiteral("Edit1"));
    pageSearch_ = new QLineEdit(this);
    pageSearch_->setObjectName(QStringLiteral("Edit2"));
    tableList_ = nameList(this, "ListBox2");
    pageList_ = nameList(this, "ListBox1");
    // Both pairs are wired alike. Typing searches on each change of the text; Enter repeats the
    // search for unchanged text, for instance after showMatches has rebuilt the list and its
    // selection is gone.
    for (auto [edit, list] : {std::pair{tableSearch_, tableList_}, std::pair{pageSearch_, pageList_}}) {
        connect(edit, &QLineEdit::textChanged, this, [this, list](const QString& t) { searchList(list, t); });
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit, list] { searchList(list, edit->text()); });
    }
    synonyms_ = new QPlainTextEdit(this);
    synonyms_->setObjectName(QStringLiteral("SynEdit1"));
    synonyms_->setLineWrapMode(QPlainTextEdit::NoWrap);
    stopWords_ = new QPlainTextEdit(this);
    stopWords_->setObjectName(QStringLiteral("SynEdit2"));
    stopWords_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(bar, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Характеристики таблицы"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Характеристики страницы"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Синонимы (через |)"), this), 1, 2);
    grid->addWidget(tableSearch_, 2, 0);
    grid->addWidget(pageSearch_, 2, 1);
    // The lists span rows 3 to 5, beside the synonyms (rows 2 and 3), a label (row 4) and the
    // ignored words (row 5). Rows 3 and 5 share the spare height.
    grid->addWidget(tableList_, 3, 0, 3, 1);
    grid->addWidget(pageList_, 3, 1, 3, 1);
    grid->addWidget(synonyms_, 2, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Игнорируемые слова"), this), 4, 2);
    grid->addWidget(stopWords_, 5, 2);
    grid->setRowStretch(3, 1);
    grid->setRowStretch(5, 1);

    // Which sites each rule reads: the user binds a site by typing its host at the rule whose markup the
    // site's product pages carry.
    auto* sites =
        new QGroupBox(QStringLiteral("Сайты правил чтения характеристик (адреса через запятую)"), this);
    sites->setObjectName(QStringLiteral("SiteRulesBox"));
    auto* sitesGrid = new QGridLayout(sites);
    // Rules count from 1, while hostEdits_ and the grid rows count from 0: rule 1 sits at index 0.
    // siteRuleHosts, setSiteRuleHosts and hostsEdit depend on the fields being appended in rule
    // order.
    for (int rule = 1; rule <= kSiteRuleCount; ++rule) {
        auto* label = new QLabel(QStringLiteral("Правило %1:").arg(rule), sites);
        label->setToolTip(QStringLiteral("Читает блок страницы ") + siteRuleMarkup(rule));
        auto* edit = new QLineEdit(sites);
        edit->setObjectName(QStringLiteral("SiteHosts%1").arg(rule));
        edit->setPlaceholderText(QStringLiteral("не привязано; блок ") + siteRuleMarkup(rule));
        edit->setToolTip(label->toolTip());
        sitesGrid->addWidget(label, rule - 1, 0);
        sitesGrid->addWidget(edit, rule - 1, 1);
        hostEdits_.append(edit);
    }
    grid->addWidget(sites, 6, 0, 1, 3);

    setSettings(AutofillSettings{});
}

AutofillSettings CharacteristicsAutofillWindow::settings() const {
    return {plainLines(synonyms_), plainLines(stopWords_)};
}

void CharacteristicsAutofillWindow::setSettings(const AutofillSettings& settings) {
    // Copies, because QString::replace edits in place and settings is const. The replacement
    // undoes what plainLines does on the way out.
    QString synonyms = settings.synonyms;
    QString stopWords = settings.stopWords;
    synonyms_->setPlainText(synonyms.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    stopWords_->setPlainText(stopWords.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

SiteRuleHosts CharacteristicsAutofillWindow::siteRuleHosts() const {
    SiteRuleHosts hosts;
    for (int rule = 1; rule <= kSiteRuleCount; ++rule)
        hosts.setText(rule, hostEdits_[rule - 1]->text());
    return hosts;
}

void CharacteristicsAutofillWindow::setSiteRuleHosts(const SiteRuleHosts& hosts) {
    for (int rule = 1; rule <= kSiteRuleCount; ++rule)
        hostEdits_[rule - 1]->setText(hosts.text(rule));
}

// Both lists are rebuilt from scratch, so selections, current items and colours given by
// linkSelected are dropped. The flags in tableMatched and pageMatched pair with the names by
// index.
void CharacteristicsAutofillWindow::showMatches(const CharacteristicMatches& matches) {
    QStringList tableNames;
    for (const TableCharacteristic& c : matches.table)
        tableNames.append(c.name);
    QStringList pageNames;
    for (const PageCharacteristic& c : matches.page)
        pageNames.append(c.name);
    fillList(tableList_, tableNames, matches.tableMatched);
    fillList(pageList_, pageNames, matches.pageMatched);
}

// SearchToLB answers with positions in names, which are used as list rows, so names must be
// gathered in list order. Each hit is selected and the first is scrolled into view; without a hit
// the selection ends up empty and the list is not scrolled.
void CharacteristicsAutofillWindow::searchList(QListWidget* list, const QString& text) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->data(Qt::UserRole).toString());
    list->clearSelection();
    const QList<int> found = app::SearchToLB(names, text);
    for (int i : found)
        list->item(i)->setSelected(true);
    if (!found.isEmpty())
        list->scrollToItem(list->item(found.first()));
}

// Takes the current item of each list, not the selection, so hits marked by searchList do not
// choose the pair by themselves. If either list has no current item, nothing happens.
void CharacteristicsAutofillWindow::linkSelected() {
    QListWidgetItem* page = pageList_->currentItem();
    QListWidgetItem* table = tableList_->currentItem();
    if (!page || !table)
        return;
    QString text = plainLines(synonyms_);
    // On false the method leaves before setPlainText, which would reset the editor's cursor and
    // undo history, and before any colouring.
    if (!linkCharacteristicNames(text, page->data(Qt::UserRole).toString(),
                                 table->data(Qt::UserRole).toString()))
        return;
    page->setBackground(kMatchedColour);
    table->setBackground(kMatchedColour);
    synonyms_->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace gridora::web::ui
