#pragma once

#include <QWidget>

class QsciScintilla;

namespace gridora::project::ui {

// "Заметки": a free-text notepad filling the whole window. Its text lives in the project files, so it comes
// back at the next start and travels with every saved project. Esc hides the window and keeps the text;
// F1 asks for the help page.
class NotesWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NotesWindow(QWidget* parent = nullptr);

    // The text with CR LF line breaks.
    QString text() const;
    void setText(const QString& text);
    QsciScintilla* editor() const { return editor_; }

signals:
    void helpRequested();

private:
    QsciScintilla* editor_;
};

} // namespace gridora::project::ui
