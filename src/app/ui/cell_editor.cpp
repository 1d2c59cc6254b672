/*
 * Creates the cell editor and decides whether a text goes in whole or as a read-only preview. The
 * state lives in properties of the editor itself: the preview flag, the full text's length and the
 * owner's read-only wish. setCellEditorText writes the first two and setCellEditorReadOnly the
 * third, so the functions need nothing but the editor. The notice label is a child of the editor
 * and is made only when a preview first needs it.
 */
#include "app/ui/cell_editor.h"

#include "app/ui/text_pane_zoom.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

namespace {

const char* const kPreviewProperty = "gridoraCellPreview";
const char* const kPreviewOfLengthProperty = "gridoraCellPreviewOfLength";
const char* const kReadOnlyProperty = "gridoraCellReadOnly"; // what the owner asked for
const QString kNoticeName = QStringLiteral("cellPreviewNotice");

// Keeps the notice in the editor's top right corner, clear of the scroll bar.
class NoticePlacer final : public QObject {
public:
    // Owned by the notice, so it lives as long as the label it moves. The object name is how
    // setCellEditorText finds it again.
    NoticePlacer(QsciScintilla* editor, QLabel* notice) : QObject(notice), editor_(editor), notice_(notice) {
        setObjectName(QStringLiteral("noticePlacer"));
        editor->installEventFilter(this);
    }
    void place() {
        // One line over the editor's top right corner; cut short (the whole text in its tip) when the
        // editor is narrow.
        const QScrollBar* bar = editor_->verticalScrollBar();
        // With an editor 500 wide and a visible scroll bar of 16, right is 480 and room is 440.
        const int right = editor_->width() - (bar && bar->isVisible() ? bar->width() : 0) - 4;
        const int room = std::max(40, right - 40); // clear of the line numbers
        // The label's own text may already be cut short from an earlier, narrower size, so the
        // full text is read from the tip, which must be set before this call.
        const QString full = notice_->toolTip();
        // What the style sheet's border and padding add to the bare text width; the text has to
        // fit in the room less this.
        const int padding =
            notice_->sizeHint().width() - notice_->fontMetrics().horizontalAdvance(notice_->text());
        notice_->setText(
            notice_->fontMetrics().elidedText(full, Qt::ElideRight, std::max(10, room - padding)));
        notice_->adjustSize();
        notice_->move(std::max(0, right - notice_->width()), 2);
        notice_->raise();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && notice_->isVisible())
            place();
        // The editor must still handle its own resize, so the event is never swallowed.
        return false;
    }

private:
    QsciScintilla* editor_;
    QLabel* notice_;
};

QLabel* noticeOf(QsciScintilla* editor) {
    if (auto* notice = editor->findChild<QLabel*>(kNoticeName, Qt::FindDirectChildrenOnly))
        return notice;
    auto* notice = new QLabel(editor);
    notice->setObjectName(kNoticeName);
    notice->setWordWrap(false);
    notice->setFont(QApplication::font()); // the user interface's text, not the editor's
    notice->setAutoFillBackground(true);
    notice->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFF4C2; color: #5A4500; border: 1px solid #C9A400; padding: 2px 6px; }"));
    notice->hide();
    new NoticePlacer(editor, notice);
    return notice;
}

} // namespace

QsciScintilla* createCellEditor(QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    // Makes Scintilla convert pasted line ends to the mode set above.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    editor->setWrapMode(QsciScintilla::WrapWord);
    editor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0);
    editor->setEdgeMode(QsciScintilla::EdgeNone);
    applyReadableFont(editor);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, QStringLiteral("000"));
    editor->setMarginsBackgroundColor(QColor(0xDE, 0xEA, 0xDB));
    editor->setMarginWidth(1, 0);
    editor->setMinimumHeight(37);
    editor->setMaximumWidth(1920);
    editor->setEnabled(false);
    return editor;
}

QString cellPreviewNotice(qsizetype length) {
    const QLocale russian(QLocale::Russian);
    return QStringLiteral("Текст ячейки слишком большой для редактора (") + russian.toString(length) +
           QStringLiteral(" символов): показаны первые ") + russian.toString(kCellEditorPreviewLength) +
           QStringLiteral(", только для чтения");
}

// A text of 1,000,000 units goes in whole; one of 1,000,001 shows its first 200,000.
bool setCellEditorText(QsciScintilla* editor, const QString& text) {
    const bool preview = text.size() > kCellEditorTextLimit;
    // Read before the property is overwritten below: it tells whether there is an old preview to
    // clear and a notice to hide.
    const bool wasPreview = cellEditorShowsPreview(editor);
    const bool ownerReadOnly = editor->property(kReadOnlyProperty).toBool();
    if (wasPreview && !preview)
        editor->clear(); // frees the preview before the editor lays out anything new
    editor->setProperty(kPreviewProperty, preview);
    editor->setProperty(kPreviewOfLengthProperty, preview ? text.size() : qsizetype(-1));
    // Stays null when a whole text follows a whole text, so ordinary cells never create the label.
    QLabel* notice = preview || wasPreview ? noticeOf(editor) : nullptr;
    if (preview) {
        QStringView shown = QStringView(text).first(kCellEditorPreviewLength);
        // The cut may fall inside a surrogate pair; dropping the lone first half leaves 199,999
        // units and a valid prefix, which cellEditorHolds relies on.
        if (shown.back().isHighSurrogate())
            shown.chop(1);
        editor->setText(shown.toString());
        editor->setReadOnly(true);
        notice->setText(cellPreviewNotice(text.size()));
        // place() takes the full text from the tip, so this comes before it.
        notice->setToolTip(notice->text());
        notice->show();
        static_cast<NoticePlacer*>(notice->findChild<QObject*>(QStringLiteral("noticePlacer")))->place();
    } else {
        editor->setText(text);
        // Lifts the preview's lock but keeps the one the owner asked for, even if it was asked for
        // while the preview showed.
        editor->setReadOnly(ownerReadOnly);
        if (notice)
            notice->hide();
    }
    return preview;
}

bool cellEditorShowsPreview(const QsciScintilla* editor) {
    return editor->property(kPreviewProperty).toBool();
}

bool cellEditorHolds(const QsciScintilla* editor, const QString& text) {
    if (!cellEditorShowsPreview(editor))
        return editor->text() == text;
    // A preview holds only the start of the text, so the stored full length is compared first,
    // then the prefix.
    return editor->property(kPreviewOfLengthProperty).toLongLong() == text.size() &&
           text.startsWith(editor->text());
}

void setCellEditorReadOnly(QsciScintilla* editor, bool readOnly) {
    // Recorded even during a preview, for the next whole text to apply.
    editor->setProperty(kReadOnlyProperty, readOnly);
    if (!cellEditorShowsPreview(editor))
        editor->setReadOnly(readOnly);
}

} // namespace gridora::app::ui
