#pragma once
// The program's message box: a translated text, a caption and the Windows
// button and icon flags, answering the Windows button identifiers.

#include <QMessageBox>
#include <QString>

#include <memory>
#include <vector>

namespace vocora {

enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The box itself: up to three buttons B1, B2, B3 by the low four bits of the
// flags, Esc and Enter answering as the button set says, a typed letter
// clicking the button whose caption begins with it. While a playback runs it
// centres itself on the control monitor whenever it is shown or activated.
class TMessageBox : public QMessageBox {
    Q_OBJECT
public:
    TMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent = nullptr);
    // B1, B2, B3; nullptr where the button set has none.
    QAbstractButton *Button(int index) const { return buttons_[index].Button; }
    // The answer after the box closed (IDOK ... IDNO).
    int Answer() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void CentreWhilePlaying();
    struct tSlot {
        QAbstractButton *Button = nullptr;
        int Id = 0;
    };
    tSlot buttons_[3];
    unsigned flags_;
};

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent = nullptr);

} // namespace vocora
