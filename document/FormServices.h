#pragma once
// What the document's dialogs need from the application above them: the
// translation of their texts and the program's message box. The shell
// installs both at start; tests install their own.

#include <QString>

#include <functional>

class QWidget;

namespace vocora {

struct tFormServices {
    std::function<QString(const char *)> Translate;
    // text, caption, the message-box flags -> the answer (IDOK ...)
    std::function<int(const QString &, const QString &, unsigned, QWidget *)> MessageBox;
};

void SetFormServices(tFormServices services);
QString FormText(const char *text); // translated when a translation is installed
// Answers IDCANCEL when no message box is installed, so nothing is overwritten
// or deleted unasked.
int FormMessage(const QString &text, const QString &caption, unsigned flags, QWidget *parent);

} // namespace vocora
