// The window base class of the framework (one Win32 window bound to one
// object), the plain top-level window, and the message-name table of the
// message trace.
#pragma once

#include <functional>
#include <vector>

#include "data/cstring.h"
#include "ui/controls/gdi_surface.h"
#include "ui/win.h"
#include "ui/window/mouse.h"

class CTRL_CLASS;
class cWndManager;

// A toolbar button as the windows describe their toolbars: the button and
// the text of its tooltip.
struct TOOLBAR_BUTTON {
  TBBUTTON button;
  const char* tip;
};

class WND_BASE_CLASS {
 public:
  struct AccelEntry {
    HACCEL hAccel;
    HWND hTarget;
  };

  int m_nWndType = 0;  // 0 plain window, 1 dialog, 2 property-sheet page
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  WORD m_wResID = 0;
  HWND m_hParent = nullptr;
  HWND m_hSheet = nullptr;
  WNDPROC m_lpfnWndProc = nullptr;
  WND_BASE_CLASS* m_lpManaged = nullptr;
  cWndManager* m_lpWndManager = nullptr;
  // Two drawing surfaces for the derived window's own drawing.
  cGdiSurface m_Surface, m_Surface2;
  POINT m_ptWindowPos{0, 0};
  RECT m_rcView{0, 0, 0, 0};  // left, top, width, height
  cMouseState m_Mouse;
  POINT m_ptPopup{0, 0};
  cMouseState m_MousePrev;
  RECT m_rcInitView{0, 0, 0, 0};
  RECT m_rcClient{0, 0, 0, 0};
  RECT m_rcMinView{0, 0, 0, 0}, m_rcMaxView{0, 0, 0, 0};
  RECT m_rcWindow{0, 0, 0, 0};
  DWORD m_dwStyle = 0;
  int m_bMenu = 0, m_bToolbar = 0;
  int m_nStatusBar = 0;
  int m_nScrollBars = 0;  // 1 horizontal strip, 2 vertical strip
  HWND m_hToolbar = nullptr, m_hStatusBar = nullptr;
  int m_nFrameW = 0, m_nFrameH = 0, m_nFrameLeft = 0, m_nFrameRight = 0, m_nFrameTop = 0,
      m_nFrameBottom = 0, m_nInnerW = 0, m_nInnerH = 0, m_nVScrollW = 0, m_nToolbarH = 0,
      m_nBottomH = 0;
  HMENU m_hMenu = nullptr;
  std::vector<AccelEntry> m_Accels;
  int m_bInit = 0;
  int m_bLayoutDone = 0;
  int m_bInCommand = 0;
  cString m_strName;
  int m_bTrace = 0;
  POINT m_ptPos{-1000, -1000};
  CTRL_CLASS* m_lpAnchor = nullptr;
  WND_BASE_CLASS* m_lpOwnerWnd = nullptr;
  int m_bCentre = 0;

  WND_BASE_CLASS() = default;
  WND_BASE_CLASS(int x, int y) : m_ptPos{x, y} {}
  WND_BASE_CLASS(WND_BASE_CLASS* owner, int centre) : m_lpOwnerWnd(owner), m_bCentre(centre) {}
  WND_BASE_CLASS(CTRL_CLASS* anchor, int centre) : m_lpAnchor(anchor), m_bCentre(centre) {}
  WND_BASE_CLASS(const WND_BASE_CLASS&) = delete;
  WND_BASE_CLASS& operator=(const WND_BASE_CLASS&) = delete;
  virtual ~WND_BASE_CLASS() = default;

  virtual void OnIdle() {}
  virtual void OnCommand(WPARAM, LPARAM) {}
  virtual void OnMouseMove(WPARAM, LPARAM) {}
  virtual void OnLButtonDown(WPARAM, LPARAM) {}
  virtual void OnRButtonDown(WPARAM, LPARAM) {}
  virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnLButtonUp(WPARAM, LPARAM) {}
  virtual void OnRButtonUp(WPARAM, LPARAM) {}
  virtual LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
  virtual int HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void RedrawList() {}
  virtual void Redraw() {}

  // Resource id, parent window and window manager; the module instance is
  // that of the program's top-level window (g_hWnd).
  void Init(WORD resId, HWND parent, cWndManager* manager);
  void InitLayout(int viewW, int viewH, int minW, int minH, int maxW, int maxH, DWORD style,
                  int menu, int toolbar, int statusBar, int scrollBars);

  void MoveTo(int x, int y);
  void SetViewRect(int x, int y, int viewW, int viewH);
  void SetViewSize(int viewW, int viewH);
  void GetWindowPos(POINT* out) const;
  void GetClientArea(RECT* out) const;
  int GetMaxWidth() const { return m_rcMaxView.right + m_nInnerW; }
  int GetMaxHeight() const { return m_rcMaxView.bottom + m_nInnerH; }
  int GetToolbarHeight() const;
  int GetStatusBarHeight() const;
  void AddStyle(DWORD bits);
  void RemoveStyle(DWORD bits);
  void RefreshLayout();
  void UpdateLayout();
  void PlaceWindow();
  void GetMinMaxInfo(MINMAXINFO* info) const;
  // The game's start-up centres its main window on the desktop.
  void CentreOnDesktop();

  void Show(int flag);
  void Enable(int flag);

  // Toolbar buttons (the window has made its toolbar, m_hToolbar) with the
  // common controls' standard small images: each record's image index is
  // moved (in the caller's array) to where those images were added.  Every
  // button gets a tooltip of its own.
  void AddToolbarButtons(TOOLBAR_BUTTON* buttons, int count);
  // The same with the images of a bitmap file: `count` images of 16 x 15
  // pixels side by side.  Nothing is added when the file cannot be loaded.
  void AddToolbarBitmapButtons(TOOLBAR_BUTTON* buttons, int count, const char* path);
  // A tooltip window showing the record's text over a toolbar button (index
  // -1: the last button).
  void AddToolbarTip(const TOOLBAR_BUTTON& button, int index);

  // Loads an accelerator table of the module for the window itself or for
  // one of its controls (while that control has the focus); a table that
  // fails to load keeps a null entry.  The new number of entries.
  int AddAccelerators(HWND target, WORD resId);
  // The window manager's accelerator step for this window: 1 when one of its
  // tables turned the message into a command.
  int TranslateAccelerators(MSG* message);
  // The window is the active one (a page: its sheet is active and shows it).
  bool IsActiveWindow() const;

  int UpdateMouse(int allowOutside, int groups);
  // The mouse record from a mouse message of the client area: the point and
  // the buttons the message carried (a move taken after a later press was
  // made still reports the buttons up; a press taken after the pointer
  // moved on is where it was made).  0 when the point lies outside the
  // view, as UpdateMouse (0, ...).
  int UpdateMouseFromMessage(WPARAM wParam, LPARAM lParam, int groups);
  // Both: a client point taken as the view's, then the buttons.
  int TakeMousePoint(POINT client, int allowOutside, const std::function<void()>& buttons);
  // Opens the pop-up menu at the mouse position of the last UpdateMouse.
  int TrackPopup(HMENU menu);
  void EndCommand() { m_bInCommand = 0; }
};

class WND_CLASS : public WND_BASE_CLASS {
 public:
  using WND_BASE_CLASS::WND_BASE_CLASS;
  WND_CLASS() { m_nWndType = 0; }
  int m_bStarted = 0;  // left to the derived window

  void Init(WORD id, HWND parent, cWndManager* manager) { WND_BASE_CLASS::Init(id, parent, manager); }
  int HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnCreate(WPARAM, LPARAM) {}
};

// The SDK name of a message, or its number in decimal (in one static buffer
// that the next unnamed number overwrites).
const char* GetMessageName(UINT message);
