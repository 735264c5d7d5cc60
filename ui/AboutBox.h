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
class QTimer;
class QTreeWidget;

namespace vocora {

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

// The logo: a microphone under a bouncing ball, 19 frames at 24 a second.
// A click opens the maker's web site.
class tVocoraLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 19;
    explicit tVocoraLogo(QWidget *parent = nullptr);
    int Frame() const { return frame_; }
    void SetFrame(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer *timer_ = nullptr;
    int frame_ = 0;
};

class TAboutfm : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TAboutfm(QWidget *parent = nullptr);

    QTabWidget *Pages = nullptr;
    QLabel *Version = nullptr;
    tVocoraLogo *frmVocora = nullptr;
    QListWidget *Intro = nullptr;
    QPlainTextEdit *Credits = nullptr;
    QPlainTextEdit *History = nullptr;
    QTreeWidget *Libraries = nullptr;
};

} // namespace vocora
