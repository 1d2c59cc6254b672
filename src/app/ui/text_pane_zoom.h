#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

class QsciScintilla;

namespace gridora::project {
class SettingsRegistry;
}

namespace gridora::app::ui {

// The fixed-pitch font every text pane of the program opens with: the platform's monospace family at
// the size of the platform's normal user-interface text, given in points so the editors draw it at that
// size (an editor given a pixel size reads it as "no size" and draws letters a few pixels tall).
// When that family is not monospaced after all, the first installed family that is takes its place.
QFont readableTextPaneFont();
// Whether a font draws narrow and wide letters (Latin and Cyrillic) with one advance width. Asked of the
// glyphs, because a monospaced font whose files carry no spacing mark reads as proportional to
// QFontInfo::fixedPitch.
bool drawsMonospaced(const QFont& font);
// Puts that font on every style of the editor and of its lexer, if it has one.
void applyReadableFont(QsciScintilla* editor);

// The text size the user chose with Ctrl+wheel or Ctrl+plus/minus in any text pane (the cell editor, the
// rule editor, the test bench): one zoom shared by all of them and kept in the options file.
class TextPaneZoom final : public QObject {
    Q_OBJECT
public:
    static inline const QString kSettingTag = QStringLiteral("TEXT_PANES_ZOOM");
    // The editors' own limits, in points added to the font's size.
    static constexpr int kMinZoom = -10;
    static constexpr int kMaxZoom = 20;

    explicit TextPaneZoom(QObject* parent = nullptr) : QObject(parent) {}

    int zoom() const { return zoom_; }
    // Sets the zoom of every attached pane.
    void setZoom(int zoom);
    // The pane takes the current zoom now, and a zoom the user sets in it goes to all panes.
    void attach(QsciScintilla* pane);
    // Registers kSettingTag with the options file's items.
    void registerSetting(project::SettingsRegistry& items);

private:
    int zoom_ = 0;
    bool applying_ = false;
    QList<QPointer<QsciScintilla>> panes_;
};

} // namespace gridora::app::ui
