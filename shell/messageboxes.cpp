/*
 * Shows a modal QMessageBox from Windows-style flags and answers with the Windows button
 * identifier. The high nibble of the flags picks the icon and the low nibble the button set. Each
 * Qt button is paired with its identifier, so the clicked button maps straight back.
 */
#include "shell/messageboxes.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace vocora {

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // Only 0x10 to 0x40 pick an icon; no icon bits, or any higher nibble, shows none.
    switch (flags & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct tButton {
        QMessageBox::StandardButton Button;
        int Id;
    };
    std::vector<tButton> buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    // MB_OK and any low nibble above 0x05 give a lone OK button.
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.Button;
    box.setStandardButtons(set);
    // The set is never empty, and its first entry becomes the default: Yes for MB_YESNO, Abort for
    // MB_ABORTRETRYIGNORE.
    box.setDefaultButton(buttons.begin()->Button);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // When nothing matches, MB_YESNO gives IDCANCEL even though it has no Cancel button.
    for (const auto &b : buttons)
        if (b.Button == answer)
            return b.Id;
    // Closed without a button: the cancel-like answer.
    return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

} // namespace vocora
