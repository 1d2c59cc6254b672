// The grid's key tables for the English (US) and Russian layouts, the physical keys of key events and
// the order in which a key press is dispatched.
#include "app/grid_keys.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {
// Counts on the letter key codes running without gaps from kA, so 'C' gives kA + 2. Pass capitals
// only: 'c' would give kA + 34, which is no letter key.
int letter(char c) {
    return vk::kA + (c - 'A');
}
// The digit row of the main keyboard, for 0 to 9. Keypad digits have codes of their own, counted
// from kNumpad0.
int digit(int d) {
    return vk::k0 + d;
}
} // namespace

// Each row names one physical key and what it types under both layouts, so a slip in either table
// shows up beside its counterpart: Shift with the 3 key is "#" in one and "№" in the other.
TEST(GridKeys, BothLayoutTablesGiveTheirCharacters) {
    struct Case {
        int key;
        bool shift;
        const char16_t* us;
        const char16_t* ru;
    };
    // Several Russian letters look just like Latin ones, such as those on the C and H keys, but
    // are different characters, so retyping them on a Latin layout breaks the comparison. The
    // keypad row has Shift set to show that a keypad digit stays a digit.
    const Case cases[] = {
        {letter('A'), false, u"a", u"ф"},      {letter('A'), true, u"A", u"Ф"},
        {letter('B'), false, u"b", u"и"},      {letter('C'), false, u"c", u"с"},
        {letter('Q'), true, u"Q", u"Й"},       {letter('Z'), false, u"z", u"я"},
        {letter('M'), false, u"m", u"ь"},      {letter('H'), false, u"h", u"р"},
        {digit(1), true, u"!", u"!"},          {digit(2), true, u"@", u"\""},
        {digit(3), true, u"#", u"№"},          {digit(4), true, u"$", u";"},
        {digit(6), true, u"^", u":"},          {digit(7), true, u"&", u"?"},
        {digit(0), true, u")", u")"},          {digit(5), false, u"5", u"5"},
        {vk::kSemicolon, false, u";", u"ж"},   {vk::kSemicolon, true, u":", u"Ж"},
        {vk::kComma, false, u",", u"б"},       {vk::kPeriod, true, u">", u"Ю"},
        {vk::kSlash, false, u"/", u"."},       {vk::kSlash, true, u"?", u","},
        {vk::kBackquote, false, u"`", u"ё"},   {vk::kBackquote, true, u"~", u"Ё"},
        {vk::kOpenBracket, false, u"[", u"х"}, {vk::kCloseBracket, true, u"}", u"Ъ"},
        {vk::kBackslash, true, u"|", u"/"},    {vk::kQuote, false, u"'", u"э"},
        {vk::kQuote, true, u"\"", u"Э"},       {vk::kEquals, true, u"+", u"+"},
        {vk::kMinus, true, u"_", u"_"},        {vk::kNumpad0 + 7, true, u"7", u"7"},
    };
    // Both layouts are checked with EXPECT, so one wrong character is reported with its key and
    // Shift state and the remaining rows still run.
    for (const Case& c : cases) {
        EXPECT_EQ(layoutCharacter(c.key, c.shift, KeyboardLayout::EnglishUs), QString::fromUtf16(c.us))
            << c.key << " shift " << c.shift;
        EXPECT_EQ(layoutCharacter(c.key, c.shift, KeyboardLayout::Russian), QString::fromUtf16(c.ru))
            << c.key << " shift " << c.shift;
    }
    // Another layout types nothing but keypad digits.
    EXPECT_EQ(layoutCharacter(letter('A'), false, KeyboardLayout::Other), QString());
    EXPECT_EQ(layoutCharacter(vk::kNumpad0 + 3, false, KeyboardLayout::Other), QStringLiteral("3"));
    // Space and the keypad's operators are no typing keys.
    for (int key : {vk::kSpace, 0x6A /* * */, 0x6B /* + */, 0x6D /* - */, 0x6E /* . */, 0x6F /* / */})
        EXPECT_FALSE(isTypingKey(key)) << key;
}

// Shortcuts must work whatever layout is active, so a key is told by the native code where there
// is one, and by the character Qt reports only when there is none.
TEST(GridKeys, ThePhysicalKeyIsTheSameUnderBothLayouts) {
    using N = NativeKeys;
    // X keycode 54 is the C key: Ctrl+C under the Russian layout reports "С" as Qt's key.
    EXPECT_EQ(physicalVirtualKey(0x0421, false, 54, 0x6d1, N::XkbKeycode), letter('C'));
    // Same keycode 54 as above, but with a Latin Qt key and another third code (0x63 in place of
    // 0x6d1): the result stays C, so it is the keycode that decides.
    EXPECT_EQ(physicalVirtualKey(Qt::Key_C, false, 54, 0x63, N::XkbKeycode), letter('C'));
    // Windows reports the physical key itself.
    EXPECT_EQ(physicalVirtualKey(0x0421, false, 0x2E, letter('C'), N::WindowsVirtualKey), letter('C'));
    // Without native codes the key is read back through the layout of its character.
    struct Case {
        int qtKey;
        // The expected key code, or 0 when the key is none the grid knows, as for F5.
        int key;
    };
    // The elements name Case because a braced list in a range-for cannot deduce its type from bare
    // braces. A Cyrillic letter is traced to the key that types it in the Russian table, so М
    // gives V, and a shifted character to its unshifted key, so "#" gives the 3 key. Both Enter
    // keys end up as kReturn, which lets later code test a single value.
    for (const Case& c :
         {Case{0x0421 /* С */, letter('C')}, Case{0x041C /* М */, letter('V')},
          Case{0x0427 /* Ч */, letter('X')}, Case{0x0424 /* Ф */, letter('A')},
          Case{0x0416 /* Ж */, vk::kSemicolon}, Case{0x0401 /* Ё */, vk::kBackquote},
          Case{Qt::Key_V, letter('V')}, Case{Qt::Key_3, digit(3)}, Case{Qt::Key_NumberSign, digit(3)},
          Case{Qt::Key_BracketLeft, vk::kOpenBracket}, Case{Qt::Key_Down, vk::kDown},
          Case{Qt::Key_Enter, vk::kReturn}, Case{Qt::Key_Backspace, vk::kBackspace},
          Case{Qt::Key_Delete, vk::kDelete}, Case{Qt::Key_F5, 0}})
        EXPECT_EQ(physicalVirtualKey(c.qtKey, false, 0, 0, N::None), c.key) << std::hex << c.qtKey;
    // Keypad digits are keypad keys; its operators type nothing.
    EXPECT_EQ(physicalVirtualKey(Qt::Key_4, true, 83, 0xffb4, N::XkbKeycode), vk::kNumpad0 + 4);
    // A result of 0 is wanted even though a keycode is supplied: the keypad's plus must not be
    // mistaken for the plus of the main keyboard.
    EXPECT_EQ(physicalVirtualKey(Qt::Key_Plus, true, 86, 0xffab, N::XkbKeycode), 0);
    // With Num Lock off the keypad's 2 reports Down; the keypad flag alone must not turn it into a
    // digit, or moving with the keypad would type.
    EXPECT_EQ(physicalVirtualKey(Qt::Key_Down, true, 88, 0xff99, N::XkbKeycode), vk::kDown);
}

// The event's text says which character it is, and Shift alone says whether it is a capital, so
// Caps Lock has no effect. The layout table is only a fallback for an event without text.
TEST(GridKeys, TypedCharactersComeFromTheEventWithShiftDecidingTheCase) {
    EXPECT_EQ(typedCharacter(letter('B'), false, QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(typedCharacter(letter('B'), false, QStringLiteral("B")), QStringLiteral("b")); // Caps Lock
    EXPECT_EQ(typedCharacter(letter('C'), true, QStringLiteral("с")), QStringLiteral("С"));
    // Key and Shift are the same in this check and the next; only the text differs, and each text
    // comes back as it was. A table lookup could not give both.
    EXPECT_EQ(typedCharacter(digit(3), true, QStringLiteral("№")), QStringLiteral("№"));
    EXPECT_EQ(typedCharacter(digit(3), true, QStringLiteral("#")), QStringLiteral("#"));
    EXPECT_EQ(typedCharacter(vk::kNumpad0 + 1, false, QStringLiteral("1")), QStringLiteral("1"));
    // No text in the event: the US table.
    EXPECT_EQ(typedCharacter(digit(3), true, QString()), QStringLiteral("#"));
    // Text is present, yet the result is empty, because Space is not a typing key; the key is
    // judged as well as the text.
    EXPECT_EQ(typedCharacter(vk::kSpace, false, QStringLiteral(" ")), QString());
    // A control character, which Ctrl+A commonly carries as its text, gives nothing. It does not
    // count as missing text, so there is no fall back to "a" from the US table.
    EXPECT_EQ(typedCharacter(letter('A'), false, QStringLiteral("\x01")), QString());
}

TEST(GridKeys, KeyPressesAreDispatchedInTheGridsOrder) {
    using C = GridKeyCommand;
    struct Case {
        // The flags after the key stand in the order Shift, Ctrl, Alt; swapping two of them still
        // compiles and quietly tests another key press.
        GridKeyPress press;
        C command;
    };
    // Rows for one key are meant to be read together. Shift turns Ctrl+V from pasting cells into
    // pasting a value but leaves Ctrl+C as it is, and Delete and Backspace keep their command with
    // Shift and Ctrl held. Ctrl stops a letter from being typed, so Ctrl+B gives None, and Down
    // does something only together with Alt or Ctrl.
    const Case cases[] = {
        {{vk::kDown, false, false, true}, C::NextFilledCell},
        {{vk::kDown, false, false, false}, C::None},
        {{letter('B'), false, false, false}, C::TypeCharacter},
        {{letter('B'), true, false, false}, C::TypeCharacter},
        {{vk::kNumpad0, false, false, false}, C::TypeCharacter},
        {{vk::kSpace, false, false, false}, C::None},
        {{vk::kReturn, false, false, false}, C::EnterEditor},
        {{vk::kBackspace, true, true, false}, C::EnterEditor},
        {{vk::kRight, false, true, false}, C::ScrollRight},
        {{vk::kLeft, false, true, false}, C::ScrollLeft},
        {{vk::kUp, false, true, false}, C::ScrollUp},
        {{vk::kDown, false, true, false}, C::ScrollDown},
        {{vk::kRight, true, true, false}, C::ShowLastColumns},
        {{vk::kLeft, true, true, false}, C::ShowFirstColumns},
        {{vk::kUp, true, true, false}, C::ShowFirstRows},
        {{vk::kDown, true, true, false}, C::ShowLastRows},
        {{letter('C'), false, true, false}, C::CopyCells},
        {{letter('C'), true, true, false}, C::CopyCells},
        {{letter('V'), false, true, false}, C::PasteCells},
        {{letter('V'), true, true, false}, C::PasteValue},
        {{letter('X'), false, true, false}, C::CutCells},
        {{letter('A'), false, true, false}, C::SelectTable},
        {{letter('Z'), false, true, false}, C::UndoTableEdit},
        {{letter('Z'), true, true, false}, C::None}, // redo: there is none
        {{letter('Y'), false, true, false}, C::None},
        {{letter('B'), false, true, false}, C::None},
        {{vk::kDelete, false, false, false}, C::ClearCells},
        {{vk::kDelete, true, true, false}, C::ClearCells},
        {{vk::kLeft, false, false, false}, C::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridKeyCommand(c.press), c.command) << c.press.virtualKey << " shift " << c.press.shift
                                                      << " ctrl " << c.press.ctrl << " alt " << c.press.alt;
}
