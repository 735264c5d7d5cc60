/*
 * Lists the stored template names and lets the user type or click one; on OK the current song is
 * saved under that name through SaveTemplate. B2Clicked refuses an empty name or the default
 * template's name and asks before overwriting an existing one, with every message going through
 * FormMessage. DeleteClicked asks for confirmation, removes the selected template and rebuilds the
 * list.
 */
#include "documentforms/SaveTemplateDialog.h"

#include "document/FormServices.h"
#include "document/TemplateManager.h"
#include "platform/MessageBoxFlags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

TSaveTemplate::TSaveTemplate(tVocoraData &song, QWidget *parent) : tXPForm(parent), song_(song)
{
    setObjectName("SaveTemplate");
    setWindowTitle(FormText("Vocora - Save As Import Template To..."));
    auto *layout = new QVBoxLayout(this);
    Label = new QLabel(FormText("Save current Vocora file as Import Template as:"), this);
    Templates = new QListWidget(this);
    Templates->setObjectName("Templates");
    TName = new QLineEdit(this);
    TName->setObjectName("TName");
    B2 = new QPushButton(FormText("OK"), this);
    B2->setObjectName("B2");
    B2->setDefault(true);
    B3 = new QPushButton(FormText("Cancel"), this);
    B3->setObjectName("B3");
    Delete = new QPushButton(FormText("Delete"), this);
    Delete->setObjectName("Delete");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Delete);
    buttons->addStretch();
    buttons->addWidget(B2);
    buttons->addWidget(B3);
    layout->addWidget(Label);
    layout->addWidget(Templates);
    layout->addWidget(TName);
    layout->addLayout(buttons);

    // Clicking a row copies its name into the edit box, so a template can be overwritten without
    // retyping.
    connect(Templates, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { TName->setText(item->text()); });
    connect(B2, &QPushButton::clicked, this, &TSaveTemplate::B2Clicked);
    connect(B3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Delete, &QPushButton::clicked, this, &TSaveTemplate::DeleteClicked);
    FillList();
    resize(360, 300);
}

void TSaveTemplate::FillList()
{
    Templates->clear();
    // ListTemplates(false) is used here; in TemplateDialogTest a store holding one name gives one
    // row, without the default template.
    for (const std::string &name : ListTemplates(false))
        Templates->addItem(QString::fromStdString(name));
}

void TSaveTemplate::B2Clicked()
{
    const QString name = TName->text();
    const QString caption = FormText("Save Template");
    if (name.isEmpty()) {
        FormMessage(FormText("You have not entered a name for this template") + ".", caption, MB_ICONEXCLAMATION, this);
        return;
    }
    // Exact comparison with the stored default name, which may not be overwritten.
    if (name == kDefaultTemplateName) {
        FormMessage(FormText("You can't overwrite this template, please enter a different name") + ".", caption,
                    MB_ICONEXCLAMATION, this);
        return;
    }
    // Asks only when the name matches a listed row exactly; any answer but OK returns and keeps
    // the dialog open.
    if (!Templates->findItems(name, Qt::MatchExactly).isEmpty() &&
        FormMessage(FormText("A template with this name already exists, would you like to overwrite it?"),
                    FormText("Overrwrite Template"), MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    SaveTemplate(name.toStdString(), song_);
    // The dialog is accepted only after the template has been saved.
    accept();
}

void TSaveTemplate::DeleteClicked()
{
    const QListWidgetItem *item = Templates->currentItem();
    if (!item || !item->isSelected())
        return;
    if (FormMessage(FormText("Delete this template? Are you sure?"), FormText("Delete Template"),
                    MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    DeleteTemplate(item->text().toStdString());
    // Rebuilding the list drops the deleted name.
    FillList();
}

} // namespace vocora
