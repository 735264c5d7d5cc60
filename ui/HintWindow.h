#pragma once
// The program's hints: every tool-tip of a control is shown in a window of
// its own, drawn from the hint pieces (left end, a middle stretched to the
// text, right end) in a rounded shape, its text in navy with a capital first
// letter. Where the desktop composites windows the hint fades in over about
// a quarter of a second and comes up after a shorter pause.

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vocora {

// The see-through window operations: whether this desktop can show
// see-through windows (a compositing manager runs; decided once a run), and
// the opacity of a whole window (0-255; nothing where it cannot).
bool LayeredAvailable();
void MakeLayered(QWidget *window);
void SetWindowAlpha(QWidget *window, int alpha);
// The fade-in: the opacity `elapsedMs` after the hint was shown, from 1 up to
// 255 at 255 ms.
int FadeInAlpha(qint64 elapsedMs);

// The text as the hint shows it: its first letter upper case.
QString HintText(const QString &text);

class TCustomHintWindow : public QWidget {
    Q_OBJECT
public:
    TCustomHintWindow();
    // Shows the text with the window's top left at `globalPos` (kept on
    // that screen).
    void ActivateHint(const QPoint &globalPos, const QString &text);
    void HideHint();
    // The window's size for a text: the text's width plus both ends plus 3,
    // the left end's height (taller for a text of several lines).
    QSize HintSize(const QString &text) const;
    QString Text() const { return text_; }
    bool HasPieces() const { return !right_.isNull(); }
    // The widget whose hint is shown.
    QPointer<QWidget> Owner;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FadeStep();
    QImage left_, mid_, right_;
    QColor background_;
    QString text_;
    QTimer fade_;
    QTimer hideTimer_;
    QElapsedTimer shown_;
};

// Makes TCustomHintWindow the application's hint window: called once when the
// program starts, after the application object is made.
void InstallHintWindow();
// The application's hint window (null before InstallHintWindow).
TCustomHintWindow *ApplicationHintWindow();

} // namespace vocora
