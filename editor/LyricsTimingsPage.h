#pragma once
// The Lyrics Timings page of the song editor: one tab per part, the part's
// lines with a warning beside each line left untimed, the selected line's
// start time, and the commands that record, edit and remove timings.

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace vocora {

class tVocoraData;
class TTimeSpinEdit;

class TLyricsTimingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TLyricsTimingsPage(QWidget *parent);

    void SetSong(tVocoraData *song);
    // One tab per part, the first selected, its lines listed.
    void Refill();

    QTabBar *PartTimings = nullptr;
    QStackedWidget *Pages = nullptr;
    QListWidget *LinesTimings = nullptr;
    QLabel *TimingLabel = nullptr;
    TTimeSpinEdit *Timing = nullptr;
    QPushButton *EditTiming = nullptr;
    QPushButton *PreviewTiming = nullptr;
    QPushButton *RecordAllTimings = nullptr;
    QPushButton *DelAllTimings = nullptr;
    QWidget *NoTimings = nullptr;
    QPushButton *Button12 = nullptr;

    int SelectedPart() const;
    int SelectedLine() const;

    // Runs the recorder for a part; the page's tests and tools replace it.
    std::function<bool(int part, tVocoraData &song, QWidget *parent)> RunRecorder;
    // Opens the line timings editor; replaceable likewise.
    std::function<bool(int part, int line, tVocoraData &song, QWidget *parent)> RunLineEditor;
    // Opens the line preview with navigation; replaceable likewise.
    std::function<bool(tVocoraData &song, int part, int &line, QWidget *parent)> RunLinePreview;

    void PartTimingsChange();
    void LinesTimingsSelect();
    void TimingChange();
    void RecordAllTimingsClick();
    void DelAllTimingsClick();
    void EditTimingClick();
    void PreviewTimingClick();

signals:
    void Changed();

private:
    tVocoraData *song_ = nullptr;
};

} // namespace vocora
