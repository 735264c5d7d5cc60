#pragma once
// What the song editor's appearance pages share: the song they edit, the
// filling of their controls from it (which marks nothing changed), the copy
// of the values not stored at once, and the Changed signal the editor turns
// into MarkChanged.

#include <QWidget>

class QTabBar;

namespace vocora {

class tVocoraData;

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
    // Brings the page up to date each time it is shown.
    virtual void PageShown() { LoadFromSong(); }

signals:
    void Changed();

protected:
    virtual void FillControls() = 0;
    // A user's edit: the song changed unless the controls are being filled.
    void Edited();
    bool Filling() const { return filling_ > 0; }
    // One tab per part, the selection kept when it still names a part.
    void FillPartTabs(QTabBar *tabs);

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
};

} // namespace vocora
