#pragma once

#include "app/progress.h"
#include "product/word_frequency.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// "Частотность слов": counts the words or values of the selected cells of the active tab and lists them
// from the most frequent down, each with its count; the list's pop-up menu copies and selects entries.
class WordFrequencyWindow final : public QDialog, public app::ProgressSink {
    Q_OBJECT
public:
    explicit WordFrequencyWindow(app::ui::MainWindow& mainWindow);

    WordFrequencySettings settings() const;
    void setSettings(const WordFrequencySettings& settings);

    // "Получить данные": counts the active tab's selected cells.
    void UPDateWordsData();
    void stop();
    const QList<WordCount>& entries() const { return entries_; }

    // The pop-up menu's commands.
    void copySelected(WordCopyForm form);
    void selectColourEntries(bool colours);
    void invertSelection();

    QListWidget* resultList() const { return resultList_; }
    QMenu* resultMenu() const { return resultMenu_; }
    QPushButton* getDataButton() const { return getDataButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QProgressBar* gauge() const { return gauge_; }

    void start() override;
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }

signals:
    void helpRequested();

private:
    QList<int> selectedIndexes() const;
    void selectIndexes(const QList<int>& indexes);

    app::ui::MainWindow& mainWindow_;
    QList<WordCount> entries_;
    bool stopRequested_ = false;
    bool running_ = false;

    QButtonGroup* modeGroup_;
    QButtonGroup* filterGroup_;
    QLineEdit* separatorEdit_;
    QListWidget* resultList_;
    QMenu* resultMenu_;
    QProgressBar* gauge_;
    QPushButton* getDataButton_;
    QPushButton* stopButton_;
    QPushButton* helpButton_;
};

} // namespace gridora::product::ui
