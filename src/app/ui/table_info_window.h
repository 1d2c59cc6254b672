#pragma once

#include <QWidget>

class QLabel;

namespace gridora::app::ui {

class MainWindow;

// "Информация о таблице": the numbers of rows, columns and products of the active table, refreshed when
// shown, by its link and whenever the tabs change while it is shown.
class TableInfoWindow final : public QWidget {
    Q_OBJECT
public:
    explicit TableInfoWindow(MainWindow& mainWindow);

    void GETActiveTableInfo();
    QStringList lines() const;

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MainWindow& mainWindow_;
    QLabel* rows_;
    QLabel* columns_;
    QLabel* products_;
};

} // namespace gridora::app::ui
