#pragma once
// The shared routines that need the window system: the idle step of long
// loops, the playback bitmap depth of this screen, the maker's web site, the
// colour dialog's custom colours, and starting a program while the windows
// keep working.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QColorDialog;
class QDragEnterEvent;
class QDropEvent;

namespace vocora {

// The settings these routines read, filled by the application.
struct tDesktopOptions {
    bool Mode = true;     // MiscSettings\\Mode: low priority while playing
    int Priority = 3;     // MiscSettings\\Priority
    int GraphicsMode = 0; // Playback\\GraphicsMode
};
tDesktopOptions &DesktopOptions();

// Processes pending events; in low-priority mode (MiscSettings\Mode) it then
// sleeps 1 ms and processes events again, MiscSettings\Priority times in all
// (once when Priority is below 2).
void IdleStep();

// The playback bitmap depth for Playback\\GraphicsMode and the primary
// screen's depth.
int ChooseScreenPixelFormat();

void OpenMakerWebSite();

// The colour dialog's custom colours <-> the settings' list ("ColorA=BBGGRR",
// one entry per custom colour slot, as the store keeps them).
void LoadCustomColours(const std::vector<std::string> &list);
std::vector<std::string> StoreCustomColours();

// Files dragged from the desktop: a drag of file links is accepted, and a
// drop gives the local files' paths (the drop is taken).
void AcceptFileDrag(QDragEnterEvent *event);
QStringList TakeDroppedFiles(QDropEvent *event);

// RunProgram waiting while the windows go on working.
bool RunProgramPumping(const std::string &path, const std::vector<std::string> &arguments);

} // namespace vocora
