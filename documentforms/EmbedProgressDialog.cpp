/*
 * Shows a frameless, always-on-top window with a progress bar while embedded objects are copied
 * during a load or save. InstallEmbedProgressForm registers a factory that builds a TEmbed for
 * each copy unless the suppressed callback says otherwise. The copying code then calls Update,
 * which shows the window on its first call. Close requests and key presses are ignored, so the
 * window goes only when its owner releases it.
 */
#include "documentforms/EmbedProgressDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vocora {
namespace {
constexpr int kWidth = 460;
constexpr int kHeight = 100;
constexpr int kCornerEllipse = 40;
// Scaling to 256-byte steps keeps byte counts within the bar's int range; a 20000-byte total gives
// a maximum of 78, and 10000 bytes done gives 39.
constexpr int kProgressUnit = 256; // bytes per step of the bar
} // namespace

TEmbed::TEmbed(bool saving, const QString &documentPath, const std::function<QString(const char *)> &translate)
    : tXPForm(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName("Embed");
    setFixedSize(kWidth, kHeight);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
    // The mask clips the window to the rounded rectangle, since the frame is removed.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 10, 24, 10);
    layout->setSpacing(4);
    const QString text = saving ? translate("Saving embedded object in .VRD file") + ", " + translate("please wait") + "..."
                                : translate("Loading embedded object from .VRD file") + ", " + translate("please wait") + "...";
    auto *message = new QLabel(text, this);
    message->setObjectName("Message");
    message->setWordWrap(true); // longer in other languages than the window is wide
    layout->addWidget(message);
    if (saving) {
        auto *file = new QLabel(translate("Filename:") + " " + QFileInfo(documentPath).fileName(), this);
        file->setObjectName("FileName");
        layout->addWidget(file);
    }
    Pg = new QProgressBar(this);
    Pg->setObjectName("Pg");
    // Range 0 to 1 with value 0 leaves the bar empty until the first Update.
    Pg->setRange(0, 1);
    Pg->setValue(0);
    Pg->setTextVisible(false);
    layout->addWidget(Pg);
    setStyleSheet("QLabel { color: white; font-weight: bold; }");
}

void TEmbed::Update(int64_t done, int64_t total)
{
    if (!isVisible())
        show();
    // At least 1, so a total under 256 bytes still gives a valid range: a total of 100 gives
    // maximum 1, and done stays 0.
    Pg->setMaximum(static_cast<int>(std::max<int64_t>(1, total / kProgressUnit)));
    Pg->setValue(static_cast<int>(std::min<int64_t>(done / kProgressUnit, Pg->maximum())));
    // Lets the window paint between updates while the copy runs.
    QApplication::processEvents();
}

void TEmbed::paintEvent(QPaintEvent *)
{
    // Our own artwork: a deep blue stage gradient with a soft spotlight.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient stage(0, 0, 0, height());
    stage.setColorAt(0, QColor(34, 40, 110));
    stage.setColorAt(1, QColor(10, 12, 40));
    p.fillRect(rect(), stage);
    QRadialGradient spot(width() * 0.8, 0, width() * 0.6);
    spot.setColorAt(0, QColor(255, 220, 120, 90));
    spot.setColorAt(1, QColor(255, 220, 120, 0));
    p.fillRect(rect(), spot);
}

void TEmbed::closeEvent(QCloseEvent *event)
{
    event->ignore(); // the copy decides when the window goes
}

void TEmbed::keyPressEvent(QKeyEvent *event)
{
    // Nor does Esc end it, as it would a dialog.
    event->ignore();
}

void InstallEmbedProgressForm(std::function<bool()> suppressed, std::function<QString(const char *)> translate,
                              std::function<void(QWidget *)> place)
{
    SetEmbedProgressFactory([=](bool saving, const std::string &path) -> std::unique_ptr<tEmbedProgress> {
        // A null form means no window is shown for this copy.
        if (suppressed())
            return nullptr;
        auto form = std::make_unique<TEmbed>(saving, QString::fromStdString(path), translate);
        if (place)
            place(form.get());
        return form;
    });
}

} // namespace vocora
