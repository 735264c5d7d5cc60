/*
 * Builds a modal list of template names from ListTemplates(true), with an OK button and an
 * optional Cancel button. Each item keeps its stored name in its UserRole data, and ChosenName
 * reads that back, falling back to the default template when no item is selected. ChooseTemplate
 * runs the dialog with exec and reports a cancel only when cancelling was allowed.
 */
#include "documentforms/ApplyTemplateDialog.h"

#include "document/FormServices.h"
#include "document/TemplateManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

TApplyTemplate::TApplyTemplate(const QString &title, bool allowCancel, QWidget *parent) : tXPForm(parent)
{
    setObjectName("ApplyTemplate");
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    Label = new QLabel(title, this);
    List = new QListWidget(this);
    List->setObjectName("List");
    for (const std::string &name : ListTemplates(true)) {
        auto *item = new QListWidgetItem(QString::fromStdString(name), List);
        // The default is shown translated, while the UserRole data below keeps its stored name for
        // ChosenName.
        if (name == kDefaultTemplateName)
            item->setText(FormText(kDefaultTemplateName));
        item->setData(Qt::UserRole, QString::fromStdString(name));
    }
    List->setCurrentRow(0);
    TheOK = new QPushButton(FormText("OK"), this);
    TheOK->setObjectName("TheOK");
    TheOK->setDefault(true);
    Can = new QPushButton(FormText("Cancel"), this);
    Can->setObjectName("Can");
    Can->setVisible(allowCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TheOK);
    buttons->addWidget(Can);
    layout->addWidget(Label);
    layout->addWidget(List);
    layout->addLayout(buttons);
    connect(TheOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Can, &QPushButton::clicked, this, &QDialog::reject);
    connect(List, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(320, 260);
}

std::string TApplyTemplate::ChosenName() const
{
    const QListWidgetItem *item = List->currentItem();
    // An item can be current without being selected, hence the isSelected check.
    return item && item->isSelected() ? item->data(Qt::UserRole).toString().toStdString() : kDefaultTemplateName;
}

std::string ChooseTemplate(const QString &title, bool allowCancel, bool *cancelled, QWidget *parent)
{
    TApplyTemplate dialog(title, allowCancel, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Without allowCancel the flag is always false, and the chosen name is returned either way.
    if (cancelled)
        *cancelled = allowCancel && !accepted;
    return dialog.ChosenName();
}

} // namespace vocora
