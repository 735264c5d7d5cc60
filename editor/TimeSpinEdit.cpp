/*
 * Builds a composite time-entry widget: a masked QLineEdit holding "hh:mm:ss.zzz" beside two small
 * auto-repeating arrow buttons. The buttons, the arrow keys (caught by an event filter on the
 * edit) and whole wheel notches all go through Step. Step hands the text and a digit position to
 * StepTimeText and writes the result back through SetTime, which is where MinValue and MaxValue
 * clamp. Times cross the text only through TimeToText and TextToTime, and every text change is
 * re-emitted as OnChange.
 */
#include "editor/TimeSpinEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vocora {

namespace {
constexpr int kControlHeight = 21;
constexpr int kButtonWidth = 15;
constexpr int kWheelNotch = 120;
} // namespace

TTimeSpinEdit::TTimeSpinEdit(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kControlHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Edit = new QLineEdit(this);
    // Each 9 is an optional digit, and ";0" fills blank places with '0', so displayText always
    // reads as a full time.
    Edit->setInputMask("99:99:99.999;0");
    Edit->setText(QString::fromStdString(TimeToText(0)));
    Edit->installEventFilter(this);
    row->addWidget(Edit, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {UpButton, DownButton}) {
        // Each button takes half the control height: 21 / 2 is 10 px with integer division.
        b->setFixedSize(kButtonWidth, kControlHeight / 2);
        // Without focus, a click on a button leaves the caret in the edit, so Step still steps the
        // digit the user chose.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(Edit, &QLineEdit::textChanged, this, &TTimeSpinEdit::OnChange);
    // Focus given to the widget goes to the edit, which Step checks to decide between the caret
    // and the default digit.
    setFocusProxy(Edit);
}

void TTimeSpinEdit::SetTime(int32_t ms)
{
    Edit->setText(QString::fromStdString(TimeToText(ms, MinValue, MaxValue)));
}

int32_t TTimeSpinEdit::GetTime() const { return TextToTime(Edit->displayText().toStdString()); }

QString TTimeSpinEdit::GetTimeString() const { return Edit->displayText(); }

void TTimeSpinEdit::SetTimeString(const QString &text) { SetTime(TextToTime(text.toStdString())); }

void TTimeSpinEdit::Step(int delta)
{
    if (!isEnabled())
        return;
    // The caret is the start of the selection when a digit is selected.
    const int caret = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
    // For example, a caret on a ':' (position 2) leaves the time unchanged.
    const int position = Edit->hasFocus() ? caret : kDefaultStepPosition;
    const QString text = Edit->displayText();
    if (position < 0 || position >= text.size() || !text[position].isDigit())
        return;
    SetTimeString(QString::fromStdString(StepTimeText(text.toStdString(), position, delta)));
    // Selecting the stepped digit keeps it highlighted, and because Step reads selectionStart, the
    // next step hits the same digit.
    Edit->setSelection(position, 1);
}

bool TTimeSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            // Consuming the key keeps QLineEdit from handling it as well.
            return true;
        }
    }
    if (watched == Edit && event->type() == QEvent::FocusOut)
        SetTime(GetTime()); // minutes and seconds above 59 are normalised here
    return QWidget::eventFilter(watched, event);
}

void TTimeSpinEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Only a full notch of 120 units steps; smaller high-resolution deltas are dropped, not added
    // up.
    if (delta >= kWheelNotch)
        Step(+1);
    else if (delta <= -kWheelNotch)
        Step(-1);
    // The event is accepted even without a step, so the wheel does not reach the parent.
    event->accept();
}

void TTimeSpinEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The buttons follow the widget's enabled state, and Step checks isEnabled as well.
        UpButton->setEnabled(isEnabled());
        DownButton->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

} // namespace vocora
