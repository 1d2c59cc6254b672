#pragma once

#include "web/characteristics_autofill.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace gridora::web::ui {

// "Настройка функции автозаполнения характеристик": the table's characteristic names and the page's, green
// where they matched, the synonym groups and the words the name comparison ignores; the user links a page
// name with a table name by hand, which adds a synonym.
class CharacteristicsAutofillWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CharacteristicsAutofillWindow(QWidget* parent = nullptr);

    AutofillSettings settings() const;
    void setSettings(const AutofillSettings& settings);
    // The six site rules, each with the markup it reads and a field of the hosts bound to it.
    SiteRuleHosts siteRuleHosts() const;
    void setSiteRuleHosts(const SiteRuleHosts& hosts);
    QLineEdit* hostsEdit(int rule) const { return hostEdits_.value(rule - 1); }
    // Shows a matching run's names and matches.
    void showMatches(const CharacteristicMatches& matches);

    QListWidget* tableList() const { return tableList_; }
    QListWidget* pageList() const { return pageList_; }
    QLineEdit* tableSearch() const { return tableSearch_; }
    QLineEdit* pageSearch() const { return pageSearch_; }
    QPlainTextEdit* synonymsEdit() const { return synonyms_; }
    QPlainTextEdit* stopWordsEdit() const { return stopWords_; }

    // "Связать выделенные": the focused page name and table name become synonyms.
    void linkSelected();

signals:
    // Match the page against every characteristic header of the row.
    void matchAllRequested();
    void helpRequested();

private:
    void searchList(QListWidget* list, const QString& text);

    QLineEdit* tableSearch_;
    QLineEdit* pageSearch_;
    QListWidget* tableList_;
    QListWidget* pageList_;
    QPlainTextEdit* synonyms_;
    QPlainTextEdit* stopWords_;
    QList<QLineEdit*> hostEdits_;
};

} // namespace gridora::web::ui
