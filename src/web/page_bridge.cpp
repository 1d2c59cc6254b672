/*
 * Connects page scripts to the program through alert texts. The script builders emit or rewrite
 * JavaScript, and an alert raised by it comes back to take(), which recognises the prefix, looks
 * up the arm for that answer and checks the alert's source against the arm's scope before cutting
 * out the payload. The arms are the only state, so arm() has to run before the script does. The
 * remaining functions turn payloads into a scroll point or cell text.
 */
#include "web/page_bridge.h"

#include "text/string_core.h"

#include <cmath>
#include <limits>

namespace gridora::web {

namespace {

// In the order the prefixes are tested.
constexpr BridgeAnswer kAnswers[] = {BridgeAnswer::PageData,    BridgeAnswer::ScriptResult,
                                     BridgeAnswer::PickedText,  BridgeAnswer::SelectedText,
                                     BridgeAnswer::PickedImage, BridgeAnswer::GalleryCommand};

std::optional<int> scrollOffset(const QString& text) {
    bool ok = false;
    const double value = text::ClearStringTails(text).toDouble(&ok);
    // NaN compares false with everything, so the range test alone would let it through to lround;
    // the range test keeps the rounded value within int.
    if (!ok || !std::isfinite(value) || std::abs(value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(std::lround(value));
}

} // namespace

QString bridgePrefix(BridgeAnswer answer) {
    switch (answer) {
    case BridgeAnswer::PageData:
        return QStringLiteral("[JSDATA][ANSWER]:");
    case BridgeAnswer::ScriptResult:
        return QStringLiteral("[JSRESULT]:");
    case BridgeAnswer::PickedText:
        return QStringLiteral("[JSRESULT2]:");
    case BridgeAnswer::SelectedText:
        return QStringLiteral("[JSRESULT3]:");
    case BridgeAnswer::PickedImage:
        return QStringLiteral("[JSRESULT6]:");
    case BridgeAnswer::GalleryCommand:
        return QStringLiteral("[JSRESULT_MULTI]");
    }
    return {};
}

std::optional<BridgeAnswer> bridgeAnswerOf(const QString& alertText) {
    // No prefix is the beginning of another, so at most one can match.
    for (const BridgeAnswer answer : kAnswers)
        if (alertText.startsWith(bridgePrefix(answer)))
            return answer;
    return std::nullopt;
}

QString bridgePayload(BridgeAnswer answer, const QString& alertText) {
    if (answer == BridgeAnswer::GalleryCommand)
        return alertText;
    // Cuts by length without checking the prefix, so the caller must already have matched the
    // answer, as take() does.
    return alertText.mid(bridgePrefix(answer).size());
}

void PageBridge::arm(BridgeAnswer answer, ArmScope scope) {
    // Arming an answer again replaces its earlier scope.
    arms_.insert(int(answer), scope);
}

void PageBridge::disarm(BridgeAnswer answer) {
    arms_.remove(int(answer));
}

void PageBridge::navigated() {
    for (auto it = arms_.begin(); it != arms_.end();) {
        if (it.value() == ArmScope::ProgramPages)
            ++it;
        else
            it = arms_.erase(it);
    }
}

std::optional<PageBridge::Taken> PageBridge::take(const QString& alertText, const AlertSource& source) {
    const std::optional<BridgeAnswer> answer = bridgeAnswerOf(alertText);
    if (!answer)
        return std::nullopt;
    const auto arm = arms_.constFind(int(*answer));
    if (arm == arms_.constEnd())
        return std::nullopt;
    switch (arm.value()) {
    case ArmScope::Once:
        // Tested before the removal, so an alert from a foreign frame does not use up the arm.
        if (!source.mainPage)
            return std::nullopt;
        arms_.remove(int(*answer));
        break;
    case ArmScope::UntilNavigation:
        if (!source.mainPage)
            return std::nullopt;
        break;
    case ArmScope::ProgramPages:
        if (!source.programPage)
            return std::nullopt;
        break;
    }
    return Taken{*answer, bridgePayload(*answer, alertText)};
}

QString scrollQueryScript() {
    return QStringLiteral("alert(\"[JSDATA][ANSWER]:\"+window.scrollY+\",\"+window.scrollX);");
}

QString scrollRestoreScript(int x, int y) {
    return QStringLiteral("window.scrollTo(%1,%2);").arg(x).arg(y);
}

std::optional<QPoint> parseScrollAnswer(const QString& payload) {
    const qsizetype comma = payload.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // The vertical offset comes first: "120.5,0" gives QPoint(0, 121). With "1,2,3" the second
    // part is "2,3", which is no number, so there is no result.
    const std::optional<int> y = scrollOffset(payload.left(comma));
    const std::optional<int> x = scrollOffset(payload.mid(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

QString pickedTextScript() {
    // With no element at the point the script returns without an alert, so a PickedText arm stays
    // set.
    return QStringLiteral("(function(){var e=document.elementFromPoint([CURSOR_X],[CURSOR_Y]);if(!e)return;"
                          "var t=e.textContent||'';e.style.color='red';e.style.fontWeight='bold';"
                          "alert('[JSRESULT2]:'+t);})();");
}

QString selectedTextScript() {
    return QStringLiteral("alert('[JSRESULT3]:'+String(window.getSelection()));");
}

QString userScriptWithCursor(const QString& script, QPoint cursor) {
    QString result = script;
    result.replace(QStringLiteral("[CURSOR_X]"), QString::number(cursor.x()));
    result.replace(QStringLiteral("[CURSOR_Y]"), QString::number(cursor.y()));
    return result;
}

QString appendScriptResult(const QString& cell, const QString& result) {
    const QString old = text::ClearStringTails(cell);
    // An empty result still adds the comma: "a" becomes "a,".
    return old.isEmpty() ? result : old + QLatin1Char(',') + result;
}

} // namespace gridora::web
