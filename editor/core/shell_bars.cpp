/*
 * Creates the simple status bar and the top toolbar of a WND_BASE_CLASS window, and builds its
 * button records.
 */
#include "editor/core/shell_bars.h"

#include "platform/win/commctrl/bars.h"

void CreateShellStatusBar(WND_BASE_CLASS& window, WORD id, int sizeGrip, const char* text) {
  const DWORD style = WS_CHILD | WS_VISIBLE | (sizeGrip ? SBARS_SIZEGRIP : 0);
  window.m_hStatusBar = CreateStatusWindowA(style, "", window.m_hWnd, id);
  // When creation fails the handle stays null; the separator and status-text functions check for
  // this and do nothing.
  if (!window.m_hStatusBar) return;
  // SB_SIMPLE puts the bar in simple mode, which is why text is later sent to SB_SIMPLEID.
  SendMessageA(window.m_hStatusBar, SB_SIMPLE, TRUE, 0);
  if (text && *text) SetShellStatusText(window, text);
}

void CreateShellToolbar(WND_BASE_CLASS& window, WORD id) {
  window.m_hToolbar =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
                      window.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), window.m_hInstance, nullptr);
}

TOOLBAR_BUTTON ShellButton(int image, WORD id, BYTE style, const char* tip) {
  TOOLBAR_BUTTON b{};
  b.button.iBitmap = image;
  b.button.idCommand = id;
  b.button.fsState = TBSTATE_ENABLED;
  b.button.fsStyle = style;
  b.tip = tip;
  return b;
}

// A separator record has image 0, command 0 and an empty tip.
TOOLBAR_BUTTON ShellSeparator() { return ShellButton(0, 0, TBSTYLE_SEP, ""); }

void AddShellSeparator(WND_BASE_CLASS& window) {
  if (!window.m_hToolbar) return;
  TBBUTTON separator{};
  separator.fsStyle = TBSTYLE_SEP;
  SendMessageA(window.m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
}

void SetShellStatusText(const WND_BASE_CLASS& window, const char* text) {
  if (window.m_hStatusBar)
    SendMessageA(window.m_hStatusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text ? text : ""));
}
