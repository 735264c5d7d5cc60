/*
 * Records all timings of one song part in a frameless window that covers the screen while the
 * part's media plays. Open picks the part and takes the screen's geometry. On showing, the
 * recorder options are loaded, each lyric line gets a text engine, and an intro panel is centred
 * over the lyrics area. Record swaps the intro for the side controls, makes the player, a
 * tHeardMedia over it and a tTimingRecorder, clears the part's timings and starts playback. From
 * then on pointer moves in the lyrics area and tap keys go to the recorder, and each change
 * repaints the area through PaintList. Finish closes the media and ends the dialog.
 */
#include "editor/RecordWindow.h"

#include "playback/PlaybackOptions.h"

#include "editor/RecorderOptions.h"
#include "editor/TimeSpinText.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "players/QtVideoPanel.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vocora {

namespace {

// Also the lowest scroll offset, so row 0 can never scroll above this gap.
constexpr int kFirstRowGap = 10; // the first line starts this far below the top
constexpr int kClockIntervalMs = 200;
constexpr int kVideoPanelSize = 64;
// One notch of a standard mouse wheel in angleDelta units, which are eighths of a degree.
constexpr int kWheelNotch = 120;

struct tTapKey {
    int Key;
    const char *Name;
};
// The tap keys offered; each Qt key code is stored as its combo item's data, which is what the
// options keep as TapKey.
constexpr tTapKey kTapKeys[] = {{Qt::Key_Space, "Space"}, {Qt::Key_Z, "Z"}, {Qt::Key_X, "X"},
                                {Qt::Key_M, "M"},         {Qt::Key_Period, "."}};

} // namespace

// Integer halving of each channel, e.g. RGB(255, 128, 1) becomes (127, 64, 0); used for the
// colours shown while the player is paused.
tColour HalfIntensity(tColour c)
{
    return RGB(RedOf(c) / 2, GreenOf(c) / 2, BlueOf(c) / 2);
}

int32_t HeardPosition(tMyMediaPlayer &player)
{
    // Subtracts the audio latency so the time is when the sound is heard; for example position
    // 10000 with latency 150 gives 9850. Near the start this can be negative.
    return player.GetPosition() - PlaybackOptions().AudioLatencyMs;
}

// The recorder reads time only through this wrapper, so every recorded timing is shifted back by
// the latency.
int32_t tHeardMedia::GetPosition()
{
    return HeardPosition(player_);
}

// The lines as the text engines measure them.
class TRecAll::tMeasure : public tLineMeasure {
public:
    explicit tMeasure(const std::vector<std::unique_ptr<tUnicodeFontEngine>> &engines) : engines_(engines) {}
    int GlyphCount(int line) const override { return engines_[line]->GlyphCount(); }
    // Glyphs are counted from 1, so RangeWidth(1, glyphs) is the width of the first `glyphs`
    // glyphs of the line.
    int WidthOfFirst(int line, int glyphs) const override { return engines_[line]->RangeWidth(1, glyphs); }

private:
    // Only a reference to the engines, which is why PrepareLines rebuilds measure_ after refilling
    // engines_.
    const std::vector<std::unique_ptr<tUnicodeFontEngine>> &engines_;
};

TRecordingArea::TRecordingArea(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // PaintList covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TRecordingArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (Paint)
        Paint(painter, size());
}

void TRecordingArea::mouseMoveEvent(QMouseEvent *event)
{
    if (Mouse)
        Mouse(event);
}

void TRecordingArea::mousePressEvent(QMouseEvent *event)
{
    // The hand cursor shows while the left button is down; the release below brings the cross
    // back.
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::PointingHandCursor);
    if (Mouse)
        Mouse(event);
}

void TRecordingArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::CrossCursor);
}

TRecAll::TRecAll(QWidget *parent) : tXPForm(parent)
{
    // Called when Record is pressed; being a member, it can be replaced before then.
    MakePlayer = [this] { return MakeWindowPlayer(settings_); };
    FormCreate();
}

TRecAll::~TRecAll()
{
    // Closes the media if the window goes away without Finish having closed it.
    if (player_)
        player_->CloseCurrent();
}

void TRecAll::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName("TRecAll");
    setStyleSheet("QDialog#TRecAll { background: black; }");
    setWindowTitle("Vocora - Record All Timings");

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    List = new TRecordingArea(this);
    List->Paint = [this](QPainter &painter, QSize size) { PaintList(painter, size); };
    List->Mouse = [this](QMouseEvent *event) { ListMouse(event); };
    row->addWidget(List, 1);
    Position = new QScrollBar(Qt::Vertical, this);
    row->addWidget(Position);
    // ShowWords sets the bar back under a QSignalBlocker, so this connection does not loop.
    connect(Position, &QScrollBar::valueChanged, this, [this](int value) { SetScrollOffset(value); });

    Ctrls = new QFrame(this);
    Ctrls->setFrameShape(QFrame::StyledPanel);
    Ctrls->setAutoFillBackground(true);
    auto *controls = new QVBoxLayout(Ctrls);
    VideoPanel = new QWidget(Ctrls);
    VideoPanel->setFixedSize(kVideoPanelSize, kVideoPanelSize);
    controls->addWidget(VideoPanel, 0, Qt::AlignHCenter);
    T1 = new QLabel("00:00:00", Ctrls);
    T2 = new QLabel("00:00:00", Ctrls);
    controls->addWidget(new QLabel("Position:", Ctrls));
    controls->addWidget(T1);
    controls->addWidget(new QLabel("Length:", Ctrls));
    controls->addWidget(T2);
    controls->addStretch(1);
    FinishedButton = new QPushButton("Finished", Ctrls);
    // With no focus and no auto-default, Space, Enter and the tap keys never press Finished; they
    // reach keyPressEvent instead.
    FinishedButton->setFocusPolicy(Qt::NoFocus);
    FinishedButton->setAutoDefault(false);
    controls->addWidget(FinishedButton);
    connect(FinishedButton, &QPushButton::clicked, this, &TRecAll::FinishedButtonClicked);
    row->addWidget(Ctrls);
    Ctrls->hide();

    // The intro panel drawn like a window inside the form; showEvent sizes and centres it, and
    // Record hides it.
    Fakewin = new QFrame(this);
    Fakewin->setFrameShape(QFrame::Panel);
    Fakewin->setFrameShadow(QFrame::Raised);
    Fakewin->setAutoFillBackground(true);
    auto *intro = new QVBoxLayout(Fakewin);
    IntroTitle = new QLabel(Fakewin);
    IntroTitle->setStyleSheet("background: #000080; color: white; font-weight: bold; padding: 3px;");
    intro->addWidget(IntroTitle);
    const auto addText = [&](const char *text) {
        auto *label = new QLabel(text, Fakewin);
        label->setWordWrap(true);
        intro->addWidget(label);
        return label;
    };
    addText("When you press Record the music starts. Hold down the left mouse button and move the pointer "
            "along the words as they are sung. When a new line starts, move the pointer to the left edge of "
            "that line and go on along it.");
    addText("Warning: pressing Record deletes all timings already set up for this part.")
        ->setStyleSheet("color: #800000;");
    addText("BACKSPACE=Scroll Back Lyrics");
    addText("SPACE BAR=Scroll Up Lyrics");
    addText("ESC=Quit");
    AutoPauseBox = new QCheckBox("Auto-Pause Record", Fakewin);
    intro->addWidget(AutoPauseBox);
    // Stored into the options at once; recorder_ exists only after Record, when
    // RecordButtonClicked copies the box's state itself.
    connect(AutoPauseBox, &QCheckBox::toggled, this, [this](bool on) {
        if (recorder_)
            recorder_->AutoPause = on;
        StoreOptions();
    });
    TapRow = new TTapKeyRow("With the keyboard, each tap lights the line up to the end of the next syllable, ENTER "
                            "starts the next line and BACKSPACE takes the last tap back.",
                            Fakewin);
    TapModeBox = TapRow->TapModeBox;
    TapKeyBox = TapRow->TapKeyBox;
    intro->addWidget(TapRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RecordButton = new QPushButton("Record", Fakewin);
    CancelButton = new QPushButton("Cancel", Fakewin);
    for (QPushButton *b : {RecordButton, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    intro->addLayout(buttons);
    connect(RecordButton, &QPushButton::clicked, this, &TRecAll::RecordButtonClicked);
    connect(CancelButton, &QPushButton::clicked, this, [this] { Finish(false); });

    ClockTimer = new QTimer(this);
    ClockTimer->setInterval(kClockIntervalMs);
    connect(ClockTimer, &QTimer::timeout, this, &TRecAll::ClockTimerTimer);
    TranslateForm(this);
}

bool TRecAll::Open(int partIndex, tVocoraData &song)
{
    song_ = &song;
    partIndex_ = partIndex;
    // Null for a part GetPart does not give, in which case Open returns false and Execute never
    // shows the window.
    part_ = song.GetPart(partIndex);
    // Without a window manager a frameless window given the screen's
    // geometry covers it, as a maximised one does.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    return part_ != nullptr;
}

bool TRecAll::Execute(int partIndex, tVocoraData &song)
{
    return Open(partIndex, song) && exec() == QDialog::Accepted;
}

void TRecAll::showEvent(QShowEvent *event)
{
    tXPForm::showEvent(event);
    const tRecorderOptions &options = RecorderOptions();
    {
        // Putting the settings into the boxes is no change of the user's.
        const QSignalBlocker a(AutoPauseBox);
        AutoPauseBox->setChecked(options.AutoPause);
    }
    TapRow->Load();
    sung_ = options.SungColour;
    unsung_ = options.UnsungColour;
    // The paused colours are worked out from the options each time the window is shown.
    sungPaused_ = HalfIntensity(sung_);
    unsungPaused_ = HalfIntensity(unsung_);
    IntroTitle->setText(Tr("Record All Timings For Part") + " \"" + QString::fromStdString(Cp1252ToUtf8(part_->PartName.Str())) + "\"");
    PrepareLines();
    const bool rtl = song_->RightToLeft;
    // Mirrors the row, so for a right-to-left song the scroll bar and side controls sit on the
    // left.
    if (auto *row = static_cast<QHBoxLayout *>(layout()))
        row->setDirection(rtl ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    Fakewin->adjustSize();
    // At least 460 pixels wide, centred in the window, which Open has sized to the screen.
    Fakewin->resize(std::max(Fakewin->width(), 460), Fakewin->height());
    Fakewin->move((width() - Fakewin->width()) / 2, (height() - Fakewin->height()) / 2);
    Fakewin->setEnabled(true);
    Fakewin->show();
    Fakewin->raise();
    RecordButton->setFocus();
    // An offset of -10 puts the first row 10 pixels below the top of the lyrics area.
    SetScrollOffset(-kFirstRowGap);
}

tLogFont RecorderFont(const tLyricsData &part)
{
    const tRecorderOptions &options = RecorderOptions();
    tLogFont font;
    font.FaceName = options.FontName;
    font.Height = PointsToPixels(options.FontSize);
    font.Bold = options.FontAttributes & kFontBold;
    font.Italic = options.FontAttributes & kFontItalic;
    font.Underline = options.FontAttributes & kFontUnderline;
    font.StrikeOut = options.FontAttributes & kFontStrikeOut;
    font.CharSet = static_cast<uint8_t>(options.FontCharset);
    // The part's face and character set over the recorder's font.
    if (!part.LyricsFont.Name.Str().empty())
        font.FaceName = part.LyricsFont.Name.Str();
    font.CharSet = part.LyricsCharset;
    return font;
}

TTapKeyRow::TTapKeyRow(const char *help, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    TapModeBox = new QCheckBox("Record with the keyboard, tap key:", this);
    TapKeyBox = new QComboBox(this);
    for (const tTapKey &key : kTapKeys)
        TapKeyBox->addItem(key.Name, key.Key);
    row->addWidget(TapModeBox);
    row->addWidget(TapKeyBox);
    row->addStretch(1);
    column->addLayout(row);
    auto *helpLabel = new QLabel(help, this);
    helpLabel->setWordWrap(true);
    column->addWidget(helpLabel);
    const auto store = [this] {
        TapKeyBox->setEnabled(TapModeBox->isChecked());
        tRecorderOptions &options = RecorderOptions();
        options.TapMode = TapMode();
        options.TapKey = TapKey();
        // The in-memory options always follow the boxes, but they are saved only while the window
        // is showing; Load blocks the signals, so loading does not store anything.
        if (window()->isVisible())
            SaveRecorderOptions();
    };
    connect(TapModeBox, &QCheckBox::toggled, this, store);
    connect(TapKeyBox, &QComboBox::currentIndexChanged, this, store);
}

void TTapKeyRow::Load()
{
    const tRecorderOptions &options = RecorderOptions();
    const QSignalBlocker t(TapModeBox), k(TapKeyBox);
    TapModeBox->setChecked(options.TapMode);
    // findData gives -1 for a stored key not in the list, and max turns that into the first entry,
    // Space.
    TapKeyBox->setCurrentIndex(std::max(0, TapKeyBox->findData(options.TapKey)));
    TapKeyBox->setEnabled(options.TapMode);
}

bool TTapKeyRow::TapMode() const { return TapModeBox->isChecked(); }

int TTapKeyRow::TapKey() const { return TapKeyBox->currentData().toInt(); }

void TRecAll::PrepareLines()
{
    // The canvas draws into bitmap_ with the part's recorder font; PaintList points Target at
    // bitmap_ again because bitmap_ is replaced when the area is resized.
    canvas_ = std::make_unique<tCanvas>(&bitmap_, RecorderFont(*part_));
    engines_.clear();
    for (const auto &line : part_->Lines) {
        auto engine = std::make_unique<tUnicodeFontEngine>();
        engine->Prepare(*canvas_, song_->RightToLeft, song_->AltDrawingMode, u' ');
        engine->SetText(LineText16(*song_, *line));
        engines_.push_back(std::move(engine));
    }
    // Built after engines_ is filled, since it reads through to that vector.
    measure_ = std::make_unique<tMeasure>(engines_);
}

// One pixel taller than the text height of "Tj"; 1 before there is a canvas, so the row height is
// never zero.
int TRecAll::RowHeight() const { return canvas_ ? canvas_->TextHeight(u"Tj") + 1 : 1; }

// Rows start at -scrollOffset_ and are h high. With h = 20 and offset -10, row 0 spans 10 to 30
// and row 1 spans 30 to 50, so y = 30 gives row 1. Above the first row or below the last drawn one
// gives -1.
int TRecAll::RowAt(int y) const
{
    const int h = RowHeight();
    int found = -1;
    // A later row wins at a shared edge.
    for (int i = 0, top = -scrollOffset_; i < part_->Count() && top < List->height(); ++i, top += h)
        if (top <= y && y <= top + h)
            found = i;
    return found;
}

void TRecAll::SetScrollOffset(int offset)
{
    // Only the lower bound is kept here; the scroll bar's range is set in ShowWords.
    scrollOffset_ = std::max(offset, -kFirstRowGap);
    ShowWords();
}

void TRecAll::ShowWords()
{
    if (!part_)
        return;
    const int h = RowHeight();
    const QSignalBlocker block(Position);
    // From -10 to the height of all rows plus half the area, so the last line can scroll to
    // mid-height. For example 30 rows of 20 in an area 600 high give 900.
    Position->setRange(-kFirstRowGap, part_->Count() * h + List->height() / 2);
    Position->setSingleStep(h);
    Position->setValue(scrollOffset_);
    List->update();
}

void TRecAll::PaintList(QPainter &painter, const QSize &size)
{
    if (!canvas_ || size.isEmpty()) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
        return;
    }
    // A new 32-bit bitmap is made only when the area's size changes.
    if (bitmap_.Width() != size.width() || bitmap_.Height() != size.height())
        bitmap_ = tBitmap(size.width(), size.height(), tPixelFormat::pf32bit);
    canvas_->Target = &bitmap_;
    canvas_->BrushColour = 0;
    canvas_->FillRect(bitmap_.Rect());
    // The half-intensity colours show while the player is paused; ClockTimerTimer's regular update
    // makes the change show.
    const bool paused = player_ && player_->IsPaused();
    const tColour sung = paused ? sungPaused_ : sung_;
    const tColour unsung = paused ? unsungPaused_ : unsung_;
    const int current = recorder_ ? recorder_->CurrentLine() : -1;
    const int lit = recorder_ ? recorder_->LitCount() : 0;
    const int h = RowHeight();
    const bool rtl = song_->RightToLeft;
    for (int i = 0, y = -scrollOffset_; i < static_cast<int>(engines_.size()) && y < size.height(); ++i, y += h) {
        const tUnicodeFontEngine &engine = *engines_[i];
        const int whole = engine.RangeWidth(1, -1);
        // Right-to-left lines are aligned to the right edge, starting at the area's width less the
        // line's width.
        const int x = rtl ? size.width() - whole : 0;
        // Rows before the current line are fully lit, the current line up to LitCount, and later
        // rows not at all. Each line is drawn whole in the unsung colour, then its lit glyphs over
        // it in the sung colour.
        const int litGlyphs = i < current ? engine.GlyphCount() : i == current ? lit : 0;
        canvas_->FontColour = unsung;
        engine.DrawRange(*canvas_, x, y, nullptr, -1, 1);
        if (litGlyphs > 0) {
            canvas_->FontColour = sung;
            engine.DrawRange(*canvas_, x, y, nullptr, litGlyphs, 1);
        }
    }
    // This QImage wraps bitmap_'s memory without copying; it is used only within this call, before
    // bitmap_ can be replaced.
    painter.drawImage(0, 0, QImage(bitmap_.Bits(), bitmap_.Width(), bitmap_.Height(),
                                   static_cast<qsizetype>(bitmap_.Stride()), QImage::Format_RGB32));
}

void TRecAll::RecordButtonClicked()
{
    Fakewin->hide();
    // From here Recording() is true, as the intro is hidden; disabling it keeps its buttons from
    // taking keys.
    Fakewin->setEnabled(false);
    Ctrls->show();
    List->setFocus();
    // media_ refers to *player_, so it is dropped before player_ is replaced.
    media_.reset();
    player_ = MakePlayer();
    media_ = std::make_unique<tHeardMedia>(*player_);
    recorder_ = std::make_unique<tTimingRecorder>(*song_, partIndex_, *media_);
    recorder_->AutoPause = AutoPauseBox->isChecked();
    SetScrollOffset(-kFirstRowGap);
    // Lets the hidden intro and the shown controls be painted before the media is opened.
    QApplication::processEvents();

    // Kept until the media is open: a song whose media cannot play keeps the
    // timings it had.
    std::vector<std::pair<int32_t, std::vector<tTimingMemoryData>>> before;
    // A copy of every line's start time and timings, restored below if the media does not open.
    for (const auto &line : part_->Lines)
        before.emplace_back(line->StartTime, line->Timings);
    recorder_->ClearPart();
    videoParent_ = std::make_unique<TVideoParent>(VideoPanel);
    // On failure the old timings go back line by line, the error is shown and the window is
    // rejected, so the part is left as it was.
    if (!player_->OpenSong(song_, videoParent_.get())) {
        for (size_t i = 0; i < before.size(); ++i) {
            part_->Lines[i]->StartTime = before[i].first;
            part_->Lines[i]->Timings = before[i].second;
        }
        ShowMessageBox(Tr("An error occured when attempting to play the media you have selected") + ": " +
                           QString::fromStdString(player_->TakeLastError()),
                       Tr("Error Playing Media"), MB_ICONWARNING, this);
        Finish(false);
        return;
    }
    player_->SetVideoRect({0, 0, VideoPanel->width(), VideoPanel->height()});
    // Set only after the media opened; from here Finish accepts however the window closes.
    part_->TimingsRecorded = 1;
    player_->Play();
    ClockTimer->start();
    QApplication::processEvents();
    ShowWords();
}

// True once Record has made the recorder and hidden the intro; Cancel or Escape before that
// rejects.
bool TRecAll::Recording() const { return recorder_ && Fakewin->isHidden(); }

void TRecAll::FinishedButtonClicked() { Finish(true); }

void TRecAll::Finish(bool ok)
{
    ClockTimer->stop();
    if (player_)
        player_->CloseCurrent();
    ok ? accept() : reject();
}

void TRecAll::closeEvent(QCloseEvent *event)
{
    // Once recording started the part has changed, however the window closes.
    event->ignore();
    Finish(Recording());
}

void TRecAll::ListMouse(QMouseEvent *event)
{
    if (!Recording())
        return;
    // The pointer's x in the window; below 1 it is at the window's left edge, which is passed to
    // PointerMoved as its last argument.
    const int formX = qRound(List->mapTo(this, event->position()).x());
    int x = qRound(event->position().x());
    // Mirrored for right-to-left songs so the recorder gets the distance from the line's start;
    // for example x 700 in an area 800 wide becomes 100.
    if (song_->RightToLeft)
        x = List->width() - x;
    const bool held = event->buttons() & Qt::LeftButton;
    // A row is looked up only while the left button is held; otherwise the recorder gets -1.
    const int row = held ? RowAt(qRound(event->position().y())) : -1;
    if (recorder_->PointerMoved(row, x, held, *measure_, formX < 1))
        ShowWords();
}

void TRecAll::KeepCurrentLineInView()
{
    const int h = RowHeight();
    const int bottom = (recorder_->CurrentLine() + 2) * h - scrollOffset_;
    if (bottom > List->height())
        SetScrollOffset(scrollOffset_ + List->height() / 2);
}

void TRecAll::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // Escape accepts once recording started and rejects before, the same as closing the
        // window.
        Finish(Recording());
        return;
    }
    if (!Recording()) {
        // Before recording, keys get the dialog's usual handling.
        tXPForm::keyPressEvent(event);
        return;
    }
    const bool taps = TapModeBox->isChecked();
    // Compared with the chosen combo entry's data, which is a Qt key code from kTapKeys.
    const bool tapKey = taps && key == TapKeyBox->currentData().toInt();
    const bool enter = taps && (key == Qt::Key_Return || key == Qt::Key_Enter);
    // A held key repeats by itself; only a real press is a tap or an Enter.
    if ((tapKey || enter) && event->isAutoRepeat())
        return;
    bool redraw = false;
    if (tapKey) {
        redraw = recorder_->Tap(song_->ExtraWordSeparatorChar());
    } else if (enter) {
        redraw = recorder_->NextLine();
    } else if (taps && key == Qt::Key_Backspace) {
        redraw = recorder_->UndoTap();
    } else if (key == Qt::Key_Backspace) {
        SetScrollOffset(scrollOffset_ - List->height() / 2);
    } else if (key == Qt::Key_Space) {
        SetScrollOffset(scrollOffset_ + List->height() / 2);
    }
    if (redraw) {
        KeepCurrentLineInView();
        ShowWords();
    }
}

void TRecAll::wheelEvent(QWheelEvent *event)
{
    // One row per full notch; a single event with a smaller delta, as finer wheels send, moves
    // nothing.
    const int delta = event->angleDelta().y();
    // Moving the bar emits valueChanged, which reaches SetScrollOffset.
    if (delta >= kWheelNotch)
        Position->setValue(Position->value() - RowHeight());
    else if (delta <= -kWheelNotch)
        Position->setValue(Position->value() + RowHeight());
}

void TRecAll::ClockTimerTimer()
{
    if (!player_)
        return;
    // Only the first eight characters of TimeToText are shown, the width of the "00:00:00" labels.
    T1->setText(QString::fromStdString(TimeToText(player_->GetPosition()).substr(0, 8)));
    T2->setText(QString::fromStdString(TimeToText(player_->GetLength()).substr(0, 8)));
    List->update(); // the paused colours follow the player
}

void TRecAll::StoreOptions()
{
    RecorderOptions().AutoPause = AutoPauseBox->isChecked();
    // As with the tap keys, the options are saved only while the window is showing.
    if (isVisible())
        SaveRecorderOptions();
}

bool RecordAllTimings(int partIndex, tVocoraData &song, QWidget *parent)
{
    // A dialog on the stack, shown modally by Execute; the result is true only when it was
    // accepted.
    TRecAll form(parent);
    return form.Execute(partIndex, song);
}

} // namespace vocora
