/*
 * Turns a Qt key event into a virtual-key code, a character and a grid command, without touching a
 * widget. physicalVirtualKey comes first, because gridKeyCommand and typedCharacter take its code
 * as input: the one maps the code and modifiers to a command, the other finds the text of a typing
 * key and falls back on layoutCharacter when the event carries none. The punctuation and letter
 * tables serve both directions, from key to character and back. No state is kept between calls;
 * the keycode table is built on first use and then only read.
 */
#include "app/grid_keys.h"

#include <QHash>
#include <QtCore/qnamespace.h>

namespace gridora::app {

namespace {

// The punctuation keys with their characters: US without and with Shift, Russian without and with
// Shift.
struct PunctuationKey {
    int virtualKey;
    char16_t us, usShift, ru, ruShift;
};
constexpr PunctuationKey kPunctuation[] = {
    {vk::kSemicolon, u';', u':', u'ж', u'Ж'},   {vk::kEquals, u'=', u'+', u'=', u'+'},
    {vk::kComma, u',', u'<', u'б', u'Б'},       {vk::kMinus, u'-', u'_', u'-', u'_'},
    {vk::kPeriod, u'.', u'>', u'ю', u'Ю'},      {vk::kSlash, u'/', u'?', u'.', u','},
    {vk::kBackquote, u'`', u'~', u'ё', u'Ё'},   {vk::kOpenBracket, u'[', u'{', u'х', u'Х'},
    {vk::kBackslash, u'\\', u'|', u'\\', u'/'}, {vk::kCloseBracket, u']', u'}', u'ъ', u'Ъ'},
    {vk::kQuote, u'\'', u'"', u'э', u'Э'},
};

// The digit row with Shift; without Shift every layout gives the digit.
constexpr char16_t kUsShiftedDigits[] = u")!@#$%^&*(";
// Indexed by the digit itself, not by the key's place on the keyboard, so the entry for 0 comes
// first: Shift+3 reads index 3, '№'.
constexpr char16_t kRuShiftedDigits[] = u")!\"№;%:?*(";

// The Russian letter on each Latin letter key A .. Z.
constexpr char16_t kRussianLetters[] = u"фисвуапршолдьтщзйкыегмцчня";

// Returns a pointer into the constant table, or null when the key is not a punctuation key;
// isTypingKey relies on the null.
const PunctuationKey* punctuationKey(int virtualKey) {
    for (const PunctuationKey& k : kPunctuation)
        if (k.virtualKey == virtualKey)
            return &k;
    return nullptr;
}

bool isLetterKey(int virtualKey) {
    return virtualKey >= vk::kA && virtualKey < vk::kA + 26;
}

bool isDigitKey(int virtualKey) {
    return virtualKey >= vk::k0 && virtualKey < vk::k0 + 10;
}

bool isKeypadDigit(int virtualKey) {
    return virtualKey >= vk::kNumpad0 && virtualKey < vk::kNumpad0 + 10;
}

// Physical keys by X keycode (evdev code + 8) of a PC keyboard.
const QHash<quint32, int>& xkbKeycodes() {
    static const QHash<quint32, int> table = [] {
        QHash<quint32, int> t;
        const char* digits = "1234567890";
        // Keycodes 10 to 19 run along the digit row, which ends with 0: i = 2 puts keycode 12 on
        // the key 3, i = 9 puts keycode 19 on the key 0.
        for (int i = 0; i < 10; ++i)
            t.insert(10 + i, vk::k0 + (digits[i] - '0'));
        // Fills one letter row from consecutive keycodes: in the row starting at 24, the letter E
        // at i = 2 puts keycode 26 on kA + 4, which is 0x45.
        const auto row = [&t](quint32 first, const char* letters) {
            for (int i = 0; letters[i]; ++i)
                t.insert(first + i, vk::kA + (letters[i] - 'A'));
        };
        row(24, "QWERTYUIOP");
        row(38, "ASDFGHJKL");
        row(52, "ZXCVBNM");
        t.insert(20, vk::kMinus);
        t.insert(21, vk::kEquals);
        t.insert(34, vk::kOpenBracket);
        t.insert(35, vk::kCloseBracket);
        t.insert(47, vk::kSemicolon);
        t.insert(48, vk::kQuote);
        t.insert(49, vk::kBackquote);
        t.insert(51, vk::kBackslash);
        t.insert(59, vk::kComma);
        t.insert(60, vk::kPeriod);
        t.insert(61, vk::kSlash);
        t.insert(65, vk::kSpace);
        return t;
    }();
    return table;
}

// Keys read in the US layout from Qt's key code (which is the character's upper case).
int usKeyOfCharacter(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return vk::kA + (c - u'A');
    if (c >= u'a' && c <= u'z')
        return vk::kA + (c - u'a');
    if (c >= u'0' && c <= u'9')
        return vk::k0 + (c - u'0');
    // The index in the string is the digit, so '@' at index 2 gives k0 + 2. Stopping at 10 leaves
    // out the string's terminating zero.
    for (int i = 0; i < 10; ++i)
        if (kUsShiftedDigits[i] == c)
            return vk::k0 + i;
    for (const PunctuationKey& k : kPunctuation)
        if (k.us == c || k.usShift == c)
            return k.virtualKey;
    if (c == u' ')
        return vk::kSpace;
    return 0;
}

// Keys read in the Russian layout (its letters; its other characters are those of the US keys).
int russianKeyOfCharacter(char16_t c) {
    // Lowering the character first lets one lower-case table serve both cases: 'Ф' becomes 'ф',
    // found at index 0, the A key.
    const char16_t lower = char16_t(QChar::toLower(c));
    for (int i = 0; i < 26; ++i)
        if (kRussianLetters[i] == lower)
            return vk::kA + i;
    // The 26 letter keys cannot hold all 33 Russian letters; ж, б, ю, ё, х, ъ and э sit on
    // punctuation keys and are found here.
    for (const PunctuationKey& k : kPunctuation)
        if (k.ru == lower || k.ruShift == c)
            return k.virtualKey;
    return 0;
}

} // namespace

bool isTypingKey(int virtualKey) {
    return isLetterKey(virtualKey) || isDigitKey(virtualKey) || isKeypadDigit(virtualKey) ||
           punctuationKey(virtualKey) != nullptr;
}

QString layoutCharacter(int virtualKey, bool shift, KeyboardLayout layout) {
    if (isKeypadDigit(virtualKey))
        return QString(QChar(u'0' + (virtualKey - vk::kNumpad0)));
    // This test also guards the end of the function: past it, a key that is neither letter nor
    // digit must be in kPunctuation, so the pointer read there is not null.
    if (layout == KeyboardLayout::Other || !isTypingKey(virtualKey))
        return {};
    const bool russian = layout == KeyboardLayout::Russian;
    if (isLetterKey(virtualKey)) {
        const QChar lower =
            russian ? QChar(kRussianLetters[virtualKey - vk::kA]) : QChar(u'a' + (virtualKey - vk::kA));
        return QString(shift ? lower.toUpper() : lower);
    }
    if (isDigitKey(virtualKey)) {
        const int digit = virtualKey - vk::k0;
        if (!shift)
            return QString(QChar(u'0' + digit));
        return QString(QChar(russian ? kRuShiftedDigits[digit] : kUsShiftedDigits[digit]));
    }
    const PunctuationKey* k = punctuationKey(virtualKey);
    return QString(QChar(russian ? (shift ? k->ruShift : k->ru) : (shift ? k->usShift : k->us)));
}

int physicalVirtualKey(int qtKey, bool keypad, quint32 nativeScanCode, quint32 nativeVirtualKey,
                       NativeKeys native) {
    // These keys are settled ahead of the keypad branch, which would turn the keypad's Enter or an
    // arrow into 0.
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::kReturn;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    case Qt::Key_Delete:
        return vk::kDelete;
    default:
        break;
    }
    if (keypad) {
        // Keypad digits type their digit; its operators and decimal point type nothing.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return vk::kNumpad0 + (qtKey - Qt::Key_0);
        return 0;
    }
    if (native == NativeKeys::WindowsVirtualKey && nativeVirtualKey != 0)
        return int(nativeVirtualKey);
    // A keycode outside the table gives 0 and falls through to Qt's key code instead of ending the
    // search.
    if (native == NativeKeys::XkbKeycode && nativeScanCode != 0) {
        if (const int key = xkbKeycodes().value(nativeScanCode, 0))
            return key;
    }
    // Qt numbers its non-character keys from 0x01000000 up, so the bound drops them; cut down to
    // 16 bits, such a code could pass for a character.
    if (qtKey <= 0 || qtKey > 0xFFFF)
        return 0;
    const auto c = char16_t(qtKey);
    if (layoutOfCharacter(QChar(c)) == KeyboardLayout::Russian)
        return russianKeyOfCharacter(c);
    return usKeyOfCharacter(c);
}

KeyboardLayout layoutOfCharacter(QChar c) {
    const char16_t u = c.unicode();
    // The range 0x0410 to 0x044F holds А to я but not Ё and ё, which Unicode places outside it, so
    // those two are tested by themselves.
    if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 || u == u'№')
        return KeyboardLayout::Russian;
    return u < 0x80 ? KeyboardLayout::EnglishUs : KeyboardLayout::Other;
}

QString typedCharacter(int virtualKey, bool shift, const QString& eventText) {
    if (!isTypingKey(virtualKey))
        return {};
    if (isKeypadDigit(virtualKey))
        return layoutCharacter(virtualKey, shift, KeyboardLayout::EnglishUs);
    // Text that is present but is not one printable character, such as a control character, gives
    // an empty result; the layout table is used only when there is no text at all.
    if (eventText.size() == 1 && eventText[0].isPrint() && !eventText[0].isSpace()) {
        const QChar c = eventText[0];
        if (c.isLetter())
            return QString(shift ? c.toUpper() : c.toLower()); // Caps Lock is not looked at
        return eventText;
    }
    if (eventText.isEmpty())
        return layoutCharacter(virtualKey, shift, KeyboardLayout::EnglishUs);
    return {};
}

// The order of the tests settles the overlaps. Typing keys are claimed only without Ctrl, so that
// Ctrl+C reaches the switch, while Enter and Backspace are tested before Ctrl and enter the editor
// with or without it. Alt does not stop a typing key from typing.
GridKeyCommand gridKeyCommand(const GridKeyPress& p) {
    using C = GridKeyCommand;
    const int key = p.virtualKey;
    if (!p.ctrl && p.alt && key == vk::kDown)
        return C::NextFilledCell;
    if (!p.ctrl && isTypingKey(key))
        return C::TypeCharacter;
    if (key == vk::kReturn || key == vk::kBackspace)
        return C::EnterEditor;
    if (p.ctrl) {
        switch (key) {
        case vk::kRight:
            return p.shift ? C::ShowLastColumns : C::ScrollRight;
        case vk::kLeft:
            return p.shift ? C::ShowFirstColumns : C::ScrollLeft;
        case vk::kUp:
            return p.shift ? C::ShowFirstRows : C::ScrollUp;
        case vk::kDown:
            return p.shift ? C::ShowLastRows : C::ScrollDown;
        case vk::kA + ('C' - 'A'):
            return C::CopyCells;
        case vk::kA + ('V' - 'A'):
            return p.shift ? C::PasteValue : C::PasteCells;
        case vk::kA + ('X' - 'A'):
            return C::CutCells;
        case vk::kA:
            return C::SelectTable;
        case vk::kA + ('Z' - 'A'):
            return p.shift ? C::None : C::UndoTableEdit;
        default:
            break;
        }
    }
    // Reached with Ctrl held as well, since the switch leaves its default case by break.
    if (key == vk::kDelete)
        return C::ClearCells;
    return C::None;
}

} // namespace gridora::app
