#pragma once
// The top-level windows of a process as the desktop lists them, topmost
// first, and whether the desktop composites its windows. On X11 through XCB;
// where there is no X display the list is empty.

#include <string>
#include <vector>

namespace vocora {

struct tDesktopWindow {
    std::string Title;     // UTF-8, at most 255 characters
    std::string ClassName; // the window class, at most 255 characters
    bool Visible = false;
};

std::vector<tDesktopWindow> ListProcessWindows(long processId);

// Whether a compositing manager runs on the X display (it owns the
// _NET_WM_CM_S<screen> selection of the default screen), so that windows can
// be see-through. False without an X display.
bool CompositingManagerRunning();

} // namespace vocora
