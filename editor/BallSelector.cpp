/*
 * A dialog for choosing among the built-in balls and setting their play options. It paints the
 * grid and preview bitmaps from BallGrid onto two plain frames through an event filter, and a
 * single-shot timer repeats the redraw every 40 ms. Every choice is written into the referenced
 * part immediately. A left-button press or drag over the grid calls SelectGridBall, and toggling
 * an option calls SetBallPlayOptions. changed_ records either event so the caller can mark the
 * song changed. The controls get the part's state before their signals are connected, so building
 * the dialog writes nothing back.
 */
#include "editor/BallSelector.h"

#include "document/VocoraData.h"
#include "platform/SystemInfo.h"
#include "ui/BitmapImage.h"
#include "ui/DesktopServices.h"
#include "ui/HelpDisplay.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vocora {

namespace {
// 40 ms gives 25 redraws a second.
constexpr int kDisplayIntervalMs = 40;

QFrame *MakeBevel(QWidget *parent, const char *name, int width, int height)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // The fixed size equals the bitmap's, so painting at 0, 0 covers the frame exactly.
    frame->setFixedSize(width, height);
    return frame;
}
} // namespace

TSelectBB::TSelectBB(tVocoraData &song, int partIndex, QWidget *parent)
    : tSkinnedForm(parent), part_(*song.Parts.at(static_cast<size_t>(partIndex)))
{
    setObjectName("SelectBB");
    setWindowTitle("Built-in Bouncing Ball Selector");
    // Balls, marker, grid and preview share one pixel format, which DrawAt passes on as the
    // working format.
    const tPixelFormat working = static_cast<tPixelFormat>(ChooseScreenPixelFormat());
    balls_ = LoadGridBalls(working);
    marker_ = MakeGridMarker(working);
    grid_ = tBitmap(kGridWidth, kGridHeight, working);
    preview_ = tBitmap(kBallPreviewWidth, kBallPreviewHeight, working);
    grid_.Fill(0);
    preview_.Fill(0);
    // The bevel colours are read from the palette once, here.
    highlight_ = FromQColor(palette().color(QPalette::Light));
    shadow_ = FromQColor(palette().color(QPalette::Dark));

    Border = MakeBevel(this, "Border", kGridWidth, kGridHeight);
    // Mouse tracking lets moves with no button pressed reach the filter, so the cursor changes on
    // hover.
    Border->setMouseTracking(true);
    Border->installEventFilter(this);
    PrevWindow = MakeBevel(this, "PrevWindow", kBallPreviewWidth, kBallPreviewHeight);
    PrevWindow->installEventFilter(this);

    Bouncing = new QCheckBox("Enable Bouncing", this);
    Bouncing->setObjectName("Bouncing");
    Animating = new QCheckBox("Enable Animation", this);
    Animating->setObjectName("Animating");
    auto *spinDir = new QGroupBox(" Spin Direction ", this);
    spinDir->setObjectName("SpinDir");
    SpinForward = new QRadioButton("Forward", spinDir);
    SpinBackward = new QRadioButton("Backward", spinDir);
    auto *spinRow = new QHBoxLayout(spinDir);
    spinRow->addWidget(SpinForward);
    spinRow->addWidget(SpinBackward);
    OkButton = new QPushButton("&Ok", this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(Border);
    top->addWidget(PrevWindow);
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(Bouncing);
    checks->addWidget(Animating);
    options->addLayout(checks);
    options->addWidget(spinDir, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(options);
    column->addLayout(buttons);
    // With a fixed-size constraint, the window takes the layout's size and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Create: the chosen ball and the play options as the part has them.
    selected_ = SelectedGridBall(part_);
    // The checkboxes show the negation of the part's "no" flags.
    Bouncing->setChecked(!part_.BallNoBounce);
    Animating->setChecked(!part_.BallNoAnimation);
    (part_.BallSpinForward ? SpinForward : SpinBackward)->setChecked(true);
    // The controls were set before any connect, so no signal fired. Clearing initialising_ is what
    // lets later toggles reach OptionClicked.
    changed_ = false;
    initialising_ = false;

    connect(Bouncing, &QCheckBox::toggled, this, &TSelectBB::OptionClicked);
    connect(Animating, &QCheckBox::toggled, this, &TSelectBB::OptionClicked);
    connect(SpinForward, &QRadioButton::toggled, this, &TSelectBB::OptionClicked);
    connect(OkButton, &QPushButton::clicked, this, &tSkinnedForm::accept);

    DisplayTimer = new QTimer(this);
    DisplayTimer->setSingleShot(true);
    DisplayTimer->setInterval(kDisplayIntervalMs);
    connect(DisplayTimer, &QTimer::timeout, this, &TSelectBB::DisplayTimerTick);
    // Draws once before the first tick, so the first paint shows the chosen ball instead of the
    // black-filled bitmaps.
    DrawAt(TickCount());
    DisplayTimer->start();
    // F1: the window's help page.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { ShowHelpTopic(this, {}, "bbsel.html"); });
    // Translation runs last, once every widget and title exists.
    TranslateForm(this);
}

TSelectBB::~TSelectBB() = default;

bool TSelectBB::Changed() const { return changed_; }

bool TSelectBB::SpinsForward() const { return SpinForward->isChecked(); }

void TSelectBB::DrawAt(int64_t t)
{
    // The spin direction is read from the radio button, so a change shows on the next frame.
    // balls_[selected_] stays in range because selected_ only comes from the clamped
    // SelectedGridBall or a non-negative GridCellAt.
    DrawBallGrid(grid_, balls_, marker_, selected_, SpinsForward(), t, highlight_, shadow_, grid_.PixelFormat());
    DrawBallPreview(preview_, *balls_[selected_], SpinsForward(), Bouncing->isChecked(), Animating->isChecked(), t,
                    highlight_, shadow_);
    // update() only schedules paint events; eventFilter copies the bitmaps to the frames.
    Border->update();
    PrevWindow->update();
}

void TSelectBB::DisplayTimerTick()
{
    // Single shot: a slow frame never queues up a second one behind it.
    DrawAt(TickCount());
    // The timer is restarted only after drawing, so ticks never pile up.
    DisplayTimer->start();
}

void TSelectBB::OptionClicked()
{
    if (initialising_)
        return;
    changed_ = true;
    // Only SpinForward's toggled signal is connected. The two radio buttons are exclusive within
    // their group box, so checking Backward toggles Forward and still arrives here.
    SetBallPlayOptions(part_, Bouncing->isChecked(), Animating->isChecked(), SpinsForward());
}

void TSelectBB::PointerAt(QPoint inBorder, bool leftHeld)
{
    const int index = GridCellAt(inBorder.x(), inBorder.y(), Border->width(), Border->height());
    Border->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only a held left button takes a cell, so both a press and a drag select. A release no longer
    // lists the button in buttons(), so it only updates the cursor.
    if (index < 0 || !leftHeld)
        return;
    SelectGridBall(part_, index);
    selected_ = index;
    changed_ = true;
}

bool TSelectBB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Border || watched == PrevWindow) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(static_cast<QWidget *>(watched));
            // Returning true stops the frame's own painting over the bitmap. Mouse events over the
            // preview fall through to the base filter.
            painter.drawImage(0, 0, BitmapImage(watched == Border ? grid_ : preview_));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            if (watched == Border) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                PointerAt(mouse->position().toPoint(), mouse->buttons() & Qt::LeftButton);
                return true;
            }
            break;
        default: break;
        }
    }
    return tSkinnedForm::eventFilter(watched, event);
}

} // namespace vocora
