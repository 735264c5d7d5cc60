#include "ui/HelpButton.h"

#include "ui/HelpDisplay.h"

#include <QFileInfo>

namespace vocora {

tHHImageButton::tHHImageButton(QWidget *parent) : tImageButton(parent)
{
    // Connected first, so the topic opens before the other listeners hear
    // of the click.
    connect(this, &tImageButton::Clicked, this, &tHHImageButton::OpenTopic);
}

QString tHHImageButton::HelpSet() const
{
    if (!helpFile_.isEmpty() && QFileInfo(helpFile_).isDir())
        return helpFile_;
    return HelpFolder();
}

void tHHImageButton::OpenTopic()
{
    // Without any help folder the button does nothing visible.
    const QString set = HelpSet();
    if (!set.isEmpty())
        ShowHelpTopic(window(), set, pageSection_);
}

} // namespace vocora
