#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QString>
#include <QVBoxLayout>

#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tool_page.h"

// Small builders for the controls of the table tools pages: a page is a column of captioned fields.
namespace gridora::tools::ui {

class PageColumn {
public:
    explicit PageColumn(QWidget* page) : page_(page), layout_(new QVBoxLayout(page)) {}

    QLabel* label(const QString& text) {
        auto* l = new QLabel(text, page_);
        l->setWordWrap(true);
        layout_->addWidget(l);
        return l;
    }
    QLineEdit* edit(const QString& caption, const QString& hint = {}) {
        if (!caption.isEmpty())
            label(caption);
        auto* e = new QLineEdit(page_);
        e->setToolTip(hint);
        layout_->addWidget(e);
        return e;
    }
    QSpinBox* spin(const QString& caption, int min, int max) {
        label(caption);
        auto* s = new QSpinBox(page_);
        s->setRange(min, max);
        layout_->addWidget(s);
        return s;
    }
    QCheckBox* check(const QString& caption, const QString& hint = {}) {
        auto* c = new QCheckBox(caption, page_);
        c->setToolTip(hint);
        layout_->addWidget(c);
        return c;
    }
    QPlainTextEdit* memo(const QString& caption, bool wrap = false) {
        if (!caption.isEmpty())
            label(caption);
        auto* m = new QPlainTextEdit(page_);
        m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        layout_->addWidget(m, 1);
        return m;
    }
    void add(QWidget* widget, int stretch = 0) { layout_->addWidget(widget, stretch); }
    void addLayout(QLayout* layout) { layout_->addLayout(layout); }
    void end() { layout_->addStretch(1); }

private:
    QWidget* page_;
    QVBoxLayout* layout_;
};

// A memo's text with CR LF line ends, as the tools and the project files keep it.
inline QString memoText(const QPlainTextEdit* memo) {
    return memo->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// The settings of a page that has none.
struct NoSettings {};

// A tool whose settings the project files do not keep.
template <class Settings, class Page> class UnstoredUnit final : public TableToolUnitOf<Settings, Page> {
public:
    explicit UnstoredUnit(TableToolId id) : TableToolUnitOf<Settings, Page>(tableToolKindOf(id)) {}
    void registerItems(project::SettingsRegistry&) override {}
};

} // namespace gridora::tools::ui
