/*
 * Runs Qt's own font dialog, seeded from a stored font record, and writes the choice back into the
 * record only when the user accepts. When colour and effects are wanted, a colour row with a
 * swatch button is added to the dialog's effects group box. That button opens a colour dialog
 * whose custom colours come from, and are saved to, the editor's settings hooks. Otherwise the
 * effects boxes are hidden and the record keeps its own underline and strike-out bits.
 */
#include "editor/FontChoice.h"

#include "editor/EditorOptions.h"
#include "ui/BitmapImage.h"
#include "ui/DesktopServices.h"
#include "ui/TranslateForm.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vocora {

namespace {

constexpr uint8_t kDefaultPointSize = 28; // what a size below 2 becomes on screen
// Upper bound for the stored size, which is cast to one byte on the way back.
constexpr int kMaxPointSize = 255;

// Shows a colour as the button's background through a style sheet; the minimum width keeps the
// swatch visible.
void ShowSwatch(QPushButton *button, QColor colour)
{
    button->setStyleSheet(QString("background-color: %1; min-width: 48px;").arg(colour.name()));
}

} // namespace

bool ChooseFontRecord(QWidget *parent, tFontRecord &font, bool colourAndEffects)
{
    const std::string_view name = font.Name.View();
    // An empty face name falls back to Arial; otherwise the name's bytes are read as Latin-1, the
    // same encoding the chosen family is stored back in.
    QFont initial(name.empty() ? QString("Arial")
                               : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    initial.setPointSize(font.Size < 2 ? kDefaultPointSize : font.Size);
    initial.setBold(font.Style & kFontBold);
    initial.setItalic(font.Style & kFontItalic);
    initial.setUnderline(font.Style & kFontUnderline);
    initial.setStrikeOut(font.Style & kFontStrikeOut);

    QFontDialog dialog(initial, parent);
    dialog.setObjectName("FontDialog");
    // Qt's own widgets are needed for the group-box lookups below.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Qt's dialog always offers underline and strike-out in its one group box.
    if (!colourAndEffects)
        for (QGroupBox *effects : dialog.findChildren<QGroupBox *>())
            effects->hide();
    // Local copy of the colour: the button handler updates it, and it reaches the record only if
    // the font dialog is accepted.
    QColor colour = ToQColor(font.Colour);
    if (colourAndEffects) {
        // Qt's font dialog has no colour of its own: a row in its effects box.
        auto *effects = dialog.findChild<QGroupBox *>();
        // Without a group box the row's widgets belong to the dialog itself.
        QWidget *owner = effects ? static_cast<QWidget *>(effects) : &dialog;
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(Tr("Colour") + ":", owner));
        auto *button = new QPushButton(owner);
        button->setObjectName("FontColour");
        ShowSwatch(button, colour);
        row->addWidget(button);
        row->addStretch();
        // Capturing by reference works because the handler runs only inside dialog.exec(), while
        // these locals live; the dialog as context drops the connection with it.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
            LoadCustomColours(EditorCustomColours());
            QColorDialog colours(colour, &dialog);
            colours.setOption(QColorDialog::DontUseNativeDialog);
            if (colours.exec() != QDialog::Accepted)
                return;
            // Custom colours are saved back only after OK, so edits in a cancelled colour dialog
            // are not kept.
            EditorSetCustomColours(StoreCustomColours());
            colour = colours.selectedColor();
            ShowSwatch(button, colour);
        });
        // The row is appended to whichever layout kind the owner has; a grid gets a new bottom row
        // spanning all its columns.
        if (auto *box = qobject_cast<QBoxLayout *>(owner->layout()))
            box->addLayout(row);
        else if (auto *grid = qobject_cast<QGridLayout *>(owner->layout()))
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    // The family is stored as Latin-1 and cut to 31 bytes, e.g. a 40-character family keeps its
    // first 31.
    font.Name.Set(chosen.family().toLatin1().left(31).toStdString());
    // Clamped so the byte cast cannot wrap: 300 becomes 255, and -1 (a font sized in pixels)
    // becomes 1.
    font.Size = static_cast<uint8_t>(std::clamp(chosen.pointSize(), 1, kMaxPointSize));
    uint8_t style = 0;
    style |= chosen.bold() ? kFontBold : 0;
    style |= chosen.italic() ? kFontItalic : 0;
    if (colourAndEffects) {
        style |= chosen.underline() ? kFontUnderline : 0;
        style |= chosen.strikeOut() ? kFontStrikeOut : 0;
        font.Colour = FromQColor(colour);
    } else {
        // Without effects, the dialog's underline and strike-out are ignored and the record's
        // existing bits are kept.
        style |= font.Style & (kFontUnderline | kFontStrikeOut);
    }
    font.Style = style;
    return true;
}

} // namespace vocora
