/*
 * Finds a font whose letters really share one width and keeps one zoom level equal across the
 * attached editors. The font is chosen by measuring glyphs, then sized from the application font
 * and put on an editor and its lexer. TextPaneZoom holds weak pointers to the editors: a zoom
 * change in one pane comes back as a signal, is clamped, and is passed to the others while a flag
 * mutes their own signals.
 */
#include "app/ui/text_pane_zoom.h"

#include "project/settings_registry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cmath>

namespace gridora::app::ui {

// A font with no width for "i" is rejected. The 0.01 tolerance absorbs rounding in fractional
// advances.
bool drawsMonospaced(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('i'));
    if (width <= 0)
        return false;
    for (const QChar c : QStringLiteral("WmM.0Жщы"))
        if (std::abs(metrics.horizontalAdvance(c) - width) > 0.01)
            return false;
    return true;
}

namespace {

// The platform's fixed font, or, when it is not monospaced, the first monospaced family installed
// (families the database marks fixed-pitch first, as they are the likely ones).
QFont monospacedFamilyFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    if (drawsMonospaced(font))
        return font;
    const QStringList families = QFontDatabase::families();
    for (const bool markedFixed : {true, false}) {
        for (const QString& family : families) {
            if (QFontDatabase::isFixedPitch(family) != markedFixed || QFontDatabase::isPrivateFamily(family))
                continue;
            QFont candidate(family);
            candidate.setStyleHint(QFont::Monospace);
            if (drawsMonospaced(candidate))
                return candidate;
        }
    }
    // With no monospaced family installed, the platform's fixed font is used after all.
    return font;
}

} // namespace

QFont readableTextPaneFont() {
    static const QFont family = monospacedFamilyFont(); // the search reads every family: once a run
    QFont font = family;
    // pointSizeF() is -1 for a font sized in pixels; then the family keeps its own point size, or
    // takes 10 if it has none.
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
    // Margins are one point smaller, 10 giving 9, but never below 1, since Qt needs a size above
    // zero.
    margin.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
    editor->setMarginsFont(margin);
}

void TextPaneZoom::setZoom(int zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    // zoomTo makes a pane emit SCN_ZOOM, whose handler would call setZoom again for every pane
    // without this flag.
    applying_ = true;
    for (const QPointer<QsciScintilla>& pane : std::as_const(panes_))
        if (pane && pane->SendScintilla(QsciScintillaBase::SCI_GETZOOM) != zoom_)
            pane->zoomTo(zoom_);
    applying_ = false;
}

void TextPaneZoom::attach(QsciScintilla* pane) {
    // Pointers to destroyed panes have become null and are dropped here. A pane already listed is
    // left alone, so its signal is connected only once.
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
