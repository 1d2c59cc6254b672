#pragma once

#include <QList>
#include <QString>

// The data request behind the main window's buttons "Разбить выбранный столбец" and "Объединить выбранные
// столбцы": it asks for one separator, remembers it, and hands the table tools window a column request
// (which page, which columns, which separator) to run with the frame start row 2 and no end row.
namespace gridora::tools {

enum class DataRequestAction { splitColumn, MergeColumns };

inline const QString kDataRequestCaption = QStringLiteral("Ввод данных и подтверждение действия");
inline const QString kSplitNeedsSeparatorMessage =
    QStringLiteral("Сначала укажите символ (или символы) по которым разбить столбец!");
inline const QString kSelectColumnsFirstMessage =
    QStringLiteral("Сначала выделите нужные столбцы в таблице(Shift+LClick)!");

// What a table tools page is asked to do by the data request. The page it is meant for takes it in
// TableToolPage::acceptRequest and fills its own settings: the split page its separator (the text as
// entered) and at most 100 parts, leaving its keep-empty-parts box as it is; the join page its column list
// (columnListText()), its first joined row 2, its separator (an empty one joins the values directly) and
// "Удалять столбцы" on. The window then sets the frame (the split's column, start row 2, no end row),
// runs the page and closes when the run ends; the settings stay in the page afterwards.
struct ColumnToolRequest {
    DataRequestAction action = DataRequestAction::splitColumn;
    QList<int> columns; // the column to split, or the columns to join (the first receives the others)
    QString separator;  // as entered ("{br}" is the page's business)
    // The join's column list as the page's field holds it: "2,3,4".
    QString columnListText() const;
};

// The request as it stands when the window is shown: the columns are fixed then.
struct DataRequest {
    DataRequestAction action = DataRequestAction::splitColumn;
    QList<int> columns;
    QString prompt; // the request text above the separator field
};

// The split asks for the current column (1 when it is not positive); the join for the columns from the
// selection's left to its right edge when it spans more than one.
DataRequest prepareDataRequest(DataRequestAction action, int currentColumn, int selectionLeft,
                               int selectionRight);

} // namespace gridora::tools
