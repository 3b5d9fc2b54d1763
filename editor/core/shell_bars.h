// The status bar and toolbar of the editor's tool windows (the main window,
// the world-map window and the palette windows set theirs up alike): a
// simple-mode status bar at the bottom and a toolbar with tooltips at the
// top, whose buttons are described as TOOLBAR_BUTTON records.
#pragma once

#include "ui/window/wnd_base.h"

// The window's status bar (m_hStatusBar) in simple mode showing `text`;
// with `sizeGrip` it carries the size grip.
void CreateShellStatusBar(WND_BASE_CLASS& window, WORD id, int sizeGrip, const char* text);
// The window's empty toolbar (m_hToolbar) with tooltips, along its top.
void CreateShellToolbar(WND_BASE_CLASS& window, WORD id);
// One toolbar button, enabled, of image `image` (an index into the images
// added with it), command `id`, style `style` and tooltip `tip`.
TOOLBAR_BUTTON ShellButton(int image, WORD id, BYTE style, const char* tip);
// A separator record, for a group of standard-image buttons.
TOOLBAR_BUTTON ShellSeparator();
// A separator added on its own, between two groups of bitmap buttons.
void AddShellSeparator(WND_BASE_CLASS& window);
// Text of the simple-mode status bar.
void SetShellStatusText(const WND_BASE_CLASS& window, const char* text);
