#pragma once
// The line preview ("Vocora Line Preview", TLinePreview): plays the song's
// media from one second before a lyric line and shows the line as the
// karaoke window draws it, with Play and Stop and, when the caller allows
// moving, Prev, Next and Edit (the line timings editor).

#include "players/MyMediaPlayer.h"
#include "render/LyricLine.h"

#include <QDialog>

#include <functional>
#include <memory>
#include "ui/SkinnedForm.h"

class QPushButton;
class QTimer;

namespace vocora {

class TVideoParent;

// Media time a line's preview plays from: one second before the line. Not
// clamped: the player decides what a negative position means.
int32_t PreviewPlayFrom(const tLyricsData &part, int line);

class TLinePreview : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TLinePreview(QWidget *parent = nullptr);
    ~TLinePreview() override;

    // Opens the media and shows line `line`; false (after the message) when
    // the media cannot be opened.
    bool Open(tVocoraData &song, int part, int line, bool allowNavigation);
    // Open, then shown modally; the media is released afterwards. True when
    // timings were edited through Edit; with navigation `line` becomes the
    // line shown last.
    bool Execute(tVocoraData &song, int part, int &line, bool allowNavigation);

    QWidget *Panel1 = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *PrevButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *Editor = nullptr;
    QWidget *VideoWindow = nullptr;
    QTimer *UpdateTicker = nullptr;

    // Makes the media player: by default the chooser over every back end,
    // with the user's player settings.
    std::function<std::unique_ptr<tMyMediaPlayer>()> MakePlayer;
    // Opens the line timings editor for Edit; tests replace it.
    std::function<bool(int part, int line, tVocoraData &song, QWidget *parent)> RunLineEditor;

    tMyMediaPlayer *Player() const { return player_.get(); }
    int CurrentLine() const { return line_; }
    bool Playing() const { return playing_; }
    bool Changed() const { return changed_; }
    // The last frame painted (the area above the buttons).
    const tBitmap &Frame() const { return bitmap_; }

    void ShowLine(int line);
    void Play();
    void Stop();
    void Prev();
    void Next();
    void EditClicked();
    void UpdateTickerTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void LayOut();
    void PlaceButtons();
    void MoveTo(int line);
    void PaintFrame();
    bool OpenMedia();
    void UpdateNavigation();

    tVocoraData *song_ = nullptr;
    int part_ = 0, line_ = 0;
    bool navigation_ = false, changed_ = false, playing_ = false, firstTick_ = false;
    tPlayerSettings settings_; // lives as long as the chooser's back ends
    tRenderOptions options_;
    std::unique_ptr<tLyricsPlayback> renderer_;
    std::unique_ptr<TVideoParent> videoParent_;
    std::unique_ptr<tMyMediaPlayer> player_;
    tBitmap bitmap_;
};

// Shows the preview of line `line` of part `part` modally.
bool LinePreview(tVocoraData &song, int part, int &line, bool allowNavigation, QWidget *parent);

} // namespace vocora
