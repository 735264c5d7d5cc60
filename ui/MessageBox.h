#pragma once
// The program's message box: a translated text, a caption and the Windows
// button and icon flags, answering the Windows button identifiers. It is
// drawn on the speech-bubble skin with our own buttons and the logo.

#include "platform/MessageBoxFlags.h"

#include "ui/XPForm.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QFrame;
class QLabel;

namespace vocora {

class tBitmapAnimator;
class tImageButton;

// What ended a box: the key or the button.
enum class tBoxEnd { Escape, B1, B2, B3, Enter };
// The answer for a box of these flags ended that way (0 where the box has no
// such button).
int MessageBoxAnswer(unsigned flags, tBoxEnd end);

// The box itself: up to three buttons B1, B2, B3 by the low four bits of the
// flags, Esc and Enter answering as the button set says, a typed letter
// clicking the button whose caption begins with it. While a playback runs it
// centres itself on the control monitor whenever it is shown or activated.
class TMyMessageBox : public tXPForm {
    Q_OBJECT
public:
    TMyMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *MainTitle = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *Ico = nullptr;
    QLabel *Msg = nullptr;
    tImageButton *B1 = nullptr;
    tImageButton *B2 = nullptr;
    tImageButton *B3 = nullptr;
    tBitmapAnimator *Logo = nullptr;

    // B1, B2, B3 by index 0 to 2; nullptr where the button set has none.
    tImageButton *Button(int index) const;
    QMessageBox::Icon IconKind() const { return icon_; }
    QString Text() const;
    // Ends the box as that key or button would.
    void EndBy(tBoxEnd end);
    // Presses the shown button with that caption; false when there is none.
    bool PressButton(const QString &caption);
    // The answer after the box closed (IDOK ... IDNO).
    int Answer() const { return answer_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override;

private:
    void BuildControls();
    void ApplyBubbleSkin();
    void CentreWhilePlaying();

    unsigned flags_;
    QMessageBox::Icon icon_ = QMessageBox::Information;
    int answer_ = 0;
};

// Where a box comes up: the application installs this (while a song plays,
// in the middle of the control monitor); without it the box stays where Qt
// puts it.
using tMessageBoxPlacement = std::function<void(QWidget *)>;
void SetMessageBoxPlacement(tMessageBoxPlacement placement);

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent = nullptr);

} // namespace vocora
