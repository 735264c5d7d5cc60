/*
 * The dialog for one line's timings. Prepare points it at a part and line and fills a tree with
 * one row per timing. Selecting a row loads its offset and reveal count into two boxes, limited by
 * TimingBoxRanges, and each edit is written straight into the song's line. The buttons change the
 * line through the LineTimingRules functions or through the replaceable recorder and preview
 * callbacks, then rebuild the tree. Any change sets modified_, which Execute returns. TSelectLine
 * and SelectTimingsSource choose another part's line whose timings are copied in.
 */
#include "editor/LineTimingsEditor.h"

#include "document/VocoraData.h"
#include "editor/LineTimingRules.h"
#include "editor/LinePreview.h"
#include "editor/SingleLineRecorder.h"
#include "editor/TimeSpinEdit.h"
#include "editor/TimingRecorder.h"
#include "platform/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vocora {

namespace {

QString LineString(const tVocoraData &song, const tTimingsLineType &line)
{
    return QString::fromStdU16String(LineText16(song, line));
}

// Part names are stored in code page 1252 and are converted through UTF-8 for display.
QString PartName(const tLyricsData &part) { return QString::fromStdString(Cp1252ToUtf8(part.PartName.Str())); }

QColor ToQColor(tColour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

} // namespace

TLinetime::TLinetime(QWidget *parent) : tSkinnedForm(parent)
{
    // These defaults are set before FormCreate. Rerecord and Preview always call through these
    // members, so replacing them changes what those buttons open.
    RunRecorder = [](tVocoraData &song, int part, int line, QWidget *owner) {
        return TRecLine::Execute(song, part, line, owner);
    };
    RunPreview = [](tVocoraData &song, int part, int line, QWidget *owner) {
        return LinePreview(song, part, line, false, owner);
    };
    FormCreate();
}

TLinetime::~TLinetime() = default;

void TLinetime::FormCreate()
{
    setWindowTitle("Vocora - Detailed Timings Editor");
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Full text for this line is as follows:", this));
    Text = new QLabel(this);
    Text->setAutoFillBackground(true);
    Text->setMargin(4);
    column->addWidget(Text);

    Tims = new QTreeWidget(this);
    Tims->setColumnCount(2);
    Tims->setHeaderLabels({"Time Next Line Starts At", "Text displayed so far"});
    Tims->setRootIsDecorated(false);
    Tims->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Tims->setMinimumHeight(220);
    column->addWidget(Tims, 1);
    // RefillList and SelectTiming block this signal and update the boxes themselves, so it only
    // fires on clicks in the tree.
    connect(Tims, &QTreeWidget::itemSelectionChanged, this, &TLinetime::TimsSelectionChanged);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel("Time:", this));
    SpinEdit1 = new TTimeSpinEdit(this);
    SpinEdit1->setMinimumWidth(110);
    boxes->addWidget(SpinEdit1);
    boxes->addSpacing(16);
    boxes->addWidget(new QLabel("Characters lit:", this));
    CDisp = new QSpinBox(this);
    boxes->addWidget(CDisp);
    boxes->addStretch(1);
    column->addLayout(boxes);
    connect(SpinEdit1, &TTimeSpinEdit::OnChange, this, &TLinetime::SpinEdit1Change);
    connect(CDisp, &QSpinBox::valueChanged, this, &TLinetime::CDispChange);

    auto *grid = new QGridLayout;
    InsertButton = new QPushButton("&Insert Timing", this);
    DeleteButton = new QPushButton("&Delete Timing", this);
    RemoveAllButton = new QPushButton("Remove &all timings for this line...", this);
    CopyFromButton = new QPushButton("Copy From...", this);
    RerecordButton = new QPushButton("&Re-record the timings for this line...", this);
    PreviewButton = new QPushButton("&Preview...", this);
    CloseButton = new QPushButton("&Close", this);
    grid->addWidget(InsertButton, 0, 0);
    grid->addWidget(DeleteButton, 0, 1);
    grid->addWidget(RemoveAllButton, 1, 0);
    grid->addWidget(CopyFromButton, 1, 1);
    grid->addWidget(RerecordButton, 2, 0);
    grid->addWidget(PreviewButton, 2, 1);
    grid->addWidget(CloseButton, 3, 1);
    column->addLayout(grid);
    // Turning off auto-default stops Return in a box from pressing whichever button last had
    // focus.
    for (QPushButton *b : {InsertButton, DeleteButton, RemoveAllButton, CopyFromButton, RerecordButton,
                           PreviewButton, CloseButton})
        b->setAutoDefault(false);
    connect(InsertButton, &QPushButton::clicked, this, &TLinetime::InsertButtonClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TLinetime::DeleteButtonClicked);
    connect(RemoveAllButton, &QPushButton::clicked, this, &TLinetime::RemoveAllButtonClicked);
    connect(CopyFromButton, &QPushButton::clicked, this, &TLinetime::CopyFromButtonClicked);
    connect(RerecordButton, &QPushButton::clicked, this, &TLinetime::RerecordButtonClicked);
    connect(PreviewButton, &QPushButton::clicked, this, &TLinetime::PreviewButtonClicked);
    // Close only accepts the dialog; the edits are already in the song, and Execute answers
    // modified_ however the dialog ends.
    connect(CloseButton, &QPushButton::clicked, this, &tSkinnedForm::accept);
    resize(520, 480);
    TranslateForm(this);
}

// The line is looked up again on each call, so it always follows the part and line that Prepare
// chose. Prepare must run before any use.
tTimingsLineType &TLinetime::Line() const { return *song_->GetPart(part_)->GetLine(line_); }

void TLinetime::Prepare(int part, int line, tVocoraData &song)
{
    song_ = &song;
    part_ = part;
    line_ = line;
    // Cleared on each Prepare so a reused form reports only the current session's changes.
    modified_ = false;
    const tLyricsData &p = *song.GetPart(part);
    const tTimingsLineType &l = Line();
    Text->setText(LineString(song, l));
    const Qt::LayoutDirection direction = song.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    Text->setLayoutDirection(direction);
    QFont font = Tims->font();
    font.setFamily(QString::fromStdString(p.LyricsFont.Name.Str()));
    Text->setFont(font);
    Tims->setFont(font);
    Tims->headerItem()->setTextAlignment(1, song.RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QPalette palette = Text->palette();
    palette.setColor(QPalette::Window, ToQColor(song.BackgroundColour));
    palette.setColor(QPalette::WindowText, ToQColor(l.NormalColour));
    Text->setPalette(palette);
    // The boxes stay disabled until a timing row is selected.
    SpinEdit1->setEnabled(false);
    CDisp->setEnabled(false);
    // Fixed here for the session and read again only after a re-record, which may move the next
    // line.
    timeLimit_ = LineTimeLimit(p, line);
    RefillList();
}

bool TLinetime::Execute(int part, int line, tVocoraData &song)
{
    Prepare(part, line, song);
    exec();
    // The rows are dropped once the dialog closes, so nothing stale shows if the form is shown
    // again.
    Tims->clear();
    return modified_;
}

void TLinetime::RefillList()
{
    // Without the blocker, clearing and adding rows would fire selection changes part way through.
    // Callers then select a row themselves, or disable the boxes.
    const QSignalBlocker block(Tims);
    Tims->clear();
    const tTimingsLineType &l = Line();
    const QString text = LineString(*song_, l);
    for (const tTimingMemoryData &t : l.Timings) {
        auto *item = new QTreeWidgetItem(Tims);
        item->setText(0, QString::fromStdString(TimeToText(t.Offset)));
        item->setTextAlignment(0, Qt::AlignCenter);
        // Each row shows the text lit so far; for "Hello world" a count of 5 shows "Hello".
        item->setText(1, text.left(t.RevealCount));
        item->setTextAlignment(1, song_->RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
}

int TLinetime::SelectedTiming() const
{
    const QList<QTreeWidgetItem *> items = Tims->selectedItems();
    return items.isEmpty() ? -1 : Tims->indexOfTopLevelItem(items.first());
}

void TLinetime::SelectTiming(int k)
{
    // The tree's signal is blocked and the handler is called once by hand. A k with no row, such
    // as -1, leaves nothing selected and the boxes disabled.
    const QSignalBlocker block(Tims);
    Tims->clearSelection();
    if (QTreeWidgetItem *item = Tims->topLevelItem(k)) {
        Tims->setCurrentItem(item);
        item->setSelected(true);
    }
    TimsSelectionChanged();
}

void TLinetime::TimsSelectionChanged()
{
    SpinEdit1->setEnabled(false);
    CDisp->setEnabled(false);
    const int k = SelectedTiming();
    if (k < 0)
        return;
    const tTimingsLineType &l = Line();
    const tTimingBoxRanges r =
        TimingBoxRanges(l, k, timeLimit_, static_cast<int>(LineText16(*song_, l).size()));
    // Setting ranges and values fires the boxes' change signals. The flag makes those handlers
    // return, so loading a timing neither writes it back nor marks the line modified.
    updating_ = true;
    SpinEdit1->MinValue = r.TimeMin;
    SpinEdit1->MaxValue = r.TimeMax;
    SpinEdit1->SetTime(l.Timings[k].Offset);
    CDisp->setRange(r.CharMin, r.CharMax);
    CDisp->setValue(l.Timings[k].RevealCount);
    updating_ = false;
    // A box with no room is left disabled; neighbours at 200 and 202 give a time range of
    // 201..201.
    SpinEdit1->setEnabled(r.TimeMin != r.TimeMax);
    CDisp->setEnabled(r.CharMin != r.CharMax);
}

void TLinetime::SpinEdit1Change()
{
    const int k = SelectedTiming();
    if (updating_ || !SpinEdit1->isEnabled() || k < 0)
        return;
    // A time typed beyond the neighbours is held to them.
    const int32_t time = ClampTime(SpinEdit1->GetTime(), SpinEdit1->MinValue, SpinEdit1->MaxValue);
    // The clamped time lies between TimeMin and TimeMax, at most timeLimit_, so it fits the 16-bit
    // offset.
    Line().Timings[k].Offset = static_cast<uint16_t>(time);
    modified_ = true;
    // Only this row's text is rewritten; a full refill would lose the selection.
    Tims->topLevelItem(k)->setText(0, QString::fromStdString(TimeToText(time)));
}

void TLinetime::CDispChange()
{
    const int k = SelectedTiming();
    if (updating_ || !CDisp->isEnabled() || k < 0)
        return;
    Line().Timings[k].RevealCount = static_cast<uint8_t>(CDisp->value());
    modified_ = true;
    // Only this row's lit-text column is rewritten, so the selection stays.
    Tims->topLevelItem(k)->setText(1, LineString(*song_, Line()).left(CDisp->value()));
}

void TLinetime::InsertButtonClicked()
{
    tTimingsLineType &l = Line();
    const bool hasText = !LineText16(*song_, l).empty();
    // A line without timings is handled before the selection is checked, so its -1 selection still
    // lets the first timing in.
    const tInsertTimingOutcome out = InsertTimingBefore(l, SelectedTiming(), hasText);
    switch (out.Result) {
    case tInsertTimingResult::Inserted:
        modified_ = true;
        RefillList();
        // The new timing is selected so its boxes show at once.
        SelectTiming(out.NewIndex);
        return;
    case tInsertTimingResult::EmptyLine:
        ShowMessageBox(Tr("Can't add timings to this line because it contains no words") + "...", Tr("Error"),
                       MB_ICONWARNING, this);
        return;
    case tInsertTimingResult::NoSelection:
        ShowMessageBox(Tr("You must first select where to insert the timing") + "...", Tr("Error"), MB_ICONWARNING,
                       this);
        return;
    case tInsertTimingResult::NoRoom: {
        QString message = Tr("A timing can't be inserted here because") + "\n\r";
        if (out.NoCharacterRoom)
            message += "    o  " + Tr("there is no space for an extra character timing here") + "\n\r";
        if (out.NoTimeRoom)
            message += "    o  " + Tr("the timing difference between the lines above and below aren't great enough") + ".";
        ShowMessageBox(message, Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    }
}

void TLinetime::DeleteButtonClicked()
{
    const int k = SelectedTiming();
    if (k < 0)
        return;
    if (ShowMessageBox(Tr("Delete this timing? Really?"), Tr("Delete Request"), MB_OKCANCEL | MB_ICONQUESTION,
                       this) != IDOK)
        return;
    // The selected row is deleted after confirmation; the row DeleteTimingAt names is selected
    // next, and -1 leaves the boxes disabled.
    const int next = DeleteTimingAt(Line(), k);
    modified_ = true;
    RefillList();
    SelectTiming(next);
}

void TLinetime::RemoveAllButtonClicked()
{
    if (ShowMessageBox(Tr("Delete ALL timings for this line? Really?"), Tr("Delete Timings Request"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    // RefillList does not touch the boxes, so they are disabled by hand below now that no row
    // exists.
    Line().ClearTimings();
    modified_ = true;
    RefillList();
    SpinEdit1->setEnabled(false);
    CDisp->setEnabled(false);
}

void TLinetime::CopyFromButtonClicked()
{
    const tTimingsSource source = SelectTimingsSource(*song_, part_, this);
    if (!source.Chosen)
        return;
    const tTimingsLineType &from = *song_->GetPart(source.Part)->GetLine(source.Line);
    tTimingsLineType &l = Line();
    // The source line's timings replace this line's timings completely; the start time is copied
    // only when its box was ticked.
    l.Timings = from.Timings;
    if (source.CopyStartTime)
        l.StartTime = from.StartTime;
    modified_ = true;
    RefillList();
}

void TLinetime::RerecordButtonClicked()
{
    if (!RunRecorder(*song_, part_, line_, this))
        return;
    modified_ = true;
    // The recorder may have moved this line's start and the next line's.
    timeLimit_ = LineTimeLimit(*song_->GetPart(part_), line_);
    RefillList();
}

void TLinetime::PreviewButtonClicked()
{
    // A preview that reports no change leaves the flag as it was.
    if (RunPreview(*song_, part_, line_, this))
        modified_ = true;
}

void TLinetime::keyPressEvent(QKeyEvent *event)
{
    // Delete acts only while the tree has focus, so the key still edits text in the boxes.
    if (event->key() == Qt::Key_Delete && Tims->hasFocus()) {
        DeleteButtonClicked();
        return;
    }
    tSkinnedForm::keyPressEvent(event);
}

bool EditLineTimings(int part, int line, tVocoraData &song, QWidget *parent)
{
    TLinetime form(parent);
    return form.Execute(part, line, song);
}

TSelectLine::TSelectLine(const tVocoraData &song, int exceptPart, QWidget *parent) : tSkinnedForm(parent), song_(song)
{
    setWindowTitle("Copy Timings From");
    auto *column = new QVBoxLayout(this);
    Tabs = new QTabBar(this);
    Tabs->setExpanding(false);
    for (int i = 0; i < song.Count(); ++i) {
        const tLyricsData &part = *song.GetPart(i);
        // Tabs exist only for other parts with recorded timings. parts_ maps each tab to its part;
        // example: parts 0..2, excluding 1, with part 2 unrecorded, give one tab for part 0.
        if (i == exceptPart || !part.TimingsRecorded)
            continue;
        parts_.push_back(i);
        Tabs->addTab(PartName(part));
    }
    column->addWidget(Tabs);
    Line = new QListWidget(this);
    Line->setLayoutDirection(song.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(Line, 1);
    CopyStartTime = new QCheckBox("Also Copy Line Start Time", this);
    CopyStartTime->setChecked(true);
    column->addWidget(CopyStartTime);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton("&OK", this);
    CancelButton = new QPushButton("&Cancel", this);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
    // Tabs are added before this connection is made, so the first fill is done by hand at the end
    // of the constructor.
    connect(Tabs, &QTabBar::currentChanged, this, &TSelectLine::FillLines);
    connect(OkButton, &QPushButton::clicked, this, &TSelectLine::OkButtonClicked);
    connect(Line, &QListWidget::itemDoubleClicked, this, &TSelectLine::OkButtonClicked);
    connect(CancelButton, &QPushButton::clicked, this, &tSkinnedForm::reject);
    resize(420, 360);
    TranslateForm(this);
    FillLines();
}

int TSelectLine::SelectedPart() const
{
    const int tab = Tabs->currentIndex();
    // Without tabs this is -1, and FillLines leaves the list empty when GetPart gives no part.
    return tab >= 0 && tab < static_cast<int>(parts_.size()) ? parts_[tab] : -1;
}

void TSelectLine::FillLines()
{
    Line->clear();
    if (const tLyricsData *part = song_.GetPart(SelectedPart()))
        for (const auto &line : part->Lines)
            Line->addItem(LineString(song_, *line));
}

void TSelectLine::OkButtonClicked()
{
    // OK and double-click both require a chosen row before the dialog closes.
    if (Line->currentRow() < 0 || Line->selectedItems().isEmpty()) {
        ShowMessageBox(Tr("You have not selected a line") + ".", Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    accept();
}

tTimingsSource SelectTimingsSource(const tVocoraData &song, int partIndex, QWidget *parent)
{
    tTimingsSource source;
    int others = 0;
    for (int i = 0; i < song.Count(); ++i)
        others += i != partIndex && song.GetPart(i)->TimingsRecorded;
    if (others == 0) {
        ShowMessageBox(Tr("There are no other song parts that have timings recorded available") + ".", Tr("Error"),
                       MB_ICONWARNING, parent);
        return source;
    }
    TSelectLine form(song, partIndex, parent);
    if (form.exec() != QDialog::Accepted)
        return source;
    source.Chosen = true;
    source.Part = form.SelectedPart();
    // List rows follow the part's lines in order, so the row number is the line index.
    source.Line = form.Line->currentRow();
    source.CopyStartTime = form.CopyStartTime->isChecked();
    return source;
}

} // namespace vocora
