#pragma once

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace gridora::app {
class Clipboard;
}

namespace gridora::web {
class CharacteristicsAssistant;
}

namespace gridora::web::ui {

// The assistant's product rows as a virtual list: one line a row of the key table, drawn by
// AssistantRowDelegate (row number, empty count, key) on the colour of its visit state.
class AssistantRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit AssistantRowsModel(const CharacteristicsAssistant& assistant, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The assistant's rows were listed anew or recounted.
    void reset();

    enum Role { CountRole = Qt::UserRole, StateRole };

private:
    const CharacteristicsAssistant& assistant_;
};

// The current row's empty characteristics ("column | header") as a virtual list.
class CharacteristicsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CharacteristicsModel(const CharacteristicsAssistant& assistant, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void reset();

private:
    const CharacteristicsAssistant& assistant_;
};

// "Props Zuvuvarurev": the window of the properties assistant (see CharacteristicsAssistant). It shows the
// key table's rows and the current row's empty characteristics, the messages and the picked values; the
// tool that owns it connects it to the web page preview.
class CharacteristicsAssistantWindow final : public QWidget {
    Q_OBJECT
public:
    CharacteristicsAssistantWindow(CharacteristicsAssistant& assistant, app::Clipboard& clipboard,
                                   QWidget* parent = nullptr);

    QLineEdit* searchEdit() const { return searchEdit_; }
    QListView* rowsView() const { return rowsView_; }
    QListView* characteristicsView() const { return charsView_; }
    QPlainTextEdit* memo() const { return memo_; }
    QSpinBox* firstColumnSpin() const { return firstColumn_; }
    QLabel* keyLabel() const { return keyLabel_; }
    QToolButton* undoButton() const { return undoButton_; }
    QToolButton* autofillButton() const { return autofillButton_; }

signals:
    void helpRequested();
    // "Set the key column": the tool hands over the active tab's current cell.
    void keyColumnRequested();
    // Insert the page's selected text.
    void selectionPickRequested();
    // The autofill button: left click fills, right click opens the settings window.
    void autofillRequested();
    void autofillSettingsRequested();
    // Search the page for this text (not forward, any letter case).
    void pageSearchRequested(const QString& text);
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLists(bool scrollToCurrent);

    CharacteristicsAssistant& assistant_;
    app::Clipboard& clipboard_;
    AssistantRowsModel* rowsModel_;
    CharacteristicsModel* charsModel_;
    QLineEdit* searchEdit_;
    QListView* rowsView_;
    QListView* charsView_;
    QPlainTextEdit* memo_;
    QSpinBox* firstColumn_;
    QLabel* keyLabel_;
    QToolButton* undoButton_ = nullptr;
    QToolButton* autofillButton_ = nullptr;
};

} // namespace gridora::web::ui
