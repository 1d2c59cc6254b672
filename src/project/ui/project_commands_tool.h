#pragma once

#include "project/ui/notes_window.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::project::ui {

// The project files for the user: "Загрузить проект", "Сохранить проект" and "Сбросить все настройки" in
// the main window's "Файл" menu, and the Notes window shown by the toolbar button "Заметки", whose text is
// the project item "F46_SYNEDIT1". A project loaded here goes through the program's own project files, so
// when the program was started with a file it restores the settings and opens none of the project's tables.
class ProjectCommandsTool final : public QObject {
    Q_OBJECT
public:
    explicit ProjectCommandsTool(app::ui::MainWindow& window);

    inline static const QString kNotesTag = QStringLiteral("F46_SYNEDIT1");
    inline static const QString kProjectFilter = QStringLiteral("GRIDORA Project File (*.gproj)");

    // The project file dialogs (empty: cancelled); tests put their own choices here.
    std::function<QString()> chooseProjectToLoad;
    std::function<QString()> chooseProjectToSave;

    // "Загрузить проект", "Сохранить проект", "Сбросить все настройки".
    void N43Click();
    void N44Click();
    void N45Click();

    void showNotes();
    QString notes() const;
    void setNotes(const QString& text);
    NotesWindow* notesWindow() const { return notesWindow_; }

    QAction* loadAction() const { return loadAction_; }
    QAction* saveAction() const { return saveAction_; }
    QAction* resetAction() const { return resetAction_; }

private:
    QString askProjectToLoad();
    QString askProjectToSave();

    app::ui::MainWindow& mainWindow_;
    QString notes_; // the text while the window was never shown
    QPointer<NotesWindow> notesWindow_;
    QString dialogFolder_; // where the next project dialog opens
    QAction* loadAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* resetAction_ = nullptr;
};

} // namespace gridora::project::ui
