/*
 * Makes a label in its inherited font, set bold and 1.3 times larger, so 9 pt becomes 11.7 pt.
 */
#include "ui/HeadingLabel.h"

#include <QLabel>

namespace vocora {

namespace {
constexpr double kHeadingScale = 1.3;
} // namespace

QLabel *MakeHeadingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * kHeadingScale);
    label->setFont(font);
    return label;
}

} // namespace vocora
