/*
 * Builds a modal dialog that shows the song's parts as tabs and the current part's lines as a
 * list, so a time can be picked by clicking a line or typed into a TTimeSpinEdit. Switching tabs
 * refills the list. Clicking a line copies its start, as media time, into the time field; a double
 * click does the same and then accepts. Execute seeds the field with the caller's time and writes
 * it back only on OK. The dialog only reads the song and keeps a reference to it, so the song must
 * outlive the dialog.
 */
#include "editor/TimeSelector.h"

#include "document/VocoraData.h"
#include "editor/TimeSpinEdit.h"
#include "editor/TimingRecorder.h"
#include "platform/CodePage.h"
#include "ui/TranslateForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace vocora {

TTimeSelector::TTimeSelector(const tVocoraData &song, QWidget *parent) : tSkinnedForm(parent), song_(song)
{
    auto *column = new QVBoxLayout(this);
    Part = new QTabBar(this);
    Part->setExpanding(false);
    for (const auto &part : song.Parts)
        Part->addTab(QString::fromStdString(Cp1252ToUtf8(part->PartName.Str())));
    column->addWidget(Part);
    Lyrics = new QListWidget(this);
    Lyrics->setLayoutDirection(song.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(Lyrics, 1);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel("Selected &Time:", this);
    Timing = new TTimeSpinEdit(this);
    Timing->setMinimumWidth(110);
    label->setBuddy(Timing);
    row->addWidget(label);
    row->addWidget(Timing);
    row->addStretch(1);
    OkButton = new QPushButton("&OK", this);
    CancelButton = new QPushButton("&Cancel", this);
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    column->addLayout(row);
    connect(Part, &QTabBar::currentChanged, this, &TTimeSelector::FillLyrics);
    connect(Lyrics, &QListWidget::itemClicked, this, &TTimeSelector::LyricsClick);
    connect(Lyrics, &QListWidget::itemDoubleClicked, this, [this] {
        LyricsClick();
        accept();
    });
    connect(OkButton, &QPushButton::clicked, this, &tSkinnedForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &tSkinnedForm::reject);
    resize(440, 360);
    TranslateForm(this);
    // The tabs were added before currentChanged was connected, so the first part's lines are
    // filled in explicitly here.
    FillLyrics();
}

void TTimeSelector::FillLyrics()
{
    Lyrics->clear();
    // When GetPart answers null, for example with no current tab, the list stays empty.
    if (const tLyricsData *part = song_.GetPart(Part->currentIndex()))
        for (const auto &line : part->Lines)
            Lyrics->addItem(QString::fromStdU16String(LineText16(song_, *line)));
}

void TTimeSelector::LyricsClick()
{
    const tLyricsData *part = song_.GetPart(Part->currentIndex());
    const tTimingsLineType *line = part ? part->GetLine(Lyrics->currentRow()) : nullptr;
    if (line) // the media time at which the line starts
        Timing->SetTime(line->StartTime - part->StartOffset);
}

bool TTimeSelector::Execute(const QString &caption, int32_t &time)
{
    setWindowTitle(caption);
    Timing->SetTime(time);
    if (exec() != QDialog::Accepted)
        return false;
    // Cancelling or closing the dialog leaves `time` as the caller passed it.
    time = Timing->GetTime();
    return true;
}

} // namespace vocora
