#pragma once
// The program's bitmap button: a three-frame strip (normal, mouse over,
// pressed) with a caption drawn over it.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

namespace vocora {

enum class tHorizAlign { Left, Right, Centre };
enum class tVertAlign { Top, Centre, Bottom };

// The mouse state the button shows: 0 normal, 1 mouse over (or held outside),
// 2 pressed inside.
int ImageButtonMouseState(bool leftButtonDown, bool inside);
// Where the caption's top-left corner goes in a client area of `client`.
QPoint ImageButtonCaptionPosition(QSize client, QSize text, tHorizAlign horiz, tVertAlign vert, int horizMargin,
                                  int vertMargin);

class tImageButton : public QWidget {
    Q_OBJECT
public:
    explicit tImageButton(QWidget *parent = nullptr);

    // The three-frame strip by its picture name; an unknown name leaves the
    // button without frames (only the caption is drawn).
    void SetResourceName(const QString &name);
    QString ResourceName() const { return resourceName_; }
    void SetCaption(const QString &caption);
    QString Caption() const { return caption_; }
    void SetAutoSize(bool on);
    void SetTransparent(bool on);
    void SetMouseOverFontColor(const QColor &colour);
    void SetPressedFontColor(const QColor &colour);
    void SetHorizAlign(tHorizAlign align);
    void SetVertAlign(tVertAlign align);
    void SetHorizMargin(int pixels);
    void SetVertMargin(int pixels);

    int FrameCount() const { return static_cast<int>(frames_.size()); }
    QSize FrameSize() const { return frameSize_; }
    int MouseState() const { return mouseState_; }
    // The frame painted now: the mouse state, or pressed while Space or Enter is held.
    int PaintedFrame() const { return keyPressed_ ? 2 : mouseState_; }

    QSize sizeHint() const override;

signals:
    void Clicked();
    void MouseOver();
    void MouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void TrackMouse(QPoint position, bool leftDown);
    void ApplyAutoSize();

    QString resourceName_, caption_;
    std::vector<QPixmap> frames_;
    QSize frameSize_;
    bool autoSize_ = false, transparent_ = false;
    QColor mouseOverColour_, pressedColour_;
    tHorizAlign horizAlign_ = tHorizAlign::Centre;
    tVertAlign vertAlign_ = tVertAlign::Centre;
    int horizMargin_ = 0, vertMargin_ = 0;
    int mouseState_ = 0;
    bool leftHeld_ = false, keyPressed_ = false;
};

} // namespace vocora
