#pragma once
// The font dialog on a stored font record: face, size and bold/italic, and
// where asked also colour, underline and strike-out. The record's character
// set stays as it is (fonts here cover every script they have).

#include "document/Records.h"

class QWidget;

namespace vocora {

// True when the user chose OK (the record then holds the choice).
bool ChooseFontRecord(QWidget *parent, tFontRecord &font, bool colourAndEffects);

} // namespace vocora
