#pragma once
// The line timings editor ("Vocora - Detailed Timings Editor", TLinetime):
// the timings of one line, each moved by its time or its character count,
// inserted, deleted, removed together or copied from a line of another part
// (TSelectLine, "Copy Timings From").

#include "render/UnicodeFontEngine.h"

#include <QDialog>

#include <functional>
#include <memory>
#include "ui/SkinnedForm.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTreeWidget;

namespace vocora {

class tVocoraData;
class tTimingsLineType;
class TTimeSpinEdit;

class TLinetime : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TLinetime(QWidget *parent = nullptr);
    ~TLinetime() override;

    // Edits line `line` of part `part`; true when any timing changed.
    bool Execute(int part, int line, tVocoraData &song);
    // Fills the dialog without showing it (Execute does this first).
    void Prepare(int part, int line, tVocoraData &song);

    QLabel *Text = nullptr;
    QTreeWidget *Tims = nullptr;
    TTimeSpinEdit *SpinEdit1 = nullptr;
    QSpinBox *CDisp = nullptr;
    QPushButton *InsertButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *RemoveAllButton = nullptr;
    QPushButton *CopyFromButton = nullptr;
    QPushButton *RerecordButton = nullptr;
    QPushButton *PreviewButton = nullptr;
    QPushButton *CloseButton = nullptr;

    bool Modified() const { return modified_; }
    int SelectedTiming() const;
    void SelectTiming(int k);

    void InsertButtonClicked();
    void DeleteButtonClicked();
    void RemoveAllButtonClicked();
    void CopyFromButtonClicked();
    void RerecordButtonClicked();
    void PreviewButtonClicked();

    // The single-line recorder and the line preview (without moving to other
    // lines); tests replace them.
    std::function<bool(tVocoraData &song, int part, int line, QWidget *parent)> RunRecorder;
    std::function<bool(tVocoraData &song, int part, int line, QWidget *parent)> RunPreview;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void RefillList();
    void TimsSelectionChanged();
    void SpinEdit1Change();
    void CDispChange();
    tTimingsLineType &Line() const;

    tVocoraData *song_ = nullptr;
    int part_ = 0, line_ = 0;
    uint16_t timeLimit_ = 65535;
    bool modified_ = false;
    bool updating_ = false;
};

// "Copy Timings From": a line of another part with recorded timings.
class TSelectLine : public tSkinnedForm {
    Q_OBJECT
public:
    TSelectLine(const tVocoraData &song, int exceptPart, QWidget *parent = nullptr);

    QTabBar *Tabs = nullptr;
    QListWidget *Line = nullptr;
    QCheckBox *CopyStartTime = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    int SelectedPart() const;
    void OkButtonClicked();

private:
    void FillLines();
    const tVocoraData &song_;
    std::vector<int> parts_; // the part of each tab
};

struct tTimingsSource {
    bool Chosen = false;
    int Part = -1;
    int Line = -1;
    bool CopyStartTime = true;
};
// Asks which line's timings to copy; no choice when no other part has any.
tTimingsSource SelectTimingsSource(const tVocoraData &song, int partIndex, QWidget *parent = nullptr);

// Shows the editor modally.
bool EditLineTimings(int part, int line, tVocoraData &song, QWidget *parent = nullptr);

} // namespace vocora
