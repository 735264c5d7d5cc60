#pragma once
// The bold, larger title line at the top of a dialog or page.

#include <QString>

class QLabel;
class QWidget;

namespace vocora {

QLabel *MakeHeadingLabel(const QString &text, QWidget *parent);

} // namespace vocora
