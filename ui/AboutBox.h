#pragma once
// The about box: the version with the animated logo, the credits, a few
// useful links, the history of changes (whatsnew.txt beside the program) and
// the libraries Vocora is built on with their licences.

#include <QDialog>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>
#include "ui/SkinnedForm.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace vocora {

class tBitmapAnimator;

// A library the program links or ships with, as the About box and the
// LICENSES file name it.
struct tLibraryCredit {
    const char *Name;
    const char *Use;
    const char *Licence; // as Debian's copyright file gives it
};
const std::vector<tLibraryCredit> &LibraryCredits();

// The credits memo's text: each group's heading on a line of its own, one
// line per name with two tabs in front, and a line of two tabs after the
// group.
std::string CreditsText(std::string (*translate)(std::string_view));

// The history memo: the file's text, or the two not-available lines.
std::string HistoryText(const std::string &programFolder, std::string (*translate)(std::string_view));

class TAboutfm : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TAboutfm(QWidget *parent = nullptr);

    QTabWidget *Pages = nullptr;
    QLabel *Version = nullptr;
    tBitmapAnimator *frmVocora = nullptr;
    QListWidget *Intro = nullptr;
    QPlainTextEdit *Credits = nullptr;
    QPlainTextEdit *History = nullptr;
    QTreeWidget *Libraries = nullptr;
};

} // namespace vocora
