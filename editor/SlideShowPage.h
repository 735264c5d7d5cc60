#pragma once
// The Slide Show page of the song editor: the slide-show mode, whether the
// song holds its pictures' bytes, and two tabs with the picture list and the
// slide list and the commands that add, edit and delete them. The page works
// on the song's lists directly.

#include "editor/SlideShowRules.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vocora {

class TSlideShowPage : public QWidget {
    Q_OBJECT
public:
    explicit TSlideShowPage(QWidget *parent);

    void SetSong(tVocoraData *song);
    // The embed box from the song and back.
    void LoadFromSong();
    void StoreToSong();
    // Each time the page is shown: the covering panel, both lists, the mode.
    void PageShown();
    // Both lists from the song, sorted, the selected items kept.
    void RefreshSlideLists();

    QComboBox *SSMode = nullptr;
    QCheckBox *EmbedPics = nullptr;
    QTabWidget *SlideTabs = nullptr;
    QPushButton *Addpic = nullptr;
    QPushButton *EditPic = nullptr;
    QPushButton *DelPic = nullptr;
    QTreeWidget *Pictures = nullptr; // item data: the picture's index
    QPushButton *AddSlide = nullptr;
    QPushButton *EditSlide = nullptr;
    QPushButton *DelSlide = nullptr;
    QTreeWidget *Slides = nullptr; // item data: the slide's index
    QFrame *NoSlideshow = nullptr;

    tListSort PictureSort;
    tListSort SlideSort;

    // What an editor dialog answered.
    struct tEditResult {
        bool Ok = false;
        bool Changed = false;
    };
    // The picture and slide editors; tests replace them.
    std::function<tEditResult(bool showModes, bool embedding, tPictureType &picture, QWidget *owner)> RunPictureEditor;
    std::function<tEditResult(tVocoraData &song, tSlideType &slide, QWidget *owner)> RunSlideEditor;

    // The picture or slide index of the selected item, or -1.
    int SelectedPicture() const;
    int SelectedSlide() const;

    void SSModeChange();
    void EmbedPicsClick();
    void AddpicClick();
    void EditPicClick();
    void DelPicClick();
    void AddSlideClick();
    void EditSlideClick();
    void DelSlideClick();
    void PicturesColumnClick(int column);
    void SlidesColumnClick(int column);

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceCover();

    tVocoraData *song_ = nullptr;
};

} // namespace vocora
