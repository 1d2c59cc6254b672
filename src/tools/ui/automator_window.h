#pragma once

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace gridora::tools::ui {

// The script editor of the automator: the script (Tab toggles the "|" comment mark of the caret's line),
// a toolbar with the action builder and the hint, "Выполнить" and "Справка".
class AutomatorWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AutomatorWindow(QWidget* parent = nullptr);

    QString script() const;
    void setScript(const QString& script);
    // Appends a line as the new last line of the script.
    void appendLine(const QString& line);
    // The caret's line loses its "|" or gets one in front.
    void toggleCommentAtCaret();

    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* runButton() const { return runButton_; }

signals:
    void runRequested();
    void builderRequested();
    void infoRequested();
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* editor_;
    QPushButton* runButton_;
};

// " Добавить действие в Автоматор": builds one correct action line from its tabs and hands it over.
class AutomatorBuilderWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AutomatorBuilderWindow(QWidget* parent = nullptr);

    // The line the tabs describe now.
    QString BuildAction() const;

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* openPath() const { return openPath_; }
    QLineEdit* savePath() const { return savePath_; }
    QButtonGroup* sets() const { return sets_; }
    QPushButton* addButton() const { return addButton_; }
    QPlainTextEdit* preview() const { return preview_; }

signals:
    void actionAdded(const QString& line);
    void editSetsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QTabWidget* tabs_;
    QLineEdit* openPath_;
    QLineEdit* savePath_;
    QButtonGroup* sets_;
    QPlainTextEdit* preview_;
    QPushButton* addButton_;
};

} // namespace gridora::tools::ui
