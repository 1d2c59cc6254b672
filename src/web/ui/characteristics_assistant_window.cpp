/*
 * Shows the rows and characteristics held by a CharacteristicsAssistant and turns clicks, keys and
 * buttons into calls on it or into signals for the owner. The two list models keep no data of
 * their own and read the assistant directly. When it reports listsChanged, refreshLists resets
 * both models and then puts back the current lines, the key label and the undo button. Page
 * searches, whether typed or started by the assistant, leave through one signal. The assistant and
 * the clipboard are held by reference and must outlive the window.
 */
#include "web/ui/characteristics_assistant_window.h"

#include "web/characteristics_assistant.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::web::ui {

namespace {

// Draws a row line: the grid row number in grey, the empty count in maroon and the key in black, on the
// highlight colour when selected, else on the colour of the row's visit state.
class AssistantRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole line itself, background included, without calling the base class. The
    // painter is shared with the other lines of the list, so its pen is saved and restored.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        // Either flag is enough, so the line with the focus is highlighted even when it is not
        // selected. The highlight wins over the visit colour.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const int state = index.data(AssistantRowsModel::StateRole).toInt();
        QColor background = option.palette.base().color();
        if (selected)
            background = option.palette.highlight().color();
        else if (state == AssistantRow::Visited)
            background = QColor(166, 202, 240);
        else if (state == AssistantRow::ValueInserted)
            background = QColor(192, 220, 192);
        painter->fillRect(option.rect, background);
        // The column offsets are meant for 96 dpi and grow with the screen: at 144 dpi the scale
        // is 1.5, so the count starts 41 pixels in instead of 27 and the key 75 instead of 50.
        const qreal scale = option.widget ? option.widget->logicalDpiX() / 96.0 : 1.0;
        const QRect r = option.rect.adjusted(2, 2, 0, 0);
        painter->setPen(Qt::gray);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::number(index.row() + 2));
        painter->setPen(QColor(128, 0, 0));
        painter->drawText(r.adjusted(qRound(27 * scale), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(AssistantRowsModel::CountRole).toString());
        painter->setPen(Qt::black);
        painter->drawText(r.adjusted(qRound(50 * scale), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

// Keeps a reference, not a copy. Any change of the assistant's rows shows in data() at once, but a
// view learns of a new count only through reset().
AssistantRowsModel::AssistantRowsModel(const CharacteristicsAssistant& assistant, QObject* parent)
    : QAbstractListModel(parent), assistant_(assistant) {}

int AssistantRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a question about the children of a line, and a flat list has none.
    return parent.isValid() ? 0 : int(assistant_.rows().size());
}

QVariant AssistantRowsModel::data(const QModelIndex& index, int role) const {
    // The rows can shrink in the assistant before the model is reset, so an index made earlier may
    // lie past the end; it gets an empty value.
    if (!index.isValid() || index.row() >= assistant_.rows().size())
        return {};
    const AssistantRow& row = assistant_.rows()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.key;
    case CountRole:
        return row.emptyCount;
    case StateRole:
        return row.state;
    default:
        return {};
    }
}

// Nothing stands between the two calls because the assistant has already changed its rows. They
// make the views read everything again, which also clears their current line and selection;
// refreshLists restores those.
void AssistantRowsModel::reset() {
    beginResetModel();
    endResetModel();
}

CharacteristicsModel::CharacteristicsModel(const CharacteristicsAssistant& assistant, QObject* parent)
    : QAbstractListModel(parent), assistant_(assistant) {}

int CharacteristicsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(assistant_.characteristics().size());
}

// Follows the same rules as the rows model, but answers the display role alone.
QVariant CharacteristicsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= assistant_.characteristics().size() || role != Qt::DisplayRole)
        return {};
    return assistant_.characteristics()[index.row()];
}

void CharacteristicsModel::reset() {
    beginResetModel();
    endResetModel();
}

CharacteristicsAssistantWindow::CharacteristicsAssistantWindow(CharacteristicsAssistant& assistant,
                                                               app::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), assistant_(assistant), clipboard_(clipboard),
      rowsModel_(new AssistantRowsModel(assistant, this)),
      charsModel_(new CharacteristicsModel(assistant, this)) {
    setObjectName(QStringLiteral("CharacteristicsAssistantWindow"));
    setWindowTitle(kPropsAssistantCaption);
    resize(360, 640);

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    // Makes one toolbar button and connects its click. The object name is set apart from the
    // visible text, and the button is returned for the callers that change it later.
    auto button = [this, bar](const char* name, const QString& text, const QString& hint,
                              QStyle::StandardPixmap icon, auto slot) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("ToolButton8", QStringLiteral("?"), QStringLiteral("Открыть справку по инструменту"),
           QStyle::SP_DialogHelpButton, [this] { emit helpRequested(); });
    // memo_ is created further down. That works because the handler reads the member through this
    // when the button is clicked, not when it is connected.
    button("ToolButton5", QStringLiteral("T"), QStringLiteral("Поместить в ячейку введенный ниже текст"),
           QStyle::SP_ArrowDown, [this] { assistant_.insertValue(memo_->toPlainText()); });
    button(
        "ToolButton7", QStringLiteral("S"),
        QStringLiteral("Поместить в ячейку выделенный в браузере текст (выделите в браузере текст и нажмите "
                       "Ctrl+правый клик)"),
        QStyle::SP_FileDialogContentsView, [this] { emit selectionPickRequested(); });
    button("ToolButton3", QStringLiteral("K"),
           QStringLiteral("Установить выбранный в таблице столбец, как ключевой"),
           QStyle::SP_DialogApplyButton, [this] { emit keyColumnRequested(); });
    button("ToolButton2", QStringLiteral("R"), QStringLiteral("Обновить список значений ключевого столбца"),
           QStyle::SP_BrowserReload, [this] { assistant_.refresh(); });
    autofillButton_ =
        button("ToolButton9", QStringLiteral("A"),
               QStringLiteral("Автоматическое заполнение характеристик (правый клик по кнопке для "
                              "настройки)"),
               QStyle::SP_MediaPlay, [this] { emit autofillRequested(); });
    // The custom policy turns a right click into a signal, which opens the settings, while a left
    // click starts the filling.
    autofillButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(autofillButton_, &QWidget::customContextMenuRequested, this,
            [this] { emit autofillSettingsRequested(); });
    undoButton_ =
        button("ToolButton1", QStringLiteral("U"), QStringLiteral("Отменить вставку значения характеристики"),
               QStyle::SP_ArrowBack, [this] { assistant_.undoInsert(); });
    undoButton_->setEnabled(false);

    firstColumn_ = new QSpinBox(this);
    firstColumn_->setObjectName(QStringLiteral("SpinEdit1"));
    firstColumn_->setRange(1, 777777777);
    // Set before the signal is connected, so showing the assistant's own number does not count as
    // a change by the user.
    firstColumn_->setValue(assistant.firstColumn());
    firstColumn_->setToolTip(
        QStringLiteral("Номер столбца, с которого получать незаполненные характеристики"));
    connect(firstColumn_, &QSpinBox::valueChanged, this, [this](int v) { assistant_.setFirstColumn(v); });
    keyLabel_ = new QLabel(QStringLiteral("Key: N/A"), this);
    keyLabel_->setObjectName(QStringLiteral("Label1"));

    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("Edit1"));
    // textEdited fires for typing but not for setText. The assistant's searches, which fill this
    // box by code, are therefore not sent a second time from here.
    connect(searchEdit_, &QLineEdit::textEdited, this,
            [this](const QString& t) { emit pageSearchRequested(t); });

    rowsView_ = new QListView(this);
    rowsView_->setObjectName(QStringLiteral("ListBox2"));
    rowsView_->setModel(rowsModel_);
    rowsView_->setItemDelegate(new AssistantRowDelegate(rowsView_));
    rowsView_->setUniformItemSizes(true);
    rowsView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list has to be watched from outside because it would take the copy and paste keys
    // itself.
    rowsView_->installEventFilter(this);
    connect(rowsView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        assistant_.setCurrentLine(index.row());
        memo_->setPlainText(QString::number(index.row() + 2) + QLatin1Char(' ') + index.data().toString());
    });
    // The first click of the pair has already gone through the handler above, so the line is
    // current by the time it is opened.
    connect(rowsView_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { assistant_.openLine(index.row()); });

    charsView_ = new QListView(this);
    charsView_->setObjectName(QStringLiteral("ListBox1"));
    charsView_->setModel(charsModel_);
    charsView_->setUniformItemSizes(true);
    charsView_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(charsView_, &QListView::clicked, this,
            [this](const QModelIndex& index) { assistant_.characteristicClicked(index.row()); });

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));

    auto* top = new QHBoxLayout;
    top->addWidget(firstColumn_);
    top->addWidget(keyLabel_, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(rowsView_);
    splitter->addWidget(charsView_);
    splitter->addWidget(memo_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addLayout(top);
    layout->addWidget(searchEdit_);
    layout->addWidget(splitter, 1);

    auto addKey = [this](const QKeySequence& key, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        // The shortcuts work while the focus is in this widget or one of its children. With the
        // default window-wide context, Escape and F7 would also act from other parts of a window
        // that contains this one.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addKey(QKeySequence(Qt::Key_Escape), [this] { close(); });
    addKey(QKeySequence(Qt::Key_F7), [this] { assistant_.SelectMostPreferedRow(); });

    connect(&assistant_, &CharacteristicsAssistant::listsChanged, this,
            &CharacteristicsAssistantWindow::refreshLists);
    connect(&assistant_, &CharacteristicsAssistant::memoShown, memo_, &QPlainTextEdit::setPlainText);
    // The box is filled for the user to see, and the request is passed on by hand since setText
    // alone does not start a search.
    connect(&assistant_, &CharacteristicsAssistant::pageSearchRequested, this, [this](const QString& text) {
        searchEdit_->setText(text);
        emit pageSearchRequested(text);
    });
    // The first fill brings in what the assistant already holds, without moving the list.
    refreshLists(false);
}

// The models are reset before the current lines are set, since a reset would wipe them. Setting a
// current index does not emit clicked, so restoring a line does not call back into the assistant.
void CharacteristicsAssistantWindow::refreshLists(bool scrollToCurrent) {
    rowsModel_->reset();
    charsModel_->reset();
    // A key column of 0 or more is shown as its number; a negative one means that none is chosen.
    keyLabel_->setText(QStringLiteral("Key: ") + (assistant_.keyColumn() >= 0
                                                      ? QString::number(assistant_.keyColumn())
                                                      : QStringLiteral("N/A")));
    undoButton_->setEnabled(assistant_.undoAvailable());
    const int line = assistant_.currentLine();
    // The assistant may have no current line, or one beyond the new list; the view then stays
    // without one.
    if (line >= 0 && line < rowsModel_->rowCount()) {
        const QModelIndex index = rowsModel_->index(line);
        rowsView_->setCurrentIndex(index);
        // Only on request, because putting the line at the top would otherwise make the list jump
        // under the user at each refresh.
        if (scrollToCurrent)
            rowsView_->scrollTo(index, QAbstractItemView::PositionAtTop);
    }
    const int selected = assistant_.selectedCharacteristic();
    if (selected >= 0 && selected < charsModel_->rowCount())
        charsView_->setCurrentIndex(charsModel_->index(selected));
}

bool CharacteristicsAssistantWindow::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C and Ctrl+V on a row line are the row's, not the main window's copy and paste.
    if (watched == rowsView_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            // Qt asks with this event before it runs a shortcut. Accepting it makes the key arrive
            // as an ordinary KeyPress, which the next block handles; without this the main
            // window's action could take it.
            event->accept();
            return true;
        }
    }
    if (watched == rowsView_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Without a current line the value is -1, and both keys go on to the list's own handling.
        const int line = rowsView_->currentIndex().isValid() ? rowsView_->currentIndex().row() : -1;
        if (line >= 0 && key->matches(QKeySequence::Copy)) {
            // The memo text is selected only if the row was copied. The key is consumed either
            // way, so the list does not put its own text on the clipboard after a refusal.
            if (assistant_.copyRow(line, clipboard_))
                memo_->selectAll();
            return true;
        }
        if (line >= 0 && key->matches(QKeySequence::Paste)) {
            assistant_.pasteRow(line, clipboard_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Qt also sends show events when the window system restores a window, so the signal can come more
// than once without a hide by the program between.
void CharacteristicsAssistantWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
}

// Emitted after the base class has handled the event. Closing with Escape arrives here as well,
// since closing a visible widget hides it.
void CharacteristicsAssistantWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit hidden();
}

} // namespace gridora::web::ui
