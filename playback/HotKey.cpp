/*
 * Converts between Qt key presses and 16-bit shortcut values, which hold the Windows key code in
 * the low byte and Shift, Ctrl and Alt as high flag bits. It also writes a shortcut as readable
 * text. THotKey is a read-only line edit that takes a single key press, stores its shortcut and
 * shows it with ShortcutText.
 */
#include "playback/HotKey.h"

#include "playback/ExternalControl.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace vocora {
namespace {

struct tKeyCode {
    int Qt;
    uint16_t Code;
};

// Keys whose Windows code differs from the Qt key (letters and digits are
// the same in both).
constexpr tKeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},         {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},
    {Qt::Key_Pause, 19},     {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},  {Qt::Key_End, 35},        {Qt::Key_Home, 36},       {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},      {Qt::Key_Down, 40},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},    {Qt::Key_Asterisk, 106},  {Qt::Key_Plus, 107},      {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},    {Qt::Key_Comma, 188},     {Qt::Key_Minus, 189},     {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},    {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
};
constexpr uint16_t kF1 = 112;
constexpr int kFunctionKeys = 24;

// Qt's letter and digit key values equal their character codes, such as Key_A == 'A' == 65, so
// they pass through unchanged. F-keys are offset from kF1, so F5 gives 112 + 4 = 116. A key with
// no code gives 0.
uint16_t KeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return static_cast<uint16_t>(kF1 + (qtKey - Qt::Key_F1));
    for (const tKeyCode &k : kKeyCodes)
        if (k.Qt == qtKey)
            return k.Code;
    return 0;
}

int QtKey(uint16_t code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= kF1 && code < kF1 + kFunctionKeys)
        return Qt::Key_F1 + (code - kF1);
    // Return and Enter share code 13; the table lists Return first, so 13 maps back to Key_Return.
    for (const tKeyCode &k : kKeyCodes)
        if (k.Code == code)
            return k.Qt;
    return 0;
}

} // namespace

// Example: Ctrl+A gives 65 | 16384 = 16449. A key with no code, such as a modifier pressed alone,
// gives 0 whatever the modifiers.
uint16_t ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const uint16_t code = KeyCode(qtKey);
    if (code == 0)
        return 0;
    uint16_t shortcut = code;
    if (modifiers & Qt::ShiftModifier)
        shortcut |= kShortcutShift;
    if (modifiers & Qt::ControlModifier)
        shortcut |= kShortcutCtrl;
    if (modifiers & Qt::AltModifier)
        shortcut |= kShortcutAlt;
    return shortcut;
}

QString ShortcutText(uint16_t shortcut)
{
    // Example: 16449 & 0xFF is 65, giving "Ctrl+A". A code with no Qt key, such as 200, is written
    // as "#200", and a code of 0 gives empty text.
    const uint16_t code = shortcut & 0xFF;
    if (code == 0)
        return QString();
    QString text;
    if (shortcut & kShortcutShift)
        text += "Shift+";
    if (shortcut & kShortcutCtrl)
        text += "Ctrl+";
    if (shortcut & kShortcutAlt)
        text += "Alt+";
    const int key = QtKey(code);
    return text + (key ? QKeySequence(key).toString() : QString("#%1").arg(code));
}

THotKey::THotKey(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void THotKey::SetHotKey(uint16_t shortcut)
{
    hotKey_ = shortcut;
    setText(ShortcutText(shortcut));
}

void THotKey::keyPressEvent(QKeyEvent *event)
{
    const uint16_t shortcut = ShortcutFromKey(event->key(), event->modifiers());
    // A press with no code leaves the previous shortcut in place.
    if (shortcut != 0)
        SetHotKey(shortcut);
    event->accept();
}

// Key presses are handed straight to keyPressEvent, so keys such as Tab, which the base event
// handling would use to move focus, are recorded as shortcuts instead.
bool THotKey::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QLineEdit::event(event);
}

} // namespace vocora
