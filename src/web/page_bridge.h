#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <optional>

// The way scripts the program runs in the web page preview answer: through the page's `alert`, whose
// text starts with a prefix that says what the answer is for. A page must never be able to write into a
// table on its own, so a prefix counts only while the program armed it for the answer it waits for.
namespace gridora::web {

// The answers, in the order their prefixes are tested.
enum class BridgeAnswer {
    PageData,       // "[JSDATA][ANSWER]:" (the scroll position query)
    ScriptResult,   // "[JSRESULT]:" (the user's F2 script: into the result column)
    PickedText,     // "[JSRESULT2]:" (the text of the element under the mouse)
    SelectedText,   // "[JSRESULT3]:" (the page's selection)
    PickedImage,    // "[JSRESULT6]:" (the address of the image under the mouse)
    GalleryCommand, // "[JSRESULT_MULTI]" (the program's gallery pages; the payload keeps the prefix)
};
constexpr int kBridgeAnswerCount = 6;

// The prefix of an answer, character for character.
QString bridgePrefix(BridgeAnswer answer);
// The answer whose prefix begins `alertText` (only at its very start), or none.
std::optional<BridgeAnswer> bridgeAnswerOf(const QString& alertText);
// The payload of an alert of that answer: the text after the prefix, or the whole text for the gallery.
QString bridgePayload(BridgeAnswer answer, const QString& alertText);

// How long an armed answer stays armed.
enum class ArmScope {
    Once,            // the next answer from the page the script ran in; dropped at the next navigation
    UntilNavigation, // every answer from the page the script ran in, until the next navigation
    ProgramPages,    // answers from the program's own generated pages only, for as long as it stays armed
};

// Where an alert came from.
struct AlertSource {
    bool mainPage = false;    // the frame's origin is that of the page shown (not a frame of another site)
    bool programPage = false; // the page is one the program generated itself
};

// The armed answers. The owner arms an answer right before it runs the script that sends it, tells the
// bridge of every navigation, and hands it every alert; take() returns the payload of an armed answer
// (and the alert is then consumed) or nothing (the alert is an ordinary page dialog).
class PageBridge {
public:
    void arm(BridgeAnswer answer, ArmScope scope);
    void disarm(BridgeAnswer answer);
    bool armed(BridgeAnswer answer) const { return arms_.contains(int(answer)); }
    // A new page is loading: the answers armed for the page the scripts ran in are dropped.
    void navigated();

    struct Taken {
        BridgeAnswer answer;
        QString payload;
    };
    std::optional<Taken> take(const QString& alertText, const AlertSource& source);

private:
    QHash<int, ArmScope> arms_;
};

// The script that asks the page for its scroll position; answers "y,x".
QString scrollQueryScript();
// The script that scrolls the page to (x, y).
QString scrollRestoreScript(int x, int y);
// The scroll position of a "[JSDATA][ANSWER]:" payload "y,x": offsets are rounded to whole pixels (a
// zoomed page scrolls by fractions); none when the text is not a pair of numbers.
std::optional<QPoint> parseScrollAnswer(const QString& payload);
// The script that answers "[JSRESULT2]:" with the text of the element at the mouse position ("[CURSOR_X]",
// "[CURSOR_Y]" put in by userScriptWithCursor) and marks the element red and bold.
QString pickedTextScript();
// The script that answers "[JSRESULT3]:" with the page's selected text.
QString selectedTextScript();
// The user's script with every "[CURSOR_X]" and "[CURSOR_Y]" (exact case) replaced by the mouse position.
QString userScriptWithCursor(const QString& script, QPoint cursor);
// The text under each template row of the template editor.
inline const QString kScriptHelpText = QStringLiteral(
    "F2 для выполнения Javascript ([CURSOR_X] и [CURSOR_Y] для передачи координат курсора в скрипт, "
    "alert(\"[JSRESULT]:\"+resultdata) для вывода результата работы скрипта в ячейку)");

// The text of a cell after a script result arrived: the result when the trimmed cell is empty, else the
// trimmed cell, "," and the result.
QString appendScriptResult(const QString& cell, const QString& result);

} // namespace gridora::web
