#pragma once
// Translates whole windows: the main menu's items, then the window and every
// control it owns (captions, hints, titles, tabs, column captions, list, tree
// and combo items), and adds the language's font-size change to labels and
// buttons.

#include <QString>

#include <string_view>

class QObject;
class QWidget;

namespace vocora {

// Translate for the windows: English in, the shown text as a QString out.
QString Tr(std::string_view text);
QString Tr(const char *text);
QString Tr(const QString &text);

void TranslateForm(QWidget *form);
void TranslateComponent(QObject *component);

// Windows' smallest face, "Small Fonts", for the small captions and the
// smallest translated sizes. It is narrow: here it stands for a narrow face of
// the desktop (Liberation Sans Narrow, DejaVu Sans Condensed), so that a
// caption made for it keeps to its room.
const char *SmallFontsFace();

} // namespace vocora
