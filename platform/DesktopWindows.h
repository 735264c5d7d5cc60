#pragma once
// The top-level windows of a process as the desktop lists them, topmost
// first. On X11 through XCB; where there is no X display the list is empty.

#include <string>
#include <vector>

namespace vocora {

struct tDesktopWindow {
    std::string Title;     // UTF-8, at most 255 characters
    std::string ClassName; // the window class, at most 255 characters
    bool Visible = false;
};

std::vector<tDesktopWindow> ListProcessWindows(long processId);

} // namespace vocora
