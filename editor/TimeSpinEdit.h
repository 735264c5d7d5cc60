#pragma once
// The time entry control of the editor's dialogs: "hh:mm:ss.zzz" typed into
// a masked edit, with up and down buttons, the arrow keys and the mouse
// wheel stepping the digit at the caret (odometer-style, TimeSpinText.h).

#include "editor/TimeSpinText.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vocora {

class TTimeSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TTimeSpinEdit(QWidget *parent = nullptr);

    int32_t MinValue = 0;
    int32_t MaxValue = kNoMaxTime;

    void SetTime(int32_t ms);
    int32_t GetTime() const;
    QString GetTimeString() const;
    // Reads the text as a time, clamps it and writes it back.
    void SetTimeString(const QString &text);
    // One step of the digit at the caret (focused) or of the tenths of a
    // second, +1 or -1.
    void Step(int delta);

    QLineEdit *Edit = nullptr;
    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;

signals:
    // Whenever the text changes, also when the program sets the time.
    void OnChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace vocora
