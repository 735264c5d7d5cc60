#include "ui/MessageBox.h"

#include "ui/TranslateForm.h"

#include "services/Translation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace vocora {
namespace {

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

const tButtonSet &ButtonSetOf(unsigned flags)
{
    const unsigned set = flags & 0x0F;
    return set < std::size(kButtonSets) ? kButtonSets[set] : kButtonSets[MB_OK];
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    default: return QMessageBox::Information;
    }
}

} // namespace

TMessageBox::TMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
    : QMessageBox(parent), flags_(flags)
{
    setWindowTitle(caption);
    setText(text);
    setIcon(IconOf(flags));
    const tButtonSet &set = ButtonSetOf(flags);
    const bool singleButton = (flags & 0x0F) == MB_OK || (flags & 0x0F) >= std::size(kButtonSets);
    for (int i = 0; i < 3; ++i) {
        if (!set.Caption[i])
            continue;
        // The designed "OK" of the single-button box is not translated.
        const QString label = singleButton ? QString(set.Caption[i]) : Tr(set.Caption[i]);
        buttons_[i] = {addButton(label, QMessageBox::ActionRole), set.Id[i]};
    }
    if (auto *enter = qobject_cast<QPushButton *>(buttons_[set.EnterSlot].Button))
        setDefaultButton(enter);
    setEscapeButton(buttons_[set.EscapeSlot].Button);
}

int TMessageBox::Answer() const
{
    for (const tSlot &slot : buttons_)
        if (slot.Button && slot.Button == clickedButton())
            return slot.Id;
    return (flags_ & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

void TMessageBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text().toUpper();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typed.size() == 1 && typed[0].isLetter()) {
        for (const tSlot &slot : buttons_) {
            if (slot.Button && slot.Button->isVisible() && slot.Button->text().toUpper().startsWith(typed)) {
                slot.Button->click();
                return;
            }
        }
        return;
    }
    QMessageBox::keyPressEvent(event);
}

namespace {
tMessageBoxPlacement &Placement()
{
    static tMessageBoxPlacement placement;
    return placement;
}
} // namespace

void SetMessageBoxPlacement(tMessageBoxPlacement placement)
{
    Placement() = std::move(placement);
}

void TMessageBox::CentreWhilePlaying()
{
    if (Placement())
        Placement()(this);
}

void TMessageBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    CentreWhilePlaying();
}

bool TMessageBox::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        CentreWhilePlaying();
    return QMessageBox::event(event);
}

int ShowMessageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
{
    TMessageBox box(text, caption, flags, parent);
    QApplication::beep();
    box.exec();
    return box.Answer();
}

} // namespace vocora
