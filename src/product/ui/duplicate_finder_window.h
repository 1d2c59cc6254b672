#pragma once

#include "app/progress.h"
#include "product/duplicate_finder.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

class DuplicateKeepListWindow;
class SharedWordsView;

// "DaDadi": lists the titles of one column coloured by their strongest match, lists the titles that
// share words with the selected one, lets the user record duplicates from the keyboard and finally
// marks the duplicate rows in the table. The matching runs on all cores while the window stays usable;
// the window itself is the run's progress and stop.
class DuplicateFinderWindow final : public QDialog, public app::ProgressSink {
    Q_OBJECT
public:
    explicit DuplicateFinderWindow(app::ui::MainWindow& mainWindow);

    DuplicateFinderSettings settings() const;
    void setSettings(const DuplicateFinderSettings& settings);
    const DuplicateFinder& finder() const { return finder_; }
    DuplicateKeepListWindow* keepListWindow() const { return keepListWindow_; }

    // "Получить данные", "Перекрасить", "Остановить", "Отметить дубли".
    void getData();
    void rematch();
    void stop();
    void markDuplicates();
    // Lists the candidates of a title (its position in the left list).
    void selectTitle(int index);
    // Draws the selected title beside a candidate (its position in the right list).
    void showCandidate(int index);
    // Records the selected candidates as duplicates of the selected title and lists its candidates again.
    void recordSelectedCandidates();
    // Moves to the title of the current candidate in the left list.
    void goToCandidateTitle();

    QListWidget* titleList() const { return titleList_; }
    QListWidget* candidateList() const { return candidateList_; }
    QListWidget* groupList() const { return groupList_; }
    QPushButton* getDataButton() const { return getDataButton_; }
    QPushButton* rematchButton() const { return rematchButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* markButton() const { return markButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QProgressBar* gauge() const { return gauge_; }
    SharedWordsView* wordsView() const { return wordsView_; }
    QLabel* firstTitleLabel() const { return firstTitleLabel_; }
    QLabel* secondTitleLabel() const { return secondTitleLabel_; }

    // Progress of a matching run.
    void start() override;
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }

signals:
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void match();
    void setRunning(bool running);
    void fillTitleList();
    void paintTitles();
    void listGroups();
    void selectGridRow(int row);

    app::ui::MainWindow& mainWindow_;
    DuplicateFinder finder_;
    QList<DuplicateCandidate> candidates_;
    int selectedIndex_ = -1;
    bool stopRequested_ = false;
    bool running_ = false;

    QSpinBox* titleColumnSpin_;
    QSpinBox* headerRowsSpin_;
    QCheckBox* latinOnlyCheck_;
    QSpinBox* markColumnSpin_;
    QPushButton* getDataButton_;
    QPushButton* rematchButton_;
    QPushButton* stopButton_;
    QPushButton* markButton_;
    QPushButton* helpButton_;
    QProgressBar* gauge_;
    QListWidget* titleList_;
    QListWidget* candidateList_;
    QListWidget* groupList_;
    QLabel* firstTitleLabel_;
    QLabel* secondTitleLabel_;
    SharedWordsView* wordsView_;
    DuplicateKeepListWindow* keepListWindow_;
};

} // namespace gridora::product::ui
