/*
 * Runs the single-line recorder, a frameless black window that covers the screen, with a
 * hand-placed intro panel centred over it. Open records the song, part and line, and showEvent
 * loads the options and builds the canvas that RowHeight and painting need. Pressing Record hides
 * and disables the panel, which is what makes Recording() true. It then builds the player, heard
 * media and tLineRerecorder, and plays from the recorder's PlayFrom. Pointer moves over the row
 * and key taps go to the recorder. The dialog ends with OK when every glyph is lit, when time runs
 * out, or on ESC once recording has started.
 */
#include "editor/SingleLineRecorder.h"

#include "editor/RecordWindow.h"
#include "editor/RecorderOptions.h"
#include "editor/TimeSpinText.h"
#include "platform/Canvas.h"
#include "players/QtVideoPanel.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vocora {

namespace {

// Every 10 ms the clocks are refreshed and the recorder is asked whether time has run out.
constexpr int kTimerIntervalMs = 10;
constexpr int kControlsWidth = 64;
// The video square fills the width of the controls strip.
constexpr int kVideoSize = 64;
// Only the width is fixed; showEvent sizes the height to the panel's contents.
constexpr int kIntroWidth = 520;

} // namespace


// The line as the text engine measures it.
class TRecLine::tMeasure : public tLineMeasure {
public:
    // Holds a reference to the form's engine, whose text is set just before this is made.
    explicit tMeasure(const tUnicodeFontEngine &engine) : engine_(engine) {}
    // The line index is ignored: the engine holds the one line being recorded.
    int GlyphCount(int) const override { return engine_.GlyphCount(); }
    // Width of the first `glyphs` glyphs, counted from glyph 1; a zero or negative count is 0
    // wide, and 3 gives RangeWidth(1, 3).
    int WidthOfFirst(int, int glyphs) const override { return glyphs > 0 ? engine_.RangeWidth(1, glyphs) : 0; }

private:
    const tUnicodeFontEngine &engine_;
};

TRecLine::TRecLine(QWidget *parent) : tXPForm(parent)
{
    // Reads settings_ when Record is pressed, not now; MakePlayer can be replaced before that.
    MakePlayer = [this] { return MakeWindowPlayer(settings_); };
    FormCreate();
}

TRecLine::~TRecLine()
{
    // A player exists only once Record has been pressed.
    if (player_)
        player_->CloseCurrent();
}

void TRecLine::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName("TRecLine");
    // The selector names this dialog alone, so child widgets keep their own backgrounds.
    setStyleSheet("QDialog#TRecLine { background: black; }");
    setWindowTitle("Vocora - Single Line Recorder");

    // The area takes all spare width and the controls strip sits beside it; showEvent flips the
    // order for right-to-left songs.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Area = new TRecordingArea(this);
    Area->Paint = [this](QPainter &painter, QSize size) { PaintArea(painter, size); };
    Area->Mouse = [this](QMouseEvent *event) { AreaMouse(event); };
    row->addWidget(Area, 1);

    Ctrls = new QFrame(this);
    Ctrls->setFrameShape(QFrame::StyledPanel);
    Ctrls->setAutoFillBackground(true);
    Ctrls->setFixedWidth(kControlsWidth);
    auto *controls = new QVBoxLayout(Ctrls);
    controls->setContentsMargins(0, 0, 0, 4);
    Video = new QWidget(Ctrls);
    Video->setFixedSize(kVideoSize, kVideoSize);
    controls->addWidget(Video);
    auto *title = new QLabel("Single Line Timings Recorder", Ctrls);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    title->setStyleSheet("font-size: 7pt;");
    title->setMinimumHeight(5 * title->fontMetrics().height()); // room for the longest translation
    controls->addWidget(title);
    T1 = new QLabel("00:00:00", Ctrls);
    T2 = new QLabel("00:00:00", Ctrls);
    for (QLabel *clock : {T1, T2}) {
        clock->setAlignment(Qt::AlignHCenter);
        controls->addWidget(clock);
    }
    controls->addStretch(1);
    row->addWidget(Ctrls);
    Ctrls->hide();

    // Not in any layout: showEvent centres it over the window by hand.
    FakeWin = new QFrame(this);
    FakeWin->setFrameShape(QFrame::Panel);
    FakeWin->setFrameShadow(QFrame::Raised);
    FakeWin->setAutoFillBackground(true);
    auto *intro = new QVBoxLayout(FakeWin);
    auto *heading = new QLabel("Single Line Timings Recorder", FakeWin);
    heading->setStyleSheet("background: #000080; color: white; font-weight: bold; padding: 3px;");
    intro->addWidget(heading);
    const auto addText = [&](const char *text) {
        auto *label = new QLabel(text, FakeWin);
        label->setWordWrap(true);
        intro->addWidget(label);
        return label;
    };
    addText("When you press Record the music starts two seconds before this line. Hold down the left mouse "
            "button and move the pointer along the words as they are sung.");
    addText("Warning: pressing Record deletes the timings already set up for this line.")
        ->setStyleSheet("color: #800000;");
    // An option box with its text beside it; a click on the text toggles it.
    const auto addOption = [&](const char *text, QLabel *&label) {
        auto *line = new QHBoxLayout;
        auto *box = new QCheckBox(FakeWin);
        label = new QLabel(text, FakeWin);
        label->setWordWrap(true);
        // eventFilter toggles the box when this label gets a button release.
        label->installEventFilter(this);
        line->addWidget(box, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        intro->addLayout(line);
        return box;
    };
    SChange = addOption("If the line appears to start too late (when recording it), click this and re-record (it "
                        "alters the line's start time",
                        sText_);
    EChange = addOption("If the line appears to finish too early (when recording it), click this and re-record (it "
                        "alters line afters timings",
                        eText_);
    TapRow = new TTapKeyRow("With the keyboard, each tap lights the line up to the end of the next syllable and "
                            "BACKSPACE takes the last tap back.",
                            FakeWin);
    intro->addWidget(TapRow);
    addText("ESC=Quit/Done (automatic when a whole line has been selected, or out of time!)");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RecordButton = new QPushButton("Record", FakeWin);
    CancelButton = new QPushButton("Cancel", FakeWin);
    for (QPushButton *b : {RecordButton, CancelButton}) {
        // With autoDefault off, a focused button does not become the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    intro->addLayout(buttons);
    connect(RecordButton, &QPushButton::clicked, this, &TRecLine::RecordButtonClicked);
    connect(CancelButton, &QPushButton::clicked, this, [this] { Finish(false); });

    // Started only in RecordButtonClicked, after the media has opened.
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TRecLine::Timer1Timer);
    TranslateForm(this);
}

bool TRecLine::Open(tVocoraData &song, int part, int line)
{
    // Geometry is set even when the part or line is missing.
    song_ = &song;
    partIndex_ = part;
    line_ = line;
    const tLyricsData *p = song.GetPart(part);
    // Without a window manager a frameless window given the screen's
    // geometry covers it, as a maximised one does.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // True only when the song has the part and the part has the line.
    return p && p->GetLine(line);
}

bool TRecLine::Execute(tVocoraData &song, int part, int line, QWidget *parent)
{
    TRecLine form(parent);
    // exec runs only when Open succeeded.
    return form.Open(song, part, line) && form.exec() == QDialog::Accepted;
}

void TRecLine::showEvent(QShowEvent *event)
{
    tXPForm::showEvent(event);
    // Options are read on every show. The sung colour draws the unlit glyphs, at half intensity
    // until the recorder starts, and UnsungColour draws the lit ones.
    const tRecorderOptions &options = RecorderOptions();
    fontColour_ = options.SungColour;
    litColour_ = options.UnsungColour;
    halfColour_ = HalfIntensity(fontColour_);
    started_ = false;
    TapRow->Load();
    const tLyricsData &part = *song_->GetPart(partIndex_);
    // Until this canvas exists, RowHeight is 0.
    canvas_ = std::make_unique<tCanvas>(&bitmap_, RecorderFont(part));
    const bool rtl = song_->RightToLeft;
    // layout() is the row made in FormCreate.
    if (auto *row = static_cast<QHBoxLayout *>(layout()))
        row->setDirection(rtl ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    Area->setCursor(Qt::CrossCursor);
    FakeWin->setFixedWidth(kIntroWidth);
    FakeWin->adjustSize();
    // Centres the panel; for a 1920×1080 window and a 520×300 panel it lands at (700, 390).
    FakeWin->move((width() - FakeWin->width()) / 2, (height() - FakeWin->height()) / 2);
    // Recording() reads the enabled state to tell the intro from recording.
    FakeWin->setEnabled(true);
    FakeWin->show();
    FakeWin->raise();
    RecordButton->setFocus();
}

bool TRecLine::Recording() const { return recorder_ && !FakeWin->isEnabled(); }

// The height of "Tj", a sample with both a tall and a descending glyph; 0 before the first show.
int TRecLine::RowHeight() const { return canvas_ ? canvas_->TextHeight(u"Tj") : 0; }

// The row's bottom sits on the area's vertical centre: with a height of 600 and rows of 30, the
// top is 270.
int TRecLine::LineTop() const { return Area->height() / 2 - RowHeight(); }

void TRecLine::RecordButtonClicked()
{
    FakeWin->hide();
    // Disabling the panel here means Recording() turns true as soon as recorder_ is set below.
    FakeWin->setEnabled(false);
    Ctrls->show();
    Area->setFocus();
    tLyricsData &part = *song_->GetPart(partIndex_);
    engine_.Prepare(*canvas_, song_->RightToLeft, song_->AltDrawingMode, u' ');
    engine_.SetText(LineText16(*song_, *part.GetLine(line_)));
    measure_ = std::make_unique<tMeasure>(engine_);

    // The old media holds a reference to the old player, so it goes first.
    media_.reset();
    player_ = MakePlayer();
    media_ = std::make_unique<tHeardMedia>(*player_);
    recorder_ = std::make_unique<tLineRerecorder>(*song_, partIndex_, line_, *media_);
    // Kept until the media is open: a song whose media cannot play keeps the
    // times and timings it had.
    std::vector<std::pair<int32_t, std::vector<tTimingMemoryData>>> before;
    // Snapshot of every line's start and timings, taken before Begin changes them.
    for (const auto &line : part.Lines)
        before.emplace_back(line->StartTime, line->Timings);
    recorder_->Begin(SChange->isChecked(), EChange->isChecked());
    Area->update();
    // Lets the cleared line repaint before the media is opened.
    QApplication::processEvents();

    videoParent_ = std::make_unique<TVideoParent>(Video);
    if (!player_->OpenSong(song_, videoParent_.get())) {
        // Puts back each line's start time and timings from the snapshot.
        for (size_t i = 0; i < before.size(); ++i) {
            part.Lines[i]->StartTime = before[i].first;
            part.Lines[i]->Timings = before[i].second;
        }
        ShowMessageBox(Tr("An error occured when attempting to play the media you have selected") + ": " +
                           QString::fromStdString(player_->TakeLastError()),
                       Tr("Error Playing Media"), MB_ICONWARNING, this);
        Finish(false);
        return;
    }
    player_->SetVideoRect({0, 0, Video->width(), Video->height()});
    // Twice: some back ends take the first position only once playing.
    for (int i = 0; i < 2; ++i) {
        // Plays from the recorder's start point, which the intro says is two seconds before the
        // line.
        player_->SetPosition(recorder_->PlayFrom());
        player_->Play();
    }
    Timer1->start();
    Area->update();
}

void TRecLine::Timer1Timer()
{
    if (!player_ || !recorder_)
        return;
    // The first eight characters of the time text, hours to seconds, such as "00:01:23".
    T1->setText(QString::fromStdString(TimeToText(player_->GetPosition()).substr(0, 8)));
    T2->setText(QString::fromStdString(TimeToText(player_->GetLength()).substr(0, 8)));
    // Until the recorder starts, each tick repaints so PaintArea can see the start and switch off
    // the dimmed colour.
    if (!started_)
        Area->update();
    if (recorder_->OutOfTime())
        Finish(true);
}

void TRecLine::AreaMouse(QMouseEvent *event)
{
    if (!Recording())
        return;
    int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    // Mirrors x so it is measured from the right edge: at a width of 800, x 700 becomes 100.
    if (song_->RightToLeft)
        x = Area->width() - x;
    const bool held = event->buttons() & Qt::LeftButton;
    const int top = LineTop();
    // Both edges of the row count as on it.
    const bool onRow = top <= y && y <= top + RowHeight();
    // When the recorder reports a change, the area is repainted and checked for completion.
    if (recorder_->PointerMoved(onRow, x, held, *measure_))
        LitCountChanged();
}

void TRecLine::LitCountChanged()
{
    Area->update();
    // Every glyph lit ends the recording with OK.
    if (recorder_->LitCount() >= engine_.GlyphCount())
        Finish(true);
}

void TRecLine::PaintArea(QPainter &painter, const QSize &size)
{
    // Black before recording and for an empty area.
    if (!Recording() || size.isEmpty()) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
        return;
    }
    // The bitmap is remade only when the area's size changes.
    if (bitmap_.Width() != size.width() || bitmap_.Height() != size.height())
        bitmap_ = tBitmap(size.width(), size.height(), tPixelFormat::pf32bit);
    canvas_->Target = &bitmap_;
    canvas_->BrushColour = 0;
    canvas_->FillRect(bitmap_.Rect());
    // Latches once the recorder has started, which also stops the per-tick repaints.
    if (!started_ && recorder_->Started())
        started_ = true;
    const int lit = std::max(recorder_->LitCount(), 0);
    const int top = LineTop();
    // Each run is drawn where its glyphs stand in the row.
    const int rowLeft = song_->RightToLeft ? size.width() - engine_.RangeWidth(1, -1) : 0;
    canvas_->FontColour = started_ ? fontColour_ : halfColour_;
    // With 3 glyphs lit, the 4th glyph onward is drawn in the unlit colour, then the first 3 in
    // the lit colour.
    engine_.DrawRange(*canvas_, rowLeft, top, nullptr, -1, lit + 1);
    if (lit > 0) {
        canvas_->FontColour = litColour_;
        engine_.DrawRange(*canvas_, rowLeft, top, nullptr, lit, 1);
    }
    // The QImage only wraps the bitmap's 32-bit memory for this one draw.
    painter.drawImage(0, 0, QImage(bitmap_.Bits(), bitmap_.Width(), bitmap_.Height(),
                                   static_cast<qsizetype>(bitmap_.Stride()), QImage::Format_RGB32));
}

void TRecLine::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // ESC ends with OK during recording and cancels from the intro.
        Finish(Recording());
        return;
    }
    // Other keys are left to the form unless recording in keyboard mode.
    if (!Recording() || !TapRow->TapMode()) {
        tXPForm::keyPressEvent(event);
        return;
    }
    if (key == TapRow->TapKey()) {
        // A held key repeats by itself; only a real press is a tap.
        if (!event->isAutoRepeat() && recorder_->Tap(song_->ExtraWordSeparatorChar()))
            LitCountChanged();
    } else if (key == Qt::Key_Backspace) {
        // Taking a tap back only needs a repaint, because the lit count can only fall.
        if (recorder_->UndoTap())
            Area->update();
    }
}

bool TRecLine::eventFilter(QObject *watched, QEvent *event)
{
    // A release on either option's text toggles its box and is consumed.
    if (event->type() == QEvent::MouseButtonRelease && (watched == sText_ || watched == eText_)) {
        QCheckBox *box = watched == sText_ ? SChange : EChange;
        box->toggle();
        return true;
    }
    return tXPForm::eventFilter(watched, event);
}

void TRecLine::Finish(bool ok)
{
    // The timer and player stop before the dialog ends, so no tick acts on a closed form.
    Timer1->stop();
    if (player_)
        player_->Stop();
    ok ? accept() : reject();
}

void TRecLine::closeEvent(QCloseEvent *event)
{
    // The close itself is ignored; Finish ends the dialog with the same result ESC would give.
    event->ignore();
    Finish(Recording());
}

} // namespace vocora
