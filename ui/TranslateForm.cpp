/*
 * Translates a window's texts in place through the Translate service. TranslateForm, which does
 * nothing when no program language is set, first walks every menu bar's menus. TranslateComponent
 * then descends the whole object tree from the form, rewriting each control's texts according to
 * its Qt type and translating the titles of windows. Labels and buttons also take the language's
 * font-size change. The three Tr overloads all end in the std::string_view one.
 */
#include "ui/TranslateForm.h"

#include "services/Translation.h"
#include "ui/ImageButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeWidget>

namespace vocora {
namespace {

// Below 8 points the translated controls take the small face.
constexpr int kSmallFontLimit = 8;
constexpr int kSmallestSize = 6;


// Translates the title and each entry, recursing into submenus; comparing with the menu itself
// keeps an action that opens its own menu from recursing forever. Tooltips that are empty or equal
// the entry's text are skipped, so Qt's fallback tooltip is not translated again.
void TranslateMenu(QMenu *menu)
{
    menu->setTitle(Tr(menu->title()));
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu(); sub && sub != menu)
            TranslateMenu(sub);
        else if (!action->isSeparator())
            action->setText(Tr(action->text()));
        if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
            action->setToolTip(Tr(action->toolTip()));
    }
}

void TranslateTree(QTreeWidgetItem *item)
{
    for (int c = 0; c < item->columnCount(); ++c)
        item->setText(c, Tr(item->text(c)));
    for (int i = 0; i < item->childCount(); ++i)
        TranslateTree(item->child(i));
}

// Adds delta to the point size; below 8 points the small face is used, and a size of 5 or less
// becomes 6. E.g. 9 with delta -2 gives 7 in the small face; 8 with delta -3 gives 5, which is
// shown as 6.
void ApplyFontDelta(QWidget *w, int delta)
{
    QFont font = w->font();
    int size = font.pointSize() + delta;
    if (size < kSmallFontLimit) {
        font.setFamily(SmallFontsFace());
        if (size <= 5)
            size = kSmallestSize;
    }
    font.setPointSize(size);
    w->setFont(font);
}

} // namespace

const char *SmallFontsFace()
{
    // The static lambda runs once, on the first call: it registers narrow faces that stand in
    // whenever no font called Small Fonts is installed.
    static const char *const face = [] {
        QFont::insertSubstitutions("Small Fonts", {"Liberation Sans Narrow", "DejaVu Sans Condensed", "Arial Narrow"});
        return "Small Fonts";
    }();
    return face;
}

QString Tr(std::string_view text)
{
    return QString::fromStdString(Translate(text));
}

QString Tr(const char *text)
{
    return Tr(std::string_view(text));
}

QString Tr(const QString &text)
{
    return Tr(text.toStdString());
}

void TranslateForm(QWidget *form)
{
    if (ProgramLanguage().empty())
        return;
    for (QMenuBar *bar : form->findChildren<QMenuBar *>()) {
        for (QAction *action : bar->actions()) {
            if (QMenu *menu = action->menu())
                TranslateMenu(menu);
            else
                action->setText(Tr(action->text()));
        }
    }
    // TranslateComponent skips menu and menu bar widgets, so the menus already done above are not
    // translated twice.
    TranslateComponent(form);
}

void TranslateComponent(QObject *component)
{
    auto *w = qobject_cast<QWidget *>(component);
    if (w && !qobject_cast<QMenu *>(w) && !qobject_cast<QMenuBar *>(w)) {
        if (!w->toolTip().isEmpty())
            w->setToolTip(Tr(w->toolTip()));

        // Only labels, buttons and image buttons follow the language's font size.
        bool fontFollows = false;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setText(Tr(label->text()));
            fontFollows = true;
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            button->setText(Tr(button->text()));
            fontFollows = true;
        } else if (auto *image = qobject_cast<tImageButton *>(w)) {
            image->SetCaption(Tr(image->Caption()));
            fontFollows = true;
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            group->setTitle(Tr(group->title()));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, Tr(tabs->tabText(i)));
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            TranslateTree(tree->headerItem());
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                TranslateTree(tree->topLevelItem(i));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, Tr(combo->itemText(i)));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            const int selected = list->currentRow();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText(Tr(list->item(i)->text()));
            list->setCurrentRow(selected);
        }
        // Windows: forms and the file dialogs alike.
        if (w->isWindow() || qobject_cast<QFileDialog *>(w))
            w->setWindowTitle(Tr(w->windowTitle()));

        const int delta = Translator().FontSizeDelta();
        if (fontFollows && delta != 0)
            ApplyFontDelta(w, delta);
    }
    for (QObject *child : component->children())
        TranslateComponent(child);
}

} // namespace vocora
