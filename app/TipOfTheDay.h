#pragma once
// The tip of the day: a speech bubble with one tip at a time, shown by the
// main menu's button and at start-up while Tips\Tips Enabled is set. The tip
// it shows next is kept in Tips\Tips Index between runs.

#include "ui/SkinnedForm.h"

#include <QDialog>

#include <string>
#include <vector>
#include "ui/XPForm.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vocora {

class tSettingsStore;
class tSettingsClass;

// The tips, untranslated, in order.
const std::vector<std::string> &TipTexts();

// The index of the tip to show for the form's tag: a negative tag is the last
// tip, a tag at or past the end the first.
int TipToShow(int tag, int count);

class Ttip : public tXPForm {
    Q_OBJECT
public:
    Ttip(tSettingsStore &store, tSettingsClass &settings, QWidget *parent = nullptr);
    // Keeps the check box and the next tip in the settings and saves them.
    ~Ttip() override;

    QLabel *TipTxt = nullptr;
    QCheckBox *te = nullptr;
    QPushButton *Ok = nullptr;     // Next Tip
    QPushButton *Cancel = nullptr; // Close
    QListWidget *Tips = nullptr;   // hidden: the tips, translated with the form

    // The index of the next tip.
    int Tag() const { return tag_; }
    void ShowNextTip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    tSettingsStore &store_;
    tSettingsClass &settings_;
    int tag_ = 0;
    tWindowDrag drag_;
};

} // namespace vocora
