/*
 * Draws a frameless dialog from stretched frame pictures and gives it window behaviour by hand.
 * The constructor only makes the three gadget buttons. BuildSkin runs once, at the first show or
 * when called, and adds the logo, the eight resize grips when resizable, default content margins
 * and the first layout. After that FollowSize re-derives the mask, the grips' places and
 * visibility, the maximise or restore picture and the gadget places on every resize, state change
 * and bubble or rectangular switch. Painting and press hit-testing share PieceGeometry, so a press
 * on any drawn piece drags the window.
 */
#include "ui/FullSkinnedForm.h"

#include "ui/BitmapAnimator.h"
#include "ui/ImageButton.h"
#include "ui/SkinImages.h"
#include "ui/SkinnedForm.h"

#include "resources/SkinArtwork.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace vocora {
namespace {

constexpr int kGadgetTop = 7;
constexpr int kGadgetFromRight = 25;
constexpr int kGadgetStep = 14;
constexpr int kCorner = 40;
constexpr QPoint kLogoPlace(24, 20);
const QColor kLowBand(24, 44, 100);

// A negative width or height stands for the piece picture's own size.
QRect Piece(int index, int left, int top, int width, int height)
{
    const auto &piece = kBigPieces[index];
    return QRect(left, top, width < 0 ? piece.Width : width, height < 0 ? piece.Height : height);
}

// A transparent strip along the edge that starts a resize through the window manager.
class tResizeGrip : public QWidget {
public:
    tResizeGrip(QWidget *parent, Qt::Edges edges) : QWidget(parent), edges_(edges) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // No resize starts while maximised or before the widget has a native window.
        if (event->button() == Qt::LeftButton && !window()->isMaximized() && window()->windowHandle())
            window()->windowHandle()->startSystemResize(edges_);
    }

private:
    Qt::Edges edges_;
};

} // namespace

std::array<QRect, 18> PieceGeometry(int w, int h)
{
    constexpr int kPicture = -1;
    // Middle pieces stretch to meet the right-anchored ones. At w 400, piece 2 starts at 188 and
    // is 145 wide, ending at 333 where piece 1 begins. Likewise piece 13 ends at h - 129 where
    // piece 14 starts. In a small window the stretch is negative, and paintEvent skips those
    // invalid rectangles.
    return {Piece(0, 0, 0, kPicture, kPicture),         Piece(1, w - 67, 0, kPicture, kPicture),
            Piece(2, 188, 0, w - 255, kPicture),        Piece(3, 0, h - 22, kPicture, kPicture),
            Piece(4, w - 117, h - 22, kPicture, kPicture), Piece(5, 92, h - 22, w - 209, kPicture),
            Piece(6, 0, 122, kPicture, kPicture),       Piece(7, w - 67, 122, kPicture, kPicture),
            Piece(8, 188, 122, w - 255, kPicture),      Piece(9, 0, h - 48, kPicture, kPicture),
            Piece(10, w - 117, h - 48, kPicture, kPicture), Piece(11, 92, h - 48, w - 209, kPicture),
            Piece(12, 0, 153, kPicture, kPicture),      Piece(13, 0, 316, kPicture, h - 445),
            Piece(14, 0, h - 129, kPicture, kPicture),  Piece(15, w - 50, 153, kPicture, kPicture),
            Piece(16, w - 50, 284, kPicture, h - 424),  Piece(17, w - 50, h - 140, kPicture, kPicture)};
}

std::array<tGrip, 8> GripGeometry(int w, int h)
{
    // Corner grips are 20 x 20, and edge grips are 10 thick, running between the corners.
    return {{{QRect(0, 0, 20, 20), Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor},
             {QRect(20, 0, w - 40, 10), Qt::TopEdge, Qt::SizeVerCursor},
             {QRect(20, h - 10, w - 40, 10), Qt::BottomEdge, Qt::SizeVerCursor},
             {QRect(0, 20, 10, h - 40), Qt::LeftEdge, Qt::SizeHorCursor},
             {QRect(w - 10, 20, 10, h - 40), Qt::RightEdge, Qt::SizeHorCursor},
             {QRect(w - 20, 0, 20, 20), Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor},
             {QRect(0, h - 20, 20, 20), Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor},
             {QRect(w - 20, h - 20, 20, 20), Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor}}};
}

tGadgetPlaces PlaceGadgets(int clientWidth, int gadgets)
{
    tGadgetPlaces places{};
    // Each shown gadget moves the next one 14 pixels left. At width 400 with all gadgets, close is
    // at 375, maximise at 361 and minimise at 347; without the maximise flag, minimise takes 361.
    int x = clientWidth - kGadgetFromRight;
    places.Close = x;
    if (gadgets & kCloseGadget)
        x = places.Close - kGadgetStep;
    places.Maximise = x;
    if (gadgets & kMaximiseGadget)
        x = places.Maximise - kGadgetStep;
    places.Minimise = x;
    return places;
}

QRegion FullSkinnedShape(QSize client, bool maximised, bool rectangular)
{
    // An empty region tells FollowSize to clear the mask.
    if (maximised || rectangular)
        return {};
    return RoundedWindowShape(0, 0, client.width() + 1, client.height() + 1, kCorner);
}

tFullSkinnedForm::tFullSkinnedForm(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint)
{
    // The array index is the tag GadgetClicked uses: 0 close, 1 minimise, 2 maximise.
    const char *strips[] = {"CLOSE_GADGET", "MIN_GADGET", "MAX_GADGET"};
    for (int tag = 0; tag < 3; ++tag) {
        auto *button = new tImageButton(this);
        button->setObjectName(QString("Gadget%1").arg(tag));
        button->SetAutoSize(true);
        button->SetTransparent(true);
        button->SetResourceName(strips[tag]);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &tImageButton::Clicked, this, [this, tag] { GadgetClicked(tag); });
        gadgetButtons_[tag] = button;
    }
}

void tFullSkinnedForm::SetGadgets(int flags)
{
    gadgets_ = flags;
    ShowGadgets();
    LayoutGadgets();
}

void tFullSkinnedForm::ShowGadgets()
{
    // Tags and flag bits: close 0 and 1, minimise 1 and 2, maximise 2 and 4.
    for (int tag = 0; tag < 3; ++tag)
        gadgetButtons_[tag]->setVisible(!bubble_ && (gadgets_ & (1 << tag)));
}

void tFullSkinnedForm::SetBubble(bool on)
{
    bubble_ = on;
    ShowGadgets();
    FollowSize();
}

void tFullSkinnedForm::LayoutGadgets()
{
    const tGadgetPlaces places = PlaceGadgets(width(), gadgets_);
    // The maximise button is array index 2, yet it sits second from the right, between close and
    // minimise.
    gadgetButtons_[0]->move(places.Close, kGadgetTop);
    gadgetButtons_[2]->move(places.Maximise, kGadgetTop);
    gadgetButtons_[1]->move(places.Minimise, kGadgetTop);
    // Raised after FollowSize raises the grips, so the gadgets stay clickable where they overlap
    // the top-right grip.
    for (tImageButton *button : gadgetButtons_)
        button->raise();
}

void tFullSkinnedForm::SetRectangular(bool on)
{
    rectangular_ = on;
    FollowSize();
}

void tFullSkinnedForm::SetSkinMargins(const QMargins &margins)
{
    // Recorded so BuildSkin keeps these margins instead of its defaults.
    marginsSet_ = true;
    setContentsMargins(margins);
}

void tFullSkinnedForm::GadgetClicked(int tag)
{
    if (tag == 0)
        close();
    else if (tag == 1)
        MinimiseApplication();
    else if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void tFullSkinnedForm::DragWindow(const QMouseEvent *press)
{
    if (!isMaximized())
        drag_.Press(this, press);
}

void tFullSkinnedForm::BuildSkin()
{
    if (built_)
        return;
    // Set before the work below, so that FollowSize, called at the end, does not return early.
    built_ = true;
    int w = width(), h = height();
    logo_ = AddVocoraLogo(this, kLogoPlace);
    logo_->setObjectName("SkinLogo");
    logo_->show();
    if (resizable_) {
        // Grips are placed for the size at build time; the FollowSize call at the end moves them
        // to the final size.
        for (const tGrip &grip : GripGeometry(w, h)) {
            auto *widget = new tResizeGrip(this, grip.Edges);
            widget->setCursor(grip.Cursor);
            widget->setGeometry(grip.Rect);
            widget->show();
            grips_.push_back(widget);
        }
    }
    if (!marginsSet_) {
        // The controls stand inside the frame's content area, or beside the
        // logo in a low window.
        const bool tallDesign = h >= kTallLayoutHeight;
        // The layout is chosen from the height before GrowFixedWindowByMargins runs.
        setContentsMargins(tallDesign ? QMargins(49, 157, 53, 51) : QMargins(172, 26, 14, 24));
    }
    GrowFixedWindowByMargins(this);
    w = width();
    h = height();
    LayoutGadgets();
    FollowSize();
}

void tFullSkinnedForm::showEvent(QShowEvent *event)
{
    // The skin is built before QDialog handles the show, so the first paint already has the logo,
    // grips and mask.
    BuildSkin();
    QDialog::showEvent(event);
}

void tFullSkinnedForm::FollowSize()
{
    // Before BuildSkin there is no logo and there are no grips to move.
    if (!built_)
        return;
    logo_->move(bubble_ ? kBubbleLogoPlace : kLogoPlace);
    if (bubble_) {
        // The bubble has its own outline, and its grips are hidden; the gadget picture and places
        // are left as they were.
        setMask(BubbleWindowShape());
        for (QWidget *grip : grips_)
            grip->hide();
        update();
        return;
    }
    const QRegion shape = FullSkinnedShape(size(), isMaximized(), rectangular_);
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
    // Below kTallLayoutHeight the grips are hidden, and paintEvent draws only the first six
    // pieces.
    tall_ = height() >= kTallLayoutHeight;
    const auto grips = GripGeometry(width(), height());
    // grips_ is empty when the form is not resizable; otherwise its order matches GripGeometry.
    for (size_t i = 0; i < grips_.size(); ++i) {
        grips_[i]->setGeometry(grips[i].Rect);
        grips_[i]->setVisible(tall_);
        grips_[i]->raise();
    }
    // While maximised, the maximise gadget shows the restore picture.
    gadgetButtons_[2]->SetResourceName(isMaximized() ? "RES_GADGET" : "MAX_GADGET");
    LayoutGadgets();
    update();
}

void tFullSkinnedForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowSize();
}

void tFullSkinnedForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowSize();
}

void tFullSkinnedForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!built_)
        return;
    QPainter p(this);
    if (bubble_) {
        PaintBubbleWindow(p);
        return;
    }
    const auto pieces = PieceGeometry(width(), height());
    const int shown = tall_ ? static_cast<int>(pieces.size()) : kAlwaysShownPieces;
    // A low window: the band between the top and the bottom row in the
    // frame's navy, so that the controls stand on one surface.
    if (!tall_)
        p.fillRect(QRect(0, pieces[0].bottom() + 1, width(), pieces[3].top() - pieces[0].bottom() - 1), kLowBand);
    for (int i = 0; i < shown; ++i) {
        // Each piece picture is fetched by name from SkinImage on every paint.
        const QImage image = SkinImage(QString::fromLatin1(kBigPieces[i].Name.data(), kBigPieces[i].Name.size()));
        // Rectangles made invalid by a window too small to stretch into are skipped.
        if (!image.isNull() && pieces[i].isValid())
            p.drawImage(pieces[i], image);
    }
}

void tFullSkinnedForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && built_ && bubble_) {
        // In bubble mode a left press anywhere on the form drags it.
        DragWindow(event); // the bubble's picture is the form's own
        return;
    }
    if (event->button() == Qt::LeftButton && built_ && !isMaximized()) {
        const QPoint at = event->position().toPoint();
        const auto pieces = PieceGeometry(width(), height());
        const int shown = tall_ ? static_cast<int>(pieces.size()) : kAlwaysShownPieces;
        // Only the pieces drawn at this height count, so a press on the low window's band goes on
        // to QDialog.
        for (int i = 0; i < shown; ++i)
            if (pieces[i].contains(at)) {
                DragWindow(event);
                return;
            }
    }
    QDialog::mousePressEvent(event);
}

void tFullSkinnedForm::mouseMoveEvent(QMouseEvent *event)
{
    // Move and release are always passed to the drag helper, which DragWindow only fed a press
    // while not maximised.
    drag_.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void tFullSkinnedForm::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.Release();
    QDialog::mouseReleaseEvent(event);
}

} // namespace vocora
