/*
 * Shows a message box whose buttons, answers and icon come from Windows-style flag bits. The low
 * four bits pick an entry of a fixed button table and the icon bits pick a Qt icon kind. The
 * widgets are laid out at fixed designed pixel positions and then reskinned as the speech bubble.
 * Every way of ending the box (a button click, Esc, Enter, a typed letter, reject or PressButton)
 * goes through EndBy, which looks up the answer with MessageBoxAnswer and closes the dialog with
 * it. A process-wide placement callback runs each time the box is shown or activated.
 */
#include "ui/MessageBox.h"

#include "ui/BitmapAnimator.h"
#include "ui/ImageButton.h"
#include "ui/SkinnedForm.h"
#include "ui/TranslateForm.h"

#include "services/Translation.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QWindow>

namespace vocora {
namespace {

// Id holds the answer of each slot, and EscapeSlot and EnterSlot name the slot whose Id those keys
// return. For Yes, No, Cancel, Esc answers slot 2 (IDCANCEL) and Enter answers slot 0 (IDYES).
struct tButtonSet {
    // B1, B2, B3: caption and answer; no caption = no button.
    const char *Caption[3];
    int Id[3];
    int EscapeSlot;
    int EnterSlot;
};

// Indexed by the low four bits of the flags.
constexpr tButtonSet kButtonSets[] = {
    {{nullptr, nullptr, "OK"}, {0, 0, IDOK}, 2, 2},
    {{nullptr, "OK", "Cancel"}, {0, IDOK, IDCANCEL}, 2, 1},
    {{"Abort", "Retry", "Ignore"}, {IDABORT, IDRETRY, IDIGNORE}, 0, 1},
    {{"Yes", "No", "Cancel"}, {IDYES, IDNO, IDCANCEL}, 2, 0},
    {{nullptr, "Yes", "No"}, {0, IDYES, IDNO}, 2, 1},
    {{nullptr, "Retry", "Cancel"}, {0, IDRETRY, IDCANCEL}, 2, 1},
};

// Unknown button codes beyond the six table entries count as the single-OK box, so they fall back
// to a lone OK button.
bool SingleButton(unsigned flags)
{
    return (flags & 0x0F) == MB_OK || (flags & 0x0F) >= std::size(kButtonSets);
}

const tButtonSet &ButtonSetOf(unsigned flags)
{
    // The single-button case reads the entry MB_OK indexes, so any low nibble past the table end
    // never indexes out of range.
    return SingleButton(flags) ? kButtonSets[MB_OK] : kButtonSets[flags & 0x0F];
}

QMessageBox::Icon IconOf(unsigned flags)
{
    // The icon bits are compared as a whole value, so a combination or an unknown value falls to
    // Information.
    switch (flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    default: return QMessageBox::Information;
    }
}

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// The box's design.
constexpr QSize kDesignedClient(467, 264);
const QColor kBoxColour(199, 222, 246);   // 16179399 as 0x00BBGGRR
const QColor kPanelColour(167, 191, 214); // 14074023

// The size is in pixels, to match the fixed pixel geometry of the controls it is used on.
QFont Font(const char *family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Slots without a caption hold Id 0, so ending by B1 on the OK-only box answers 0.
int MessageBoxAnswer(unsigned flags, tBoxEnd end)
{
    const tButtonSet &set = ButtonSetOf(flags);
    switch (end) {
    case tBoxEnd::Escape: return set.Id[set.EscapeSlot];
    case tBoxEnd::Enter: return set.Id[set.EnterSlot];
    case tBoxEnd::B1: return set.Id[0];
    case tBoxEnd::B2: return set.Id[1];
    case tBoxEnd::B3: return set.Id[2];
    }
    // Reached only for a value outside the five enumerators.
    return 0;
}

TMyMessageBox::TMyMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
    : tXPForm(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), flags_(flags),
      icon_(IconOf(flags))
{
    // The widgets must exist before anything below touches them; ApplyBubbleSkin then replaces the
    // designed size with the bubble size and shape.
    BuildControls();
    ApplyBubbleSkin();
    const tButtonSet &set = ButtonSetOf(flags);
    tImageButton *buttons[] = {B1, B2, B3};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setVisible(set.Caption[i] != nullptr);
        if (!set.Caption[i])
            continue;
        // The designed "OK" of the single-button box is not translated.
        buttons[i]->SetCaption(SingleButton(flags) ? QString(set.Caption[i]) : Tr(set.Caption[i]));
    }
    Ico->setPixmap(style()->standardIcon(PixmapOf(icon_)).pixmap(32, 32));
    MainTitle->setText(caption);
    setWindowTitle(caption);
    Msg->setText(text);
    // Every table entry has a caption at its EnterSlot, so focus starts on a shown button that
    // holds the Enter answer.
    buttons[set.EnterSlot]->setFocus();
}

void TMyMessageBox::BuildControls()
{
    setObjectName("MyMessageBox");
    resize(kDesignedClient);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBoxColour);
    setPalette(palette);

    // Spans the whole designed client area, below the children created after it.
    Label1 = new QLabel(this);
    Label1->setGeometry(QRect(QPoint(0, 0), kDesignedClient));

    MainTitle = new QLabel(this);
    MainTitle->setObjectName("MainTitle");
    MainTitle->setGeometry(165, 72, 290, 49);
    MainTitle->setFont(Font("Arial", 13, true));
    MainTitle->setStyleSheet("color: navy;");
    MainTitle->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    MainTitle->setWordWrap(true);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(100, 124, 353, 97);
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, kPanelColour);
    Panel1->setPalette(panel);
    Shape1 = new QFrame(Panel1);
    Shape1->setGeometry(0, 0, 353, 97);
    Shape1->setFrameShape(QFrame::Box);
    Ico = new QLabel(Panel1);
    Ico->setGeometry(4, 5, 32, 32);
    Msg = new QLabel(Panel1);
    Msg->setObjectName("Msg");
    Msg->setGeometry(40, 4, 309, 89);
    Msg->setFont(Font("MS Sans Serif", 11));
    Msg->setStyleSheet("color: navy;");
    Msg->setAlignment(Qt::AlignCenter);
    Msg->setWordWrap(true);
    // Presses on the texts and the picture move the box.
    for (QWidget *dragArea : std::initializer_list<QWidget *>{Label1, MainTitle, Panel1})
        dragArea->setAttribute(Qt::WA_TransparentForMouseEvents);

    // B1, B2 and B3 sit left to right at 48-pixel steps: x = 316, 364 and 412. Each click lambda
    // captures its own slot, so a button answers by its slot, whatever its caption says.
    tImageButton **buttons[] = {&B1, &B2, &B3};
    const tBoxEnd ends[] = {tBoxEnd::B1, tBoxEnd::B2, tBoxEnd::B3};
    for (int i = 0; i < 3; ++i) {
        auto *button = new tImageButton(this);
        button->setObjectName(QString("B%1").arg(i + 1));
        button->setGeometry(316 + 48 * i, 224, 41, 26);
        button->SetResourceName("BUTTON");
        button->SetTransparent(false);
        button->setFont(Font(SmallFontsFace(), 9));
        QPalette text = button->palette();
        text.setColor(QPalette::WindowText, Qt::darkBlue);
        button->setPalette(text);
        button->SetMouseOverFontColor(Qt::black);
        button->SetPressedFontColor(Qt::darkRed);
        button->SetHorizAlign(tHorizAlign::Centre);
        button->SetVertAlign(tVertAlign::Bottom);
        button->SetVertMargin(2);
        connect(button, &tImageButton::Clicked, this, [this, end = ends[i]] { EndBy(end); });
        *buttons[i] = button;
    }
    // This is the single-OK layout; the constructor then shows or hides each button by the flags.
    // Tab moves right to left, from B3 to B1.
    B1->hide();
    B2->hide();
    B3->SetCaption("OK");
    setTabOrder(B3, B2);
    setTabOrder(B2, B1);
}

void TMyMessageBox::ApplyBubbleSkin()
{
    Logo = AddVocoraLogo(this, kBubbleLogoPlace);
    Logo->setObjectName("Logo");
    // The picture is the form's own background (paintEvent), behind everything.
    setFixedSize(kBubbleWindowSize);
    setMask(BubbleWindowShape());
}

// The index must lie in 0 to 2, since both arrays hold three entries. Visibility is not checked,
// only whether the set has a caption for that slot.
tImageButton *TMyMessageBox::Button(int index) const
{
    tImageButton *buttons[] = {B1, B2, B3};
    return ButtonSetOf(flags_).Caption[index] ? buttons[index] : nullptr;
}

QString TMyMessageBox::Text() const
{
    return Msg->text();
}

void TMyMessageBox::EndBy(tBoxEnd end)
{
    // The answer is stored before done() so that Answer() still reads it after exec() returns.
    answer_ = MessageBoxAnswer(flags_, end);
    done(answer_);
}

// Compares the exact shown caption, which may be the translated one. The first of B1 to B3 that
// matches wins.
bool TMyMessageBox::PressButton(const QString &caption)
{
    const tBoxEnd ends[] = {tBoxEnd::B1, tBoxEnd::B2, tBoxEnd::B3};
    for (int i = 0; i < 3; ++i)
        if (Button(i) && Button(i)->Caption() == caption) {
            EndBy(ends[i]);
            return true;
        }
    return false;
}

// Closing the window ends the box the same way as Esc.
void TMyMessageBox::reject()
{
    EndBy(tBoxEnd::Escape);
}

void TMyMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return EndBy(tBoxEnd::Escape);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return EndBy(tBoxEnd::Enter);
    // Letters count only without Ctrl, Alt or Meta (Shift is allowed) and are matched
    // case-insensitively. Typing "y" on a Yes, No, Cancel box upper-cases to "Y", matches "Yes" in
    // B1 and answers IDYES.
    const QString typed = event->text().toUpper();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typed.size() == 1 && typed[0].isLetter()) {
        const tBoxEnd ends[] = {tBoxEnd::B1, tBoxEnd::B2, tBoxEnd::B3};
        for (int i = 0; i < 3; ++i) {
            const tImageButton *button = Button(i);
            if (button && button->isVisibleTo(this) && button->Caption().toUpper().startsWith(typed)) {
                EndBy(ends[i]);
                return;
            }
        }
        // A letter matching no button is swallowed here and never reaches the base handler.
        return;
    }
    // Tab, arrows and other non-letter keys keep their default handling.
    tXPForm::keyPressEvent(event);
}

void TMyMessageBox::mousePressEvent(QMouseEvent *event)
{
    // A press with any mouse button starts a native move when the window has a handle.
    if (windowHandle())
        windowHandle()->startSystemMove();
    tXPForm::mousePressEvent(event);
}

void TMyMessageBox::paintEvent(QPaintEvent *)
{
    // Only the bubble image is drawn; the base handler is not called.
    QPainter p(this);
    PaintBubbleWindow(p);
}

namespace {
tMessageBoxPlacement &Placement()
{
    // A function-local static; it stays empty until SetMessageBoxPlacement installs a callback.
    static tMessageBoxPlacement placement;
    return placement;
}
} // namespace

void SetMessageBoxPlacement(tMessageBoxPlacement placement)
{
    // Replaces any earlier callback; installing an empty function turns placement off.
    Placement() = std::move(placement);
}

void TMyMessageBox::CentreWhilePlaying()
{
    if (Placement())
        Placement()(this);
}

void TMyMessageBox::showEvent(QShowEvent *event)
{
    tXPForm::showEvent(event);
    // Runs after the base handler, so the callback sees the shown box.
    CentreWhilePlaying();
}

bool TMyMessageBox::event(QEvent *event)
{
    // Activation places the box again, so a box brought back to the front moves too.
    if (event->type() == QEvent::WindowActivate)
        CentreWhilePlaying();
    return tXPForm::event(event);
}

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
{
    TMyMessageBox box(text, caption, flags, parent);
    // The beep sounds before exec() blocks. The box lives on the stack and is destroyed once its
    // answer has been read.
    QApplication::beep();
    box.exec();
    return box.Answer();
}

} // namespace vocora
