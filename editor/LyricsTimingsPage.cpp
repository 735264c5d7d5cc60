/*
 * Shows and edits the line timings of one song part at a time. Refill builds one tab per part, and
 * PartTimingsChange lists the selected part's lines, each with a warning flag. Selecting a line
 * loads its start time into the time box, and TimingChange writes edits from that box back into
 * the song. The recorder, line editor and line preview run through replaceable function objects;
 * after each one the page refreshes the affected rows and emits Changed when the song was altered.
 * SetSong must be called before Refill, and every handler returns early while no song is set.
 */
#include "editor/LyricsTimingsPage.h"

#include "document/VocoraData.h"
#include "editor/LineTimingRules.h"
#include "editor/LineTimingsEditor.h"
#include "editor/LinePreview.h"
#include "editor/RecordWindow.h"
#include "editor/TimeSpinEdit.h"
#include "editor/TimingRecorder.h"
#include "platform/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace vocora {

namespace {

// Custom item data role holding a bool per row: true when the line needs the untimed warning drawn
// by TWarningDelegate.
constexpr int kWarningRole = Qt::UserRole + 1;

// Draws a row and, for a line left untimed, the warning marker at its end.
class TWarningDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kWarningRole).toBool())
            return;
        // The icon is at most 16 pixels and fits the row with one pixel spare on each side; a
        // 20-pixel row gets 16, a 14-pixel row gets 12.
        const int size = std::min(option.rect.height() - 2, 16);
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        const bool rtl = option.direction == Qt::RightToLeft;
        // The marker sits at the trailing edge: left for right-to-left rows, otherwise right,
        // inset by 2 pixels.
        const int x = rtl ? option.rect.left() + 2 : option.rect.right() - size - 2;
        const int y = option.rect.top() + (option.rect.height() - size) / 2;
        icon.paint(painter, QRect(x, y, size, size));
    }
};

} // namespace

TLyricsTimingsPage::TLyricsTimingsPage(QWidget *parent) : QWidget(parent)
{
    // Default actions; tests and tools assign their own to these members after construction.
    RunRecorder = [](int part, tVocoraData &song, QWidget *owner) { return vocora::RecordAllTimings(part, song, owner); };
    RunLineEditor = [](int part, int line, tVocoraData &song, QWidget *owner) {
        return EditLineTimings(part, line, song, owner);
    };
    RunLinePreview = [](tVocoraData &song, int part, int &line, QWidget *owner) {
        return LinePreview(song, part, line, true, owner);
    };

    auto *column = new QVBoxLayout(this);
    PartTimings = new QTabBar(this);
    PartTimings->setExpanding(false);
    column->addWidget(PartTimings);
    Pages = new QStackedWidget(this);
    column->addWidget(Pages, 1);

    // The timed page is added first, so it is page 0, which PartTimingsChange selects when the
    // part has timings.
    auto *timed = new QWidget(Pages);
    auto *timedColumn = new QVBoxLayout(timed);
    timedColumn->setContentsMargins(0, 0, 0, 0);
    LinesTimings = new QListWidget(timed);
    LinesTimings->setItemDelegate(new TWarningDelegate(LinesTimings));
    timedColumn->addWidget(LinesTimings, 1);
    auto *timeRow = new QHBoxLayout;
    TimingLabel = new QLabel("Selected Line Start Time:", timed);
    Timing = new TTimeSpinEdit(timed);
    Timing->setMinimumWidth(110);
    timeRow->addWidget(TimingLabel);
    timeRow->addWidget(Timing);
    timeRow->addStretch(1);
    EditTiming = new QPushButton("&Edit Timings...", timed);
    PreviewTiming = new QPushButton("&Preview Line...", timed);
    timeRow->addWidget(EditTiming);
    timeRow->addWidget(PreviewTiming);
    timedColumn->addLayout(timeRow);
    auto *partRow = new QHBoxLayout;
    RecordAllTimings = new QPushButton("&Record All Timings for This Part...", timed);
    DelAllTimings = new QPushButton("Re&move All Timings for This Part...", timed);
    partRow->addWidget(RecordAllTimings);
    partRow->addWidget(DelAllTimings);
    partRow->addStretch(1);
    timedColumn->addLayout(partRow);
    Pages->addWidget(timed);

    NoTimings = new QWidget(Pages);
    auto *noColumn = new QVBoxLayout(NoTimings);
    auto *heading = new QLabel("No Timings Recorded", NoTimings);
    heading->setStyleSheet("font-size: 14pt; font-weight: bold;");
    noColumn->addWidget(heading);
    for (const char *text :
         {"The lyrics of this part have not been timed yet. Timing is recorded while the music plays: you drag "
          "the mouse along the words as they are sung, or tap a key on every syllable.",
          "Press the button below to start recording. You can correct single timings afterwards on this page."}) {
        auto *label = new QLabel(text, NoTimings);
        label->setWordWrap(true);
        noColumn->addWidget(label);
    }
    // Starts the same recording as RecordAllTimings, from the page shown while the part has no
    // timings.
    Button12 = new QPushButton("&Record All Timings for This Part...", NoTimings);
    noColumn->addWidget(Button12, 0, Qt::AlignLeft);
    noColumn->addStretch(1);
    Pages->addWidget(NoTimings);

    connect(PartTimings, &QTabBar::currentChanged, this, &TLyricsTimingsPage::PartTimingsChange);
    connect(LinesTimings, &QListWidget::itemSelectionChanged, this, &TLyricsTimingsPage::LinesTimingsSelect);
    connect(LinesTimings, &QListWidget::itemDoubleClicked, this, &TLyricsTimingsPage::EditTimingClick);
    connect(Timing, &TTimeSpinEdit::OnChange, this, &TLyricsTimingsPage::TimingChange);
    connect(EditTiming, &QPushButton::clicked, this, &TLyricsTimingsPage::EditTimingClick);
    connect(PreviewTiming, &QPushButton::clicked, this, &TLyricsTimingsPage::PreviewTimingClick);
    // A right click previews the row under the pointer.
    LinesTimings->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LinesTimings, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Outside any row indexAt gives an invalid index whose row is -1, so a click on empty
        // space does nothing.
        const int row = LinesTimings->indexAt(at).row();
        if (row < 0)
            return;
        LinesTimings->setCurrentRow(row);
        PreviewTimingClick();
    });
    connect(RecordAllTimings, &QPushButton::clicked, this, &TLyricsTimingsPage::RecordAllTimingsClick);
    connect(Button12, &QPushButton::clicked, this, &TLyricsTimingsPage::RecordAllTimingsClick);
    connect(DelAllTimings, &QPushButton::clicked, this, &TLyricsTimingsPage::DelAllTimingsClick);
    // Runs after every label and button text is set, so those texts are the ones it translates.
    TranslateForm(this);
}

void TLyricsTimingsPage::SetSong(tVocoraData *song) { song_ = song; }

int TLyricsTimingsPage::SelectedPart() const { return PartTimings->currentIndex(); }

int TLyricsTimingsPage::SelectedLine() const
{
    // Returns -1 when nothing is selected, even if the list still has a current row, so a cleared
    // selection disables the line commands.
    return LinesTimings->selectedItems().isEmpty() ? -1 : LinesTimings->currentRow();
}

void TLyricsTimingsPage::Refill()
{
    if (!song_)
        return;
    {
        // Blocks currentChanged while tabs are removed and added, so PartTimingsChange runs once,
        // explicitly, after the rebuild instead of once per tab change.
        const QSignalBlocker block(PartTimings);
        while (PartTimings->count() > 0)
            PartTimings->removeTab(0);
        for (const auto &part : song_->Parts)
            PartTimings->addTab(QString::fromStdString(Cp1252ToUtf8(part->PartName.Str())));
        PartTimings->setCurrentIndex(0);
    }
    PartTimingsChange();
}

void TLyricsTimingsPage::PartTimingsChange()
{
    const tLyricsData *part = song_ ? song_->GetPart(SelectedPart()) : nullptr;
    // The list is rebuilt with no selection, so the time box starts disabled until a line is
    // picked.
    Timing->setEnabled(false);
    TimingLabel->setEnabled(false);
    // Keeps clear() and the new rows from firing LinesTimingsSelect part way through the rebuild.
    const QSignalBlocker block(LinesTimings);
    LinesTimings->clear();
    if (!part)
        return;
    // A part with TimingsRecorded zero shows the explanatory page instead of the line list.
    Pages->setCurrentWidget(part->TimingsRecorded ? Pages->widget(0) : NoTimings);
    const bool rtl = song_->RightToLeft;
    LinesTimings->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QFont font = LinesTimings->font();
    font.setFamily(QString::fromStdString(part->LyricsFont.Name.Str()));
    LinesTimings->setFont(font);
    for (const auto &line : part->Lines) {
        const std::u16string text = LineText16(*song_, *line);
        auto *item = new QListWidgetItem(QString::fromStdU16String(text), LinesTimings);
        item->setData(kWarningRole, NeedsTimingWarning(*line, text));
    }
    LinesTimings->setCurrentRow(-1);
}

void TLyricsTimingsPage::LinesTimingsSelect()
{
    // Disabled first so any exit without a valid line leaves the box off; TimingChange treats a
    // disabled box as "no line to write to".
    Timing->setEnabled(false);
    TimingLabel->setEnabled(false);
    tLyricsData *part = song_ ? song_->GetPart(SelectedPart()) : nullptr;
    const int line = SelectedLine();
    if (!part || !part->GetLine(line))
        return;
    // The limits are set before the time, so the loaded value is already checked against this
    // line's own bounds.
    const tStartTimeBounds bounds = StartTimeBounds(*part, line);
    Timing->MinValue = bounds.Lower;
    Timing->MaxValue = bounds.Upper;
    // Stored back without marking the song changed: the box is disabled.
    Timing->SetTime(ClampStartTime(*part, line));
    Timing->setEnabled(true);
    TimingLabel->setEnabled(true);
}

void TLyricsTimingsPage::TimingChange()
{
    tLyricsData *part = song_ ? song_->GetPart(SelectedPart()) : nullptr;
    tTimingsLineType *line = part ? part->GetLine(SelectedLine()) : nullptr;
    if (!Timing->isEnabled() || !line)
        return;
    // Clamped again because the box can report a value outside MinValue and MaxValue.
    line->StartTime = ClampTime(Timing->GetTime(), Timing->MinValue, Timing->MaxValue);
    emit Changed();
}

void TLyricsTimingsPage::RecordAllTimingsClick()
{
    const int part = SelectedPart();
    if (!song_ || !song_->GetPart(part))
        return;
    // The confirmation is asked only when the part already has timings to lose; a part that was
    // never timed records straight away.
    if (song_->GetPart(part)->TimingsRecorded &&
        ShowMessageBox(Tr("Record all timings for this part? Are you sure? If you do this your current timings for "
                          "this part will be lost"),
                       Tr("Record All Timings"), MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    if (RunRecorder(part, *song_, this))
        emit Changed();
    // The list is rebuilt even when the recorder reports no change, and the tab bar's signals stay
    // blocked while it is.
    const QSignalBlocker block(PartTimings);
    PartTimingsChange();
}

void TLyricsTimingsPage::DelAllTimingsClick()
{
    tLyricsData *part = song_ ? song_->GetPart(SelectedPart()) : nullptr;
    if (!part)
        return;
    if (ShowMessageBox(Tr("Delete all timings for this part? Are you sure?"), Tr("Delete All Timings?"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    for (const auto &line : part->Lines)
        line->ClearTimings();
    // Clearing the flag makes the PartTimingsChange call below switch the page to NoTimings.
    part->TimingsRecorded = 0;
    emit Changed();
    PartTimingsChange();
}

void TLyricsTimingsPage::EditTimingClick()
{
    const int line = SelectedLine();
    if (!song_ || line < 0)
        return;
    if (RunLineEditor(SelectedPart(), line, *song_, this))
        emit Changed();
    // The editor may have timed or cleared the line, so this row's warning is recomputed and
    // LinesTimingsSelect reloads its start time.
    const tTimingsLineType *l = song_->GetPart(SelectedPart())->GetLine(line);
    LinesTimings->item(line)->setData(kWarningRole, NeedsTimingWarning(*l, LineText16(*song_, *l)));
    LinesTimingsSelect();
}

void TLyricsTimingsPage::PreviewTimingClick()
{
    int line = SelectedLine();
    const int part = SelectedPart();
    if (!song_ || line < 0)
        return;
    // The preview can move to other lines and writes the last one it showed into line, which is
    // selected afterwards.
    if (RunLinePreview(*song_, part, line, this))
        emit Changed();
    // Timings edited in the preview may have left lines untimed or timed.
    for (int i = 0; i < LinesTimings->count(); ++i) {
        const tTimingsLineType *l = song_->GetPart(part)->GetLine(i);
        LinesTimings->item(i)->setData(kWarningRole, NeedsTimingWarning(*l, LineText16(*song_, *l)));
    }
    LinesTimings->setCurrentRow(line);
    LinesTimingsSelect();
}


} // namespace vocora
