#pragma once

#include "app/ui/text_pastes_windows.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;

namespace gridora::app::ui {

class MainWindow;

inline const QString kSmartCopyFailedMessage =
    QStringLiteral("Ошибка копирования данных. Повторите попытку снова.");
inline const QString kNoQuickPastesCaption =
    QStringLiteral("Добавьте хотя бы одну строку в настройках быстрой вставки");

// Quick pastes, smart copy and set text. Quick pastes are inserted into the active tab's cell editor by
// Ctrl+1 .. Ctrl+9 and the editor's context menu; their text lives in the options file (F34_SE1). The
// smart-copy button on the table toolbar copies the template filled from the selected rows (a right
// click shows or hides its window); the template and separator live in the project files (F45_SE1,
// F45_EDIT1). Enter or Backspace on a block of cells opens the set-text window.
class TextPastesTool final : public QObject {
    Q_OBJECT
public:
    explicit TextPastesTool(MainWindow& window);

    // Inserts snippet `index` (from 0) at the active editor's caret, over its selection; "[SELECTED]" in
    // the snippet stands for that selection. Nothing happens for a number without a snippet.
    void PasteQuickPastes(int index);
    const QStringList& quickPastes();
    QString quickPastesText() const;
    void setQuickPastesText(const QString& text);
    // Adds the quick-paste items and the settings item to a cell editor's menu.
    void addEditorMenuItems(QMenu& menu);

    // The smart-copy button's click: the filled template goes to the clipboard.
    void ToolButton58Click();
    QString smartCopyTemplate() const;
    QString smartCopyRowSeparator() const;
    void setSmartCopyTemplate(const QString& text);
    void setSmartCopyRowSeparator(const QString& text);

    void showQuickPastesWindow();
    // Shows the smart-copy window, or closes it when it is shown.
    void toggleSmartCopyWindow();
    // The set-text window for the active tab, preset with the current cell's text.
    void showSetTextWindow();
    // Writes the set-text window's text into the selection and closes it.
    void applySetText();

    QAction* smartCopyAction() const { return smartCopyAction_; }
    QuickPastesWindow* quickPastesWindow() const { return quickPastesWindow_; }
    SmartCopyWindow* smartCopyWindow() const { return smartCopyWindow_; }
    SetTextWindow* setTextWindow() const { return setTextWindow_; }

private:
    void registerItems();
    SmartCopyWindow& ensureSmartCopyWindow();

    MainWindow& window_;
    QString quickPastesText_;
    QStringList quickPastes_;
    bool reloadQuickPastes_ = true;
    QString smartCopyTemplate_;
    QString smartCopyRowSeparator_;
    QAction* smartCopyAction_ = nullptr;
    QPointer<QuickPastesWindow> quickPastesWindow_;
    QPointer<SmartCopyWindow> smartCopyWindow_;
    QPointer<SetTextWindow> setTextWindow_;
    int setTextSlot_ = -1;
};

} // namespace gridora::app::ui
