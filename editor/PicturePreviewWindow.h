#pragma once
// The picture preview window (TPicPreviewWindow): one picture, from a file or
// from bytes a song holds, stretched over a sizeable window that opens at a
// size the picture fits comfortably.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <stdexcept>
#include <string>
#include "ui/SkinnedForm.h"

namespace vocora {

// Raised when the window cannot show its picture; what() is the translated
// text the caller shows.
class tPicturePreviewError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct tPreviewSize {
    int Width, Height;       // the client area
    int MinWidth, MinHeight; // the smallest the window may be made
};

// The client size for a picture on a screen: small pictures are doubled
// until they are at least 140 wide and 40 high, then anything larger than
// the screen is halved until it fits; the window may shrink to half of that.
tPreviewSize PicturePreviewClientSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

class TPicPreviewWindow : public tSkinnedForm {
    Q_OBJECT
public:
    // Both throw tPicturePreviewError when the picture cannot be shown. The
    // caller shows the window modally; `owner` is whom it centres on.
    static std::unique_ptr<TPicPreviewWindow> CreateFromFile(const std::string &fileName, QWidget *owner);
    // `fileName` gives the picture's type.
    static std::unique_ptr<TPicPreviewWindow> CreateFromStream(const std::string &fileName, const tStream &stream,
                                                               QWidget *owner);

    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit TPicPreviewWindow(QWidget *owner);
    // Takes the decoded picture, its caption and size, or sets the error
    // caption and throws `message`.
    void TakePicture(bool loaded, const tBitmap &bitmap, const QString &caption, const QString &message);

    QImage picture_;
};

} // namespace vocora
