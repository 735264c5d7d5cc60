#pragma once
// "Colour Picker" (TColorPicker): shows a picture stretched over the whole
// window; a swatch beside the pointer shows the colour under it, and a click
// takes that colour and closes the window with OK.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <QDialog>

#include <memory>
#include <stdexcept>
#include <string>
#include "ui/SkinnedForm.h"

class QFrame;
class QWidget;

namespace vocora {

// The picture could not be loaded; what() is the translated message to show.
class tColourPickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the 29 x 29 swatch goes for a pointer at x, y in a client of that
// size: beside the pointer, on its left near the right edge; above it, or
// below near the top; at the top in a client lower than 100 pixels.
QPoint SwatchPosition(int x, int y, QSize client, QSize swatch);
// The picture pixel under client point x, y when the picture is stretched
// over the client.
QPoint PicturePixelAt(int x, int y, QSize client, QSize picture);

class TColorPicker : public tSkinnedForm {
    Q_OBJECT
public:
    // Both throw tColourPickerError when the picture cannot be loaded.
    static std::unique_ptr<TColorPicker> CreateFromFile(const std::string &fileName, QWidget *owner);
    static std::unique_ptr<TColorPicker> CreateFromStream(const std::string &fileName, const tStream &stream,
                                                          QWidget *owner);
    ~TColorPicker() override;

    // Set by the caller before showing; the clicked colour afterwards.
    tColour Colour = 0;

    QWidget *Image = nullptr;
    QFrame *SelColor = nullptr;
    const tBitmap &Picture() const { return picture_; }

    void ImageMouseMove(QPoint at);
    void ImageMouseDown(QPoint at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TColorPicker(QWidget *owner);
    void Loaded(bool fromFile);
    void Failed();
    tColour ColourAt(QPoint at) const;

    tBitmap picture_;
    QSize lastClient_;
};

} // namespace vocora
