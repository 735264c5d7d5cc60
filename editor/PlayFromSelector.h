#pragma once
// "Play Karaoke From" (TPlayFromSelector): the start time of the editor's
// "Preview from Time..." command. It starts with the time chosen last in
// this run of the program.

#include <QDialog>
#include "ui/SkinnedForm.h"

class QPushButton;

namespace vocora {

class tVocoraData;
class TTimeSpinEdit;

class TPlayFromSelector : public tSkinnedForm {
    Q_OBJECT
public:
    TPlayFromSelector(tVocoraData &song, QWidget *parent = nullptr);

    // The chosen time in ms, or -1 when cancelled.
    static int Execute(tVocoraData &song);

    TTimeSpinEdit *Time = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void SelectButtonClicked();
    void OkButtonClicked();

protected:
    // Dragged by pressing anywhere on it (it has no title bar).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    tVocoraData &song_;
    QPoint dragFrom_;
};

// The time chosen last in this run (0 at first).
int32_t &LastPlayFromTime();

} // namespace vocora
