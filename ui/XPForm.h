#pragma once
// The base of the windows that keep the desktop's own frame and take the
// desktop's style for their controls.

#include <QDialog>

namespace vocora {

class tXPForm : public QDialog {
    Q_OBJECT
public:
    explicit tXPForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
};

} // namespace vocora
