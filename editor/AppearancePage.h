#pragma once
// What the song editor's appearance pages share: the song they edit, the
// filling of their controls from it (which marks nothing changed), the copy
// of the values not stored at once, and the Changed signal the editor turns
// into MarkChanged.

#include "document/VocoraData.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QTabBar;

namespace vocora {

class TPreviewPanel;
class tAppearancePreview;

// The animation wizard run modally on a stream and slot (with the part whose
// ball options it edits, or none); true when the user finished it.
bool RunAnimationWizardDialog(tStream &stream, tLyricsData *ballOptions, tAnimationSlot &slot, QWidget *parent);
using tRunAnimationWizard =
    std::function<bool(tStream &stream, tLyricsData *ballOptions, tAnimationSlot &slot, QWidget *parent)>;

class TAppearancePage : public QWidget {
    Q_OBJECT
public:
    explicit TAppearancePage(QWidget *parent) : QWidget(parent) {}

    // The editor changes its song in place, so a page keeps the one pointer.
    void SetSong(tVocoraData *song) { song_ = song; }
    tVocoraData *Song() const { return song_; }

    // Fills the controls from the song.
    void LoadFromSong();
    // Copies the values that are not stored as they change.
    virtual void StoreToSong() {}
    // Brings the page up to date each time it is shown (the preview too).
    virtual void PageShown();

    // The selected part of a page with one tab per part (0 without tabs).
    int SelectedPart() const;

signals:
    void Changed();

protected:
    virtual void FillControls() = 0;
    // A user's edit: the song changed unless the controls are being filled.
    void Edited();
    bool Filling() const { return filling_ > 0; }
    // One tab per part, the selection kept when it still names a part.
    void FillPartTabs(QTabBar *tabs);
    // The page's part tabs: choosing one fills the page and its preview anew.
    void UsePartTabs(QTabBar *tabs);
    tLyricsData *SelectedPartData() const;
    // Adds the "Preview" box with the panel that `start` starts runs for.
    TPreviewPanel *AddPreview(QBoxLayout *layout,
                              std::function<void(tAppearancePreview &, int width, int height)> start);
    // A box whose state goes into a song flag as it changes.
    void StoreAtOnce(QCheckBox *box, tFlag tSongRecord::*flag);
    // Re-renders the preview, if the page has one.
    void RenderPreview();

    tVocoraData *song_ = nullptr;

    class tFillScope {
    public:
        explicit tFillScope(TAppearancePage &page) : page_(page) { ++page_.filling_; }
        ~tFillScope() { --page_.filling_; }
        tFillScope(const tFillScope &) = delete;
        tFillScope &operator=(const tFillScope &) = delete;

    private:
        TAppearancePage &page_;
    };

private:
    int filling_ = 0;
    QTabBar *partTabs_ = nullptr;
    TPreviewPanel *preview_ = nullptr;
};

} // namespace vocora
