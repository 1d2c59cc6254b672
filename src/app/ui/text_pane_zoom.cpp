#include "app/ui/text_pane_zoom.h"

#include "project/settings_registry.h"

#include <QApplication>
#include <QFontDatabase>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace gridora::app::ui {

QFont readableTextPaneFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    const QFont normal = QApplication::font();
    if (normal.pointSizeF() > 0)
        font.setPointSizeF(normal.pointSizeF());
    else if (font.pointSizeF() <= 0)
        font.setPointSize(10);
    return font;
}

void applyReadableFont(QsciScintilla* editor) {
    const QFont font = readableTextPaneFont();
    if (QsciLexer* lexer = editor->lexer()) {
        lexer->setDefaultFont(font);
        lexer->setFont(font);    // every style of the lexer
        editor->setLexer(lexer); // the editor takes the lexer's styles again
    } else {
        editor->setFont(font);
    }
    QFont margin = font;
    margin.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
    editor->setMarginsFont(margin);
}

void TextPaneZoom::setZoom(int zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    applying_ = true;
    for (const QPointer<QsciScintilla>& pane : std::as_const(panes_))
        if (pane && pane->SendScintilla(QsciScintillaBase::SCI_GETZOOM) != zoom_)
            pane->zoomTo(zoom_);
    applying_ = false;
}

void TextPaneZoom::attach(QsciScintilla* pane) {
    panes_.removeAll(nullptr);
    if (panes_.contains(pane))
        return;
    panes_.append(pane);
    pane->zoomTo(zoom_);
    connect(pane, &QsciScintillaBase::SCN_ZOOM, this, [this, pane] {
        if (!applying_)
            setZoom(int(pane->SendScintilla(QsciScintillaBase::SCI_GETZOOM)));
    });
}

void TextPaneZoom::registerSetting(project::SettingsRegistry& items) {
    items.add(project::SettingItem::integer(
        kSettingTag, [this] { return zoom_; }, [this](int zoom) { setZoom(zoom); }, kMinZoom, kMaxZoom));
}

} // namespace gridora::app::ui
