#pragma once

#include "web/characteristics_autofill.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace gridora::app {
class Clipboard;
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::web {

inline const QString kPropsAssistantCaption = QStringLiteral("Props Zuvuvarurev");
inline const QString kKeyTableNotActiveMessage =
    QStringLiteral("Перейдите к той таблице, для которой был задан ключевой столбец. Либо снова задайте "
                   "ключевой столбец для нужной таблицы!");
inline const QString kSelectKeyColumnMessage = QStringLiteral("Сначала выделите в таблице ключевой столбец.");
inline const QString kSetKeyColumnFirstMessage = QStringLiteral("Сначала задайте ключевой столбец.");
inline const QString kRowListEmptyMessage = QStringLiteral("Список пуст!");
inline const QString kAllFilledMessage = QStringLiteral("Все характеристики заполнены. Ура!");
inline const QString kPreferredRowErrorMessage = QStringLiteral("Ошибка");
inline const QString kNothingCopiedMemo = QStringLiteral("Ничего не скопировано!!!");
inline const QString kClipboardEmptyMemo = QStringLiteral("Буфер обмена системы пустой.");
inline const QString kRowPastedMemo = QStringLiteral("Данные вставлены в строку ");
inline const QString kCellsFilledMemo = QStringLiteral("Заполнено ячеек: ");
// Between the cells of a row's characteristics on the clipboard.
inline const QString kCharacteristicsSeparator = QStringLiteral("[CSVCS]");

// Colour marks of the cells the assistant writes: a picked value, and pasted or autofilled values.
constexpr int kPickedValueColour = 5;
constexpr int kPastedValueColour = 3;

// A product row of the key table as the assistant lists it.
struct AssistantRow {
    enum State { NotVisited = 0, Visited = 1, ValueInserted = 2 };
    QString key; // the trimmed key, "N/A" when empty
    int state = NotVisited;
    int emptyCount = 0; // empty characteristic cells of the row
};

// The properties assistant: it walks the products of a key table, lists each product's empty
// characteristics (columns from the first characteristic column on whose header is not empty), finds the
// selected characteristic's name on the product's page and writes the value the user picks into the cell,
// then goes on to the next empty characteristic. All table changes go through the workspace's edit frame.
//
// Row lines: line i stands for grid row i + 2. Characteristic lines: "column | header".
class CharacteristicsAssistant final : public QObject {
    Q_OBJECT
public:
    CharacteristicsAssistant(app::Workspace& workspace, app::Notifier& notifier, QObject* parent = nullptr);

    // The page's text, where names are looked for.
    void setPageTextSource(std::function<QString()> source) { pageText_ = std::move(source); }

    int firstColumn() const { return firstColumn_; }
    void setFirstColumn(int column) { firstColumn_ = qBound(1, column, 777777777); }
    int keySlot() const { return keySlot_; }
    int keyColumn() const { return keyColumn_; }
    int currentRow() const { return currentRow_; }

    const QList<AssistantRow>& rows() const { return rows_; }
    int currentLine() const { return currentLine_; }
    void setCurrentLine(int line) { currentLine_ = line; }
    const QStringList& characteristics() const { return characteristics_; }
    int selectedCharacteristic() const { return selectedCharacteristic_; }
    void setSelectedCharacteristic(int index) { selectedCharacteristic_ = index; }
    bool undoAvailable() const { return undo_.line >= 0; }

    // True when the key table is the active tab; otherwise says kKeyTableNotActiveMessage.
    bool CheckIsCurrentF58SGOpen();

    // "Set the key column": the active tab becomes the key table, its current cell's column the key
    // column and its row the current row; every row is listed anew.
    void setKeyColumn(int slot, int col, int row);
    // Recounts the rows' empty characteristics (and reads their keys again), keeping the visit states.
    void refresh();
    // Makes a row of a tab current (see the window's lists).
    void LoadRowToF58(int slot, int RowIndex, int KeyColumnIndex, bool MakeSelectCurrentItem,
                      bool MustObtainFullData, bool OnlyUpdateLB2ViewInfo);
    // Opens the product of a row line (a double click): the row becomes current and its page is asked for.
    void openLine(int line);
    // F7: goes to the row with most empty characteristics (see the Algorithms of the window).
    void SelectMostPreferedRow(bool flag = false);

    // Looks for a characteristic name in the page: the whole name first, then, clicked again, its words one
    // by one. Asks for the page search through pageSearchRequested.
    void WBSearch(QString Str, bool ClearPreVertLine);
    // A click on a characteristic line.
    void characteristicClicked(int index);

    // Writes a picked value into the selected characteristic's cell of the current row (mark 5, undoable),
    // then goes on to the next characteristic. False when nothing was written.
    bool insertValue(const QString& value);
    // Empties the cell of the last insertion and lists its characteristic again.
    bool undoInsert();

    // Ctrl+C on a row line: the row's characteristics joined by kCharacteristicsSeparator (empty cells
    // keep their places, so a paste puts every value back into its own column).
    bool copyRow(int line, app::Clipboard& clipboard);
    // Ctrl+V on a row line: the pieces of the clipboard into the row's empty characteristic cells.
    bool pasteRow(int line, app::Clipboard& clipboard);

    // Autofill: the page's characteristics matched with the current row's empty characteristic headers
    // (or all of them with `loadAllChars`). Nothing matched when the key table is not ready.
    CharacteristicMatches matchPage(bool loadAllChars, const QString& url, const QString& html,
                                    const AutofillSettings& settings, const SiteRuleHosts& hosts);
    // Writes the values of the matches into the current row's empty cells (mark 3, one undoable edit).
    // Returns the number of cells written.
    int writeMatches(const CharacteristicMatches& matches);

signals:
    // A row became current: the key cell (slot, key column, row); the window selects it in the grid and
    // shows its text as the page's caption.
    void rowLoaded(int slot, int col, int row, const QString& key);
    // The lists or their states changed; `scrollToCurrent` asks the row list to scroll its line to the top.
    void listsChanged(bool scrollToCurrent);
    void memoShown(const QString& text);
    // Search the page for this text (not forward, any letter case).
    void pageSearchRequested(const QString& text);
    // A double-clicked or preferred row: the preview shows its key's page.
    void pageRequested(int slot, int col, int row);
    // A written cell to bring into view.
    void cellWritten(int slot, int col, int row);

private:
    bool keyTableActive() const;
    bool keyTableReady(); // key table set, a data row current, the key table active (message otherwise)
    int emptyCharacteristicCount(int row) const;
    void refillCharacteristics();
    void resetWordSearch();

    app::Workspace& workspace_;
    app::Notifier& notifier_;
    std::function<QString()> pageText_;
    int firstColumn_ = 10;
    int keySlot_ = -1;
    int keyColumn_ = -1;
    int currentRow_ = 1;
    QList<AssistantRow> rows_;
    int currentLine_ = -1;
    QStringList characteristics_;
    int selectedCharacteristic_ = -1;
    // Word-by-word search: the row and characteristic line searched last (-1: none) and the next word.
    int t_F58WBSearchPrevRow = -1;
    int t_F58WBSearchPrevAttributeIndex = -1;
    int t_F58WBSearchCounter = 0;
    // The last insertion: the characteristic line, its row, column and list index (-1: none).
    struct {
        QString text;
        int row = -1;
        int col = -1;
        int line = -1;
    } undo_;
};

} // namespace gridora::web
