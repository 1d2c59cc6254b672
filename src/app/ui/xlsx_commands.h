#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace gridora::app::ui {

class MainWindow;

// The commands that exchange tables with spreadsheet programs and tie CSV files to the program:
// "Импортировать XLSX" and "Ассоциировать CSV файлы с программой" in the "Файл" menu, and "Открыть таблицу в
// Excel" in the drop-down of the toolbar button "Копировать таблицу в Excel / Вставить таблицу из Excel" (the
// active table written as a new workbook and opened with the desktop's spreadsheet program).
class XlsxCommands final : public QObject {
    Q_OBJECT
public:
    explicit XlsxCommands(MainWindow& window);

    // The file dialog of the import; tests put their own choice here.
    std::function<QString()> chooseXlsxFile;
    // The folder the exported workbooks go to (the user's own, app::userLastingFolder, unless a test says
    // otherwise).
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }
    // Runs the association helper programs; tests put their own here.
    std::function<bool(const QString&, const QStringList&, QString&)> runCommand;
    QString applicationsFolder; // where the desktop entry goes (the user's own when empty)

    QAction* importAction() const { return importAction_; }
    QAction* exportAction() const { return exportAction_; }
    QAction* associateAction() const { return associateAction_; }
    QMenu* excelMenu() const { return excelMenu_; }

    void N8Click();   // import
    void N126Click(); // open the active table in the spreadsheet program
    void N56Click();  // associate CSV files
    // The workbook the last export wrote.
    QString lastExportPath() const { return lastExportPath_; }

private:
    MainWindow& window_;
    QAction* importAction_;
    QAction* exportAction_;
    QAction* associateAction_;
    QMenu* excelMenu_;
    QString exportFolder_;
    QString lastExportPath_;
};

} // namespace gridora::app::ui
