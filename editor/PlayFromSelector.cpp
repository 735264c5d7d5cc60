/*
 * Asks for a start time in milliseconds in a frameless dialog; Execute builds it, runs it modally
 * and returns the time, or -1 when cancelled. The spin edit starts at the value kept by
 * LastPlayFromTime. The Select button hands the current time to a TTimeSelector over the song and
 * takes back whatever it confirms. OK writes the spin edit's time back into that shared value
 * before accepting, so Cancel leaves it unchanged. Pressing and dragging anywhere on the window
 * moves it.
 */
#include "editor/PlayFromSelector.h"

#include "editor/TimeSelector.h"
#include "editor/TimeSpinEdit.h"
#include "ui/TranslateForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

// A function-local static, so the value lives for the whole run and starts at 0; callers read and
// write it through the returned reference.
int32_t &LastPlayFromTime()
{
    static int32_t time = 0;
    return time;
}

TPlayFromSelector::TPlayFromSelector(tVocoraData &song, QWidget *parent) : tSkinnedForm(parent), song_(song)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle("Play Karaoke From");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    auto *title = new QLabel("Play Karaoke From", frame);
    title->setStyleSheet("font-weight: bold;");
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    Time = new TTimeSpinEdit(frame);
    Time->setMinimumWidth(110);
    Time->SetTime(LastPlayFromTime());
    SelectButton = new QPushButton("Select...", frame);
    row->addWidget(Time);
    row->addWidget(SelectButton);
    column->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton("OK", frame);
    CancelButton = new QPushButton("Cancel", frame);
    OkButton->setDefault(true);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
    connect(SelectButton, &QPushButton::clicked, this, &TPlayFromSelector::SelectButtonClicked);
    connect(OkButton, &QPushButton::clicked, this, &TPlayFromSelector::OkButtonClicked);
    connect(CancelButton, &QPushButton::clicked, this, &tSkinnedForm::reject);
    TranslateForm(this);
}

void TPlayFromSelector::SelectButtonClicked()
{
    TTimeSelector selector(song_, this);
    int32_t time = Time->GetTime();
    // Execute edits `time` in place and reports whether it was confirmed; a cancelled selector
    // leaves the spin edit as it was.
    if (selector.Execute(Tr("Please select a new start time"), time))
        Time->SetTime(time);
}

void TPlayFromSelector::OkButtonClicked()
{
    // Stored before accept() so that Execute, which reads it after exec() returns, gets the
    // confirmed time.
    LastPlayFromTime() = Time->GetTime();
    accept();
}

void TPlayFromSelector::mousePressEvent(QMouseEvent *event)
{
    // The press point's offset from the frame's top-left corner; mouseMoveEvent subtracts it so
    // the same point stays under the pointer while dragging.
    dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TPlayFromSelector::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragFrom_);
}

int TPlayFromSelector::Execute(tVocoraData &song)
{
    TPlayFromSelector form(song);
    // Only OK updates LastPlayFromTime. For example, with 30000 kept from before, Cancel returns
    // -1 and the next opening still shows 30000.
    return form.exec() == QDialog::Accepted ? LastPlayFromTime() : -1;
}

} // namespace vocora
