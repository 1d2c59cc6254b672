#pragma once

#include "app/ui/tool_windows.h"
#include "web/web_content_parser.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web {
class WebContentRun;
}

namespace gridora::web::ui {

// "Парсер WEB контента (в разработке)": the rules that cut values out of product pages, where the page
// addresses come from, how the pages are fetched (GET or the auxiliary browsers), and the run over the
// active tab. Its settings are one module project text, saved in ".gcdp" files and in the project file.
class WebContentParserWindow final : public QWidget {
    Q_OBJECT
public:
    explicit WebContentParserWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);
    ~WebContentParserWindow() override;

    WebContentParserSettings settings() const;
    void setSettings(const WebContentParserSettings& settings);

    // "Запуск": checks the settings and starts a run over the active tab; false when it did not start.
    bool startRun();
    void stopRun();
    WebContentRun& run() { return *run_; }

    // "Создать новый проект": resets every setting (after the confirmation unless silent).
    void CreateNewF72PROject(bool DoSilent);
    // The module project files; false (after the message) when the file could not be read or written.
    bool loadProjectFile(const QString& path);
    bool saveProjectFile(const QString& path);

    // The path of the auxiliary browser the browser mode needs (beside the program by default).
    QString pageHostProgram;

    QTableWidget* rulesGrid() const { return rules_; }
    QPlainTextEdit* ruleEditor() const { return editor_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QProgressBar* gauge() const { return gauge_; }
    QSpinBox* cddataColumnBox() const { return cddataColumn_; }
    QLineEdit* urlTemplateEdit() const { return urlTemplate_; }

signals:
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectRuleCell(int row, int column);
    void ruleCellEdited(int row, int column);
    void editorEdited();
    void removeAllMarks();
    void chooseAndLoad();
    void chooseAndSave();
    void runFinished();

    app::ui::MainWindow& mainWindow_;
    // The run's messages (its end summary among them) belong to this window, wherever the user works.
    app::ui::AskingNotifier runNotifier_;
    WebContentRun* run_;
    int editorRow_ = -1; // the rules-grid cell shown in the editor, -1 before any selection
    int editorColumn_ = -1;
    bool settingEditor_ = false;

    QTabWidget* pages_;
    QTableWidget* rules_;
    QPlainTextEdit* editor_;
    QRadioButton* urlFromColumn_;
    QSpinBox* urlColumn_;
    QLineEdit* urlTemplate_;
    QSpinBox* loaders_;
    QRadioButton* getMode_;
    QRadioButton* browserMode_;
    QLineEdit* project_;
    QSpinBox* cddataColumn_;
    QCheckBox* allCells_;
    QCheckBox* markCells_;
    QLabel* removeMarks_;
    QProgressBar* gauge_;
    QPushButton* start_;
    QPushButton* stop_;
};

} // namespace gridora::web::ui
