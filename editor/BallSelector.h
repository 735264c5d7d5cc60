#pragma once
// "Built-in Bouncing Ball Selector" (TSelectBB): the 54 built-in balls in a
// 9 x 6 grid, all animating, the chosen one bouncing in a preview beside it,
// and its three play options. Every choice is written into the part at once;
// Changed() tells the caller to mark the song changed.

#include "editor/BallGrid.h"

#include <QDialog>

#include <array>
#include <memory>
#include "ui/SkinnedForm.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vocora {

class tVocoraData;
class tLyricsData;
class tBouncingBall;

class TSelectBB : public tSkinnedForm {
    Q_OBJECT
public:
    TSelectBB(tVocoraData &song, int partIndex, QWidget *parent = nullptr);
    ~TSelectBB() override;

    bool Changed() const;
    // The grid cell of the chosen ball, 0-53.
    int Selected() const { return selected_; }

    QFrame *Border = nullptr;     // the grid's bevel
    QFrame *PrevWindow = nullptr; // the preview's bevel
    QCheckBox *Bouncing = nullptr;
    QCheckBox *Animating = nullptr;
    QRadioButton *SpinForward = nullptr;
    QRadioButton *SpinBackward = nullptr;
    QPushButton *OkButton = nullptr;
    QTimer *DisplayTimer = nullptr;

    // Draws the grid and the preview as they look at tick count `t` (ms);
    // the display timer calls it with the system tick count.
    void DrawAt(int64_t t);
    const tBitmap &GridBitmap() const { return grid_; }
    const tBitmap &PreviewBitmap() const { return preview_; }

    void DisplayTimerTick();
    void OptionClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PointerAt(QPoint inBorder, bool leftHeld);
    bool SpinsForward() const;

    tLyricsData &part_;
    int selected_ = 0;
    bool changed_ = false;
    bool initialising_ = true;
    std::array<std::unique_ptr<tBouncingBall>, kBuiltInBallCount> balls_;
    tBitmap marker_;
    tBitmap grid_;
    tBitmap preview_;
    tColour highlight_ = 0, shadow_ = 0;
};

} // namespace vocora
