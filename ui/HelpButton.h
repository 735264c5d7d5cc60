#pragma once
// The help button: a bitmap button that opens its help topic when clicked,
// before anyone else connected to its click hears of it.

#include "ui/ImageButton.h"

namespace vocora {

class tHHImageButton : public tImageButton {
    Q_OBJECT
public:
    explicit tHHImageButton(QWidget *parent = nullptr);

    // The help set: a help folder; empty (or not there) for the program's own.
    QString HTMLHelpFile() const { return helpFile_; }
    void SetHTMLHelpFile(const QString &file) { helpFile_ = file; }
    // The topic: a page of the help ("prefs.html", "songedit.html#parts").
    QString PageSection() const { return pageSection_; }
    void SetPageSection(const QString &topic) { pageSection_ = topic; }

    // The help set a click opens: HTMLHelpFile when it is there, otherwise
    // the program's help folder (empty when there is none).
    QString HelpSet() const;

private:
    void OpenTopic();
    QString helpFile_;
    QString pageSection_;
};

} // namespace vocora
