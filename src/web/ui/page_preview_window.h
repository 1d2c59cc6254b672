#pragma once

#include "app/ui/tool_windows.h"
#include "web/page_preview_settings.h"

#include <QWidget>
#include <array>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::app::ui {
class AttributeToolLink;
}

namespace gridora::web {
class PagePreview;
}

namespace gridora::web::ui {

class BrowserView;

// "Webpage Preview": the embedded browser that follows the cells the user selects (see PagePreview), its
// tool bar (modes, link separator, column filter, the template and script editor, scroll position,
// cookies, the page address into the table, the auto-wait), the list of a cell's links and the find bar.
class PagePreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // The browser keeps its cookies and cache under `storageFolder`. The web-windows library must be
    // loaded (ensureWebWindows).
    PagePreviewWindow(app::Workspace& workspace, app::Notifier& notifier, const QString& storageFolder,
                      QWidget* parent = nullptr);
    ~PagePreviewWindow() override;

    PagePreview& preview() { return *preview_; }
    // The notifier of what the window's pages do: their messages (a script's answer once a page loaded, a
    // gallery's answer) belong to this window, wherever the user works meanwhile.
    app::Notifier& notifier() { return notifier_; }
    BrowserView& browser() { return *browser_; }
    PagePreviewSettings settings() const;
    void setSettings(const PagePreviewSettings& settings);

    // The main window's image view command: the "IMG" gallery of a cell, the column filter off.
    void showCellImages(const QString& cellText);
    // "Set Window size:": the size of the two fields (at most the screen's work area, written back into
    // them), at the bottom right corner of the work area.
    void placeWindow();
    // Ctrl+F: the find bar shows, its text selected, and the page is searched.
    void showFindBar();
    // Esc: closes the find bar when it shows, else the window.
    void escape();

    QRadioButton* modeButton(PreviewMode mode) const { return modeButtons_[size_t(int(mode) - 1)]; }
    QListWidget* linkList() const { return links_; }
    QWidget* findBar() const { return findBar_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QWidget* templatePanel() const { return templatePanel_; }
    QToolButton* templateButton() const { return templateButton_; }
    // The attribute panel works with the product options tool through this link (set by the tool).
    void setAttributeLink(app::ui::AttributeToolLink* link) { attributeLink_ = link; }
    QToolButton* attributeButton() const { return attributeButton_; }
    QWidget* attributePanel() const { return attributePanel_; }
    // The second row of commands, where tools add theirs.
    QToolBar* commandBar() const { return commandBar_; }
    // "Получить атрибуты" (replaceList) and "+ Добавить атрибуты": the page's HTML to the options tool.
    void readAttributes(bool replaceList);
    QAction* restoreScrollAction() const { return restoreScroll_; }
    QAction* scriptAction() const { return scriptAction_; }
    const std::array<QsciScintilla*, kPreviewScriptCount>& scriptEditors() const { return scripts_; }

signals:
    void helpRequested();
    void autoWaitRequested();
    // "Zuvuvarurev": the properties assistant beside the preview.
    void assistantRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QToolBar* bar, QToolBar* second);
    QWidget* buildTemplatePanel();
    QWidget* buildAttributePanel();
    void updateSettings();
    void setTemplatePanelOpen(bool open);

    app::ui::AskingNotifier notifier_;
    BrowserView* browser_;
    PagePreview* preview_;
    std::array<QRadioButton*, kPreviewModeCount> modeButtons_{};
    QButtonGroup* modes_ = nullptr;
    QSpinBox* widthSpin_ = nullptr;
    QSpinBox* heightSpin_ = nullptr;
    QSpinBox* columnFilter_ = nullptr;
    QLineEdit* separator_ = nullptr;
    std::array<QLineEdit*, kPreviewTemplateCount> templates_{};
    std::array<QsciScintilla*, kPreviewScriptCount> scripts_{};
    std::array<QSpinBox*, kPreviewScriptCount> resultColumns_{};
    QLineEdit* localPrefix_ = nullptr;
    QWidget* templatePanel_ = nullptr;
    QToolButton* templateButton_ = nullptr;
    QToolButton* attributeButton_ = nullptr;
    QWidget* attributePanel_ = nullptr;
    app::ui::AttributeToolLink* attributeLink_ = nullptr;
    QListWidget* links_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QAction* restoreScroll_ = nullptr;
    QAction* scriptAction_ = nullptr;
    QAction* stateAction_ = nullptr;
    QToolBar* commandBar_ = nullptr;
    bool placed_ = false;
    bool loadingSettings_ = false;
};

} // namespace gridora::web::ui
