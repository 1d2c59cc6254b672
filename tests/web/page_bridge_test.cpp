/*
 * Checks how alert texts raised by a web page are turned into answers for the program.
 * bridgeAnswerOf and bridgePayload are tried alone on a text, then PageBridge, which adds state:
 * an answer has to be armed before take hands it over, and the scope given to arm decides when the
 * arming ends. The remaining tests compare the scroll scripts, the parsing of scroll answers and
 * the joining of script results with exact values.
 */
#include "web/page_bridge.h"

#include <gtest/gtest.h>

using namespace gridora::web;

namespace {
// kOtherFrame differs from this source only in the first flag and kProgramPage only in the second,
// so a different outcome of take for the same text and arming comes from that flag alone.
const AlertSource kMainPage{true, false};
const AlertSource kOtherFrame{false, false};
const AlertSource kProgramPage{true, true};
} // namespace

TEST(PageBridge, PrefixesCountOnlyAtTheStart) {
    struct Case {
        const char* text;
        std::optional<BridgeAnswer> answer;
        const char* payload;
    } cases[] = {
        {"[JSDATA][ANSWER]:10,20", BridgeAnswer::PageData, "10,20"},
        {"[JSRESULT]:value", BridgeAnswer::ScriptResult, "value"},
        {"[JSRESULT2]:picked", BridgeAnswer::PickedText, "picked"},
        {"[JSRESULT3]:selected", BridgeAnswer::SelectedText, "selected"},
        {"[JSRESULT6]:https://s.ru/a.jpg", BridgeAnswer::PickedImage, "https://s.ru/a.jpg"},
        // The gallery's payload keeps its prefix.
        {"[JSRESULT_MULTI][GTSGROW]:3,4", BridgeAnswer::GalleryCommand, "[JSRESULT_MULTI][GTSGROW]:3,4"},
        {"see [JSRESULT]:value", std::nullopt, ""},
        {"[jsresult]:value", std::nullopt, ""},
        {"hello", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(bridgeAnswerOf(text), c.answer) << c.text;
        // Rows with nullopt have no answer to dereference, so their empty payload is not compared.
        if (c.answer) {
            EXPECT_EQ(bridgePayload(*c.answer, text), QString::fromUtf8(c.payload)) << c.text;
        }
    }
}

TEST(PageBridge, OnlyArmedAnswersAreTaken) {
    PageBridge bridge;
    // Nothing armed: a page's own alert with a prefix is an ordinary dialog.
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT]:x"), kMainPage));

    bridge.arm(BridgeAnswer::PageData, ArmScope::Once);
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSDATA][ANSWER]:1,2"), kOtherFrame)); // a foreign frame
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT]:x"), kMainPage));           // another answer
    // The two refusals above must leave the arming in place, or this take would find nothing
    // armed.
    const auto taken = bridge.take(QStringLiteral("[JSDATA][ANSWER]:1,2"), kMainPage);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->answer, BridgeAnswer::PageData);
    EXPECT_EQ(taken->payload, QStringLiteral("1,2"));
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSDATA][ANSWER]:1,2"), kMainPage)); // once only
}

TEST(PageBridge, ScopesEndAsTheyShould) {
    PageBridge bridge;
    bridge.arm(BridgeAnswer::ScriptResult, ArmScope::UntilNavigation);
    bridge.arm(BridgeAnswer::PickedText, ArmScope::Once);
    bridge.arm(BridgeAnswer::GalleryCommand, ArmScope::ProgramPages);
    EXPECT_TRUE(bridge.take(QStringLiteral("[JSRESULT]:a"), kMainPage));
    EXPECT_TRUE(bridge.take(QStringLiteral("[JSRESULT]:b"), kMainPage));
    // Gallery commands come only from the program's own pages.
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT_MULTI][DELETE_ELEMENT]:2,3,0,"), kMainPage));
    EXPECT_TRUE(bridge.take(QStringLiteral("[JSRESULT_MULTI][DELETE_ELEMENT]:2,3,0,"), kProgramPage));

    bridge.navigated();
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT]:c"), kMainPage));
    // PickedText was armed Once and not taken, so this shows that navigated also ends an unused
    // Once arming.
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT2]:c"), kMainPage));
    EXPECT_TRUE(bridge.armed(BridgeAnswer::GalleryCommand));
    bridge.disarm(BridgeAnswer::GalleryCommand);
    EXPECT_FALSE(bridge.take(QStringLiteral("[JSRESULT_MULTI][GTSGROW]:1,1"), kProgramPage));
}

TEST(PageBridge, ScrollAnswersAndScripts) {
    // The page sends scrollY before scrollX while QPoint takes x first, so 120,30 becomes x 30 and
    // y 120.
    EXPECT_EQ(parseScrollAnswer(QStringLiteral("120,30")), QPoint(30, 120));
    // A zoomed page scrolls by fractions: the offsets are rounded rather than lost.
    EXPECT_EQ(parseScrollAnswer(QStringLiteral("120.6,30.4")), QPoint(30, 121));
    for (const char* bad : {"", "12", "a,b", "1,", ",2", "1;2", "nan,1"})
        EXPECT_FALSE(parseScrollAnswer(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(scrollQueryScript(),
              QStringLiteral("alert(\"[JSDATA][ANSWER]:\"+window.scrollY+\",\"+window.scrollX);"));
    EXPECT_EQ(scrollRestoreScript(5, 700), QStringLiteral("window.scrollTo(5,700);"));
    // Placeholders are matched by case and replaced wherever they occur: both [CURSOR_X] become 7,
    // while [cursor_x] stays.
    EXPECT_EQ(
        userScriptWithCursor(QStringLiteral("f([CURSOR_X],[CURSOR_Y],[cursor_x],[CURSOR_X])"), QPoint(7, -2)),
        QStringLiteral("f(7,-2,[cursor_x],7)"));
}

TEST(PageBridge, ScriptResultsAppendAfterAComma) {
    EXPECT_EQ(appendScriptResult(QString(), QStringLiteral("r")), QStringLiteral("r"));
    EXPECT_EQ(appendScriptResult(QStringLiteral("  "), QStringLiteral("r")), QStringLiteral("r"));
    // The old text is trimmed before the comma is added; in the case above, blanks alone count as
    // no text, so no comma leads.
    EXPECT_EQ(appendScriptResult(QStringLiteral(" old "), QStringLiteral("r")), QStringLiteral("old,r"));
}
