#pragma once
// The borderless window built entirely from the frame pictures (BIG_*): its
// own gadget buttons, the logo, resize grips round the edge and a rounded
// outline. The pieces stretch with the window; below 200 client pixels only
// the top and bottom rows are shown.

#include "ui/SkinnedForm.h"

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QRegion>

#include <array>
#include <vector>

namespace vocora {

class tBitmapAnimator;
class tImageButton;

// SetGadgets flags.
inline constexpr int kCloseGadget = 1, kMinimiseGadget = 2, kMaximiseGadget = 4, kAllGadgets = 7;
// From this client height on, the inner pieces and the grips are shown.
inline constexpr int kTallLayoutHeight = 200;
// The first pieces, shown at every height; the rest are the tall layout.
inline constexpr int kAlwaysShownPieces = 6;

// Where each frame piece goes in a client area of w x h (in the order of the
// piece table).
std::array<QRect, 18> PieceGeometry(int w, int h);

struct tGrip {
    QRect Rect;
    Qt::Edges Edges;
    Qt::CursorShape Cursor;
};
std::array<tGrip, 8> GripGeometry(int w, int h);

// The left edges of the close, maximise and minimise gadgets: from
// width - 25 leftwards, 14 pixels for each shown one.
struct tGadgetPlaces {
    int Close, Maximise, Minimise;
};
tGadgetPlaces PlaceGadgets(int clientWidth, int gadgets);

// The window's outline: rounded 40 x 40 corners, none while maximised or
// rectangular (an empty region).
QRegion FullSkinnedShape(QSize client, bool maximised, bool rectangular);

class tFullSkinnedForm : public QDialog {
    Q_OBJECT
public:
    explicit tFullSkinnedForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void SetGadgets(int flags);
    int Gadgets() const { return gadgets_; }
    void SetRectangular(bool on);
    // Set before the first show: without it no grips are made.
    void SetResizable(bool on) { resizable_ = on; }
    bool Resizable() const { return resizable_; }
    // Where the form's own controls go inside the frame; set before the first
    // show to override the frame's own choice.
    void SetSkinMargins(const QMargins &margins);
    // Starts a window move as a press on the frame does (not while maximised):
    // for a form that also moves by a press elsewhere, from its own press.
    void DragWindow(const QMouseEvent *press);
    // The speech bubble in place of the frame: its picture, its outline and
    // the logo in the small bubble; no gadgets and no grips while it is on.
    void SetBubble(bool on);
    bool Bubble() const { return bubble_; }

    bool SkinBuilt() const { return built_; }
    bool TallLayoutShown() const { return tall_; }
    tImageButton *GadgetButton(int tag) const { return gadgetButtons_[tag]; }
    tBitmapAnimator *Logo() const { return logo_; }
    const std::vector<QWidget *> &Grips() const { return grips_; }
    // Builds the skin now, from the present size (the first show does it).
    void BuildSkin();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void GadgetClicked(int tag);
    void LayoutGadgets();
    void ShowGadgets();
    void FollowSize();

    std::array<tImageButton *, 3> gadgetButtons_{}; // by tag: close, minimise, maximise
    int gadgets_ = kAllGadgets;
    bool resizable_ = true, rectangular_ = false, tall_ = true, built_ = false;
    bool marginsSet_ = false;
    bool bubble_ = false;
    tWindowDrag drag_;
    tBitmapAnimator *logo_ = nullptr;
    std::vector<QWidget *> grips_;
};

} // namespace vocora
