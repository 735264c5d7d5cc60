#pragma once
// Translates whole windows: the main menu's items, then the window and every
// control it owns (captions, hints, titles, tabs, column captions, list, tree
// and combo items), and adds the language's font-size change to labels and
// buttons.

class QObject;
class QWidget;

namespace vocora {

void TranslateForm(QWidget *form);
void TranslateComponent(QObject *component);

} // namespace vocora
