#pragma once

#include "app/grid.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace gridora::product::ui {

// "Auto": the main table's header (upper grid) and the added table's header (lower grid). Choosing a
// column of at least 3 in each and pressing the button writes the added headers from the lower column on
// into the main table from the upper column on and makes the matching correspondences; a right click on
// the button asks for help instead.
class AutoHeadersWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AutoHeadersWindow(QWidget* parent = nullptr);

    void fill(const app::Grid& main, const app::Grid& added);
    // The grid columns chosen in the upper and the lower grid (0 when none).
    int mainColumn() const;
    int addedColumn() const;
    void setChosenColumns(int mainColumn, int addedColumn);

    QTableWidget* mainHeaders() const { return mainHeaders_; }
    QTableWidget* addedHeaders() const { return addedHeaders_; }
    QPushButton* replaceButton() const { return replaceButton_; }

signals:
    void replaceRequested(int mainColumn, int addedColumn);
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* mainHeaders_;
    QTableWidget* addedHeaders_;
    QPushButton* replaceButton_;
};

} // namespace gridora::product::ui
