#pragma once
// Keyboard shortcuts as the settings keep them: the Windows key code in the
// low byte plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.

#include <QLineEdit>
#include <QString>

#include <cstdint>

namespace vocora {

// 0 for a key without a code (a modifier on its own, say).
uint16_t ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);
// "Shift+Ctrl+A" and the like; empty for 0.
QString ShortcutText(uint16_t shortcut);

// The hot-key control: shows the shortcut last pressed in it.
class THotKey : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKey(QWidget *parent = nullptr);
    uint16_t HotKey() const { return hotKey_; }
    void SetHotKey(uint16_t shortcut);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and the arrows are shortcuts here too, not focus moves.
    bool event(QEvent *event) override;

private:
    uint16_t hotKey_ = 0;
};

} // namespace vocora
