#pragma once
// "Vocora - Batch File Converter": turns a list of karaoke files (and songs)
// into new songs in an output folder, each with one of the ticked templates
// picked at random. One file per timer tick, so the window stays live.

#include "importers/BatchConverter.h"

#include <QDialog>

#include <memory>
#include "ui/SkinnedForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace vocora {

class tSettingsStore;
class tQtImportForm;

class TBatchImport : public tSkinnedForm {
    Q_OBJECT
public:
    // `templateNames` are the stored templates; `apply` applies one to a song.
    // `form` shows the importers' messages (a form over this window when none).
    TBatchImport(std::vector<std::string> templateNames, tApplyTemplate apply, tSettingsStore &settings,
                 QWidget *parent = nullptr, tImportForm *form = nullptr);
    ~TBatchImport() override;

    // Appends the paths the converter takes; others are skipped.
    void AddFiles(const QStringList &paths);
    bool Converting() const { return converter_ != nullptr; }

    QListWidget *InFiles;
    QPushButton *AddButton;
    QPushButton *RemoveButton;
    QListWidget *Templates;
    QLineEdit *Output;
    QPushButton *BrowseButton;
    QPushButton *ConvertButton;
    QPushButton *CloseButton;
    QWidget *ProgressPanel;
    QLabel *CurrentFile;
    QLabel *CurrentTemplate;
    QListWidget *Queue; // " Importer Queue ": files to do, then the ones that failed
    QProgressBar *P1;
    QProgressBar *P2;
    QProgressBar *pr2;
    QLabel *SummaryLabel;
    QTimer *convert;

    void AddButtonClicked();
    void RemoveButtonClicked();
    void BrowseButtonClicked();
    void ConvertButtonClicked();
    void convertTimer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate(const std::vector<std::string> &templateNames);
    void UpdateConvertButton();
    void StartConverting();
    void StopConverting();
    std::vector<std::string> TickedTemplates() const;
    void ShowQueue();

    tApplyTemplate apply_;
    tSettingsStore &settings_;
    std::unique_ptr<tQtImportForm> ownForm_;
    tImportForm *form_;
    std::unique_ptr<tBatchConverter> converter_;
    bool working_ = false;
    bool stopRequested_ = false;
    QStringList failed_;
};

} // namespace vocora
