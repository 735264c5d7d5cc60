#pragma once
// The program's message box: a translated text, a caption and the Windows
// button and icon flags, answering the Windows button identifiers.

#include "platform/MessageBoxFlags.h"

#include <QMessageBox>
#include <QString>

#include <functional>


namespace vocora {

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

// Where a box comes up: the application installs this (while a song plays,
// in the middle of the control monitor); without it the box stays where Qt
// puts it.
using tMessageBoxPlacement = std::function<void(QWidget *)>;
void SetMessageBoxPlacement(tMessageBoxPlacement placement);

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent = nullptr);

} // namespace vocora
