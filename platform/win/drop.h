// Files dropped onto a window from the desktop.  A window that accepts
// files (DragAcceptFiles, the extended style WS_EX_ACCEPTFILES) receives
// WM_DROPFILES with a drop handle in wParam; it reads the dropped paths with
// DragQueryFileA and releases the handle with DragFinish.  The paths are
// Windows-style Shift-JIS full paths (platform/fs), in the order the desktop
// gave them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

MIRELUNE_DECLARE_HANDLE(HDROP);

// Sets or clears WS_EX_ACCEPTFILES of the window.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF: the number of files.  Otherwise the length of path
// `index` without its NUL; with a buffer, the path is copied into it (cut to
// size - 1 bytes, never inside a double-byte character, and NUL-ended) and
// the number of bytes copied is returned.  0 for an unknown handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The point of the drop in the client coordinates of the window that got it;
// FALSE when the drop was not over its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases a drop handle; an unknown handle is ignored.
void DragFinish(HDROP drop);

namespace windrop {
// A drop handle holding the paths and the point (client coordinates of the
// window it is posted to); the receiver releases it with DragFinish.
HDROP MakeDrop(std::vector<std::string> paths, POINT point, bool inClient);
// Handles made and not yet released (tests count them).
size_t LiveDrops();
}  // namespace windrop
