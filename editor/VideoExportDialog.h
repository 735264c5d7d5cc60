#pragma once
// File > "Export Video...": the target file, the picture size and frame
// rate, the title screen on or off, the key and the vocal reduction; the
// export runs on a worker thread with a progress bar and Stop.

#include "document/VocoraData.h"

#include <QDialog>

#include <filesystem>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace vocora {

class tVideoExportJob;
struct tExportOptions;

class TVideoExportDialog : public QDialog {
    Q_OBJECT
public:
    TVideoExportDialog(const tVocoraData &song, const std::filesystem::path &songFile, QWidget *parent);
    ~TVideoExportDialog() override;

    // The export as the controls choose it.
    tExportOptions ChosenOptions() const;
    bool Running() const { return job_ != nullptr; }

    QLineEdit *Target = nullptr;
    QPushButton *BrowseButton = nullptr;
    QComboBox *SizeBox = nullptr;
    QComboBox *FpsBox = nullptr;
    QCheckBox *TitleBox = nullptr;
    QSpinBox *KeyBox = nullptr;
    QCheckBox *ReduceBox = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void ExportClicked();
    void StopClicked();

protected:
    void reject() override;

private:
    void BrowseClicked();
    void Poll();
    void SetRunning(bool running);

    const tVocoraData &song_;
    std::unique_ptr<tVideoExportJob> job_;
    QTimer *poll_ = nullptr;
};

} // namespace vocora
