#pragma once
// The Playback Effects page of the song editor: the background colour behind
// the lyrics and whether it is transparent, and the background picture with
// how it fills the screen, embedded or not.

#include "editor/AppearancePage.h"

#include "document/VocoraData.h"

#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vocora {

class TPlaybackEffectsPage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TPlaybackEffectsPage(QWidget *parent);

    QFrame *BGColor = nullptr;
    QPushButton *ChangeBGColour = nullptr;
    QCheckBox *BGTransparent = nullptr;
    QCheckBox *STrans = nullptr;
    QCheckBox *BgPicEnable = nullptr;
    QLineEdit *BGFilename = nullptr;
    QPushButton *BrowseBG = nullptr;
    QPushButton *PreviewBG = nullptr;
    QPushButton *SaveBG = nullptr;
    QCheckBox *EmbedBg = nullptr;
    QRadioButton *BGStr = nullptr;
    QRadioButton *BGTile = nullptr;
    QCheckBox *MaintainBGAspect = nullptr;
    QCheckBox *BGKaraokeTitle = nullptr;

    // Shows the picture preview window for a file name and its bytes; throws
    // std::runtime_error with the text to show when it cannot. These three
    // are the real dialogs unless a test puts its own in.
    std::function<void(const std::string &fileName, const tStream &stream, QWidget *owner)> ShowPicturePreview;
    // The picture chooser and the save dialog.
    std::function<bool(QWidget *parent, const QString &title, std::string &path)> SelectPicture;
    std::function<QString(QWidget *parent, const QString &title, const QString &defaultSuffix, const QString &filter)>
        SelectSaveFile;

    void StoreToSong() override;
    void ChangeBGColourClick();
    void BgPicEnableClick();
    void BGFilenameChange();
    void BrowseBGClick();
    void PreviewBGClick();
    void SaveBGClick();
    void EmbedBgClick();

protected:
    void FillControls() override;

private:
    void ShowColour();
    void SetPictureControls(bool enabled, bool holdsEmbeddedPicture);
    std::string FileName() const;
};

} // namespace vocora
