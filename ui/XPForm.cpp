/*
 * Defines tXPForm's constructor, which only passes parent and flags on to QDialog.
 */
#include "ui/XPForm.h"

namespace vocora {

tXPForm::tXPForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

} // namespace vocora
