/*
 * Gathers routines that need the window system, all reading one process-wide tDesktopOptions that
 * the application fills. They cover an idle step that yields the processor in low-priority mode,
 * the playback pixel format for the primary screen, and opening the maker's site. They also
 * convert the colour dialog's custom colours to and from settings strings, handle file drops, and
 * run a program while events keep being processed.
 */
#include "ui/DesktopServices.h"

#include "render/Bitmaps.h"
#include "services/ProgramInfo.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDesktopServices>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QUrl>

namespace vocora {

tDesktopOptions &DesktopOptions()
{
    // A function-local static, made on first use and shared by every caller.
    static tDesktopOptions options;
    return options;
}

void IdleStep()
{
    QCoreApplication::processEvents();
    const tDesktopOptions &s = DesktopOptions();
    if (!s.Mode)
        return;
    // With Priority 3 there are three sleep-and-process pairs, about 3 ms given up per call; any
    // value below 2 gives one pair.
    const int pairs = s.Priority < 2 ? 1 : s.Priority;
    for (int i = 0; i < pairs; ++i) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
}

int ChooseScreenPixelFormat()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a depth of 24 is assumed.
    return static_cast<int>(WorkingPixelFormat(DesktopOptions().GraphicsMode, screen ? screen->depth() : 24));
}

void OpenMakerWebSite()
{
    QDesktopServices::openUrl(QUrl(kMakerWebSite));
}

namespace {

// Windows colours are 0x00BBGGRR.
QColor FromColourRef(uint32_t bgr)
{
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF), static_cast<int>(bgr >> 16 & 0xFF));
}

uint32_t ToColourRef(const QColor &c)
{
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

} // namespace

void LoadCustomColours(const std::vector<std::string> &list)
{
    for (const std::string &entry : list) {
        const QString text = QString::fromStdString(entry);
        // "Color" + slot letter + "=" + hex
        if (text.size() < 8 || !text.startsWith("Color") || text[6] != '=')
            continue;
        // The slot letter is case-insensitive ('a' is slot 0); non-letters and letters past the
        // dialog's slot count fail the range check below.
        const int slot = text[5].toUpper().unicode() - 'A';
        bool ok = false;
        // Text that is not valid hex sets ok false and the entry is skipped.
        const uint32_t bgr = text.mid(7).toUInt(&ok, 16);
        if (ok && slot >= 0 && slot < QColorDialog::customCount())
            QColorDialog::setCustomColor(slot, FromColourRef(bgr));
    }
}

std::vector<std::string> StoreCustomColours()
{
    std::vector<std::string> list;
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot) {
        // Always six upper-case digits, zero-padded, so pure red is stored as "0000FF".
        const QString hex = QString("%1").arg(ToColourRef(QColorDialog::customColor(slot)), 6, 16, QChar('0')).toUpper();
        // Slots are lettered from A onward, the same letters LoadCustomColours reads back.
        list.push_back(QString("Color%1=%2").arg(QChar('A' + slot), hex).toStdString());
    }
    return list;
}

bool RunProgramPumping(const std::string &path, const std::vector<std::string> &arguments)
{
    // The callback processes pending events, so the windows keep working while RunProgram runs.
    return RunProgram(path, arguments, true, [] { QCoreApplication::processEvents(); });
}

void AcceptFileDrag(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

QStringList TakeDroppedFiles(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    // The drop is accepted even when none of its links is a local file; non-local links are left
    // out of the list.
    event->acceptProposedAction();
    return files;
}

} // namespace vocora
