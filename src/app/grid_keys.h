#pragma once

#include <QString>
#include <QtGlobal>

// The grid's keyboard, decided apart from the widgets: which physical key was pressed (so Ctrl+C is
// Ctrl+C under a Russian layout too), which character a typing key gives in the English (US) and Russian
// layouts, and what a key press does in the grid. Keys are named by their Windows virtual-key codes, the
// codes of the physical keys of a US keyboard.
namespace gridora::app {

namespace vk {
constexpr int kBackspace = 0x08;
constexpr int kReturn = 0x0D;
constexpr int kSpace = 0x20;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kDelete = 0x2E;
constexpr int k0 = 0x30;       // .. k0 + 9 for the digit keys
constexpr int kA = 0x41;       // .. kA + 25 for the letter keys
constexpr int kNumpad0 = 0x60; // .. kNumpad0 + 9
constexpr int kSemicolon = 186;
constexpr int kEquals = 187;
constexpr int kComma = 188;
constexpr int kMinus = 189;
constexpr int kPeriod = 190;
constexpr int kSlash = 191;
constexpr int kBackquote = 192;
constexpr int kOpenBracket = 219;
constexpr int kBackslash = 220;
constexpr int kCloseBracket = 221;
constexpr int kQuote = 222;
} // namespace vk

enum class KeyboardLayout { EnglishUs, Russian, Other };

// The keys that type into the current cell: letters, the digit row, the punctuation keys and the
// numeric keypad's digits (not Space, nor the keypad's operators and decimal point).
bool isTypingKey(int virtualKey);
// The character a typing key gives: keypad digits whatever the layout and Shift; the others by the
// layout's table (empty under another layout). Letters follow Shift alone, whatever Caps Lock says.
QString layoutCharacter(int virtualKey, bool shift, KeyboardLayout layout);

// How a platform reports the physical key of a key event.
enum class NativeKeys {
    None,              // no native codes (synthesised events): the key is read from Qt's key code
    WindowsVirtualKey, // the native virtual key is the Windows code of the physical key
    XkbKeycode,        // the native scan code is the X keycode (evdev code + 8) of the physical key
};
// The physical key of a key event: layout-independent keys (arrows, Enter, Backspace, Delete) and keypad
// digits from Qt's key code, typing keys from the native code where the platform has one, else from
// Qt's key code read in the US layout or, for a Cyrillic letter, in the Russian layout. 0 when unknown.
int physicalVirtualKey(int qtKey, bool keypad, quint32 nativeScanCode, quint32 nativeVirtualKey,
                       NativeKeys native);
// The layout a character came from, as far as it tells (Cyrillic letters are Russian).
KeyboardLayout layoutOfCharacter(QChar c);

// The character a typing key puts into the cell: the event's own text (the platform's layout applied),
// its letter case set by Shift alone; the layout tables when the event carries no text. Empty for a key
// that types nothing.
QString typedCharacter(int virtualKey, bool shift, const QString& eventText);

enum class GridKeyCommand {
    None,           // left to the grid (plain arrows, Page Up, Home, ...)
    NextFilledCell, // Alt+Down
    TypeCharacter,
    EnterEditor, // Enter or Backspace
    ScrollRight, // Ctrl+arrows: one column or row; the current cell stays
    ScrollLeft,
    ScrollUp,
    ScrollDown,
    ShowLastColumns, // Ctrl+Shift+arrows: to the ends
    ShowFirstColumns,
    ShowFirstRows,
    ShowLastRows,
    CopyCells,
    PasteCells,
    PasteValue, // Ctrl+Shift+V
    CutCells,
    ClearCells, // Delete, with any modifiers
    SelectTable,
    UndoTableEdit, // Ctrl+Z (Ctrl+Shift+Z and Ctrl+Y would redo: there is no redo, they do nothing)
};

struct GridKeyPress {
    int virtualKey = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What a key press does in the grid, in the order the grid tests them.
GridKeyCommand gridKeyCommand(const GridKeyPress& press);

} // namespace gridora::app
