// The control base of the framework and the simple controls.  A control is
// attached to one item of a dialog made from a resource template and (most
// kinds) bound to one variable of a record; the dialog drives all its
// controls through the virtual operations below.  A control never creates
// or destroys its dialog item.
#pragma once

#include <cstdint>

#include "data/cstring.h"
#include "ui/win.h"

class DLG_CLASS;

// Kind codes (6 is not used).
enum : int {
  kCtrlStatic = 0,
  kCtrlButton = 1,
  kCtrlEditVal = 2,
  kCtrlText = 3,
  kCtrlDraw = 4,
  kCtrlCheck = 5,
  kCtrlCombo = 7,
  kCtrlList = 8,
  kCtrlSpin = 9,
  kCtrlSlider = 10,
  kCtrlScroll = 11,
};

class CTRL_CLASS {
 public:
  HWND m_hWnd = nullptr;
  WNDPROC m_lpOrgWndProc = nullptr;
  DLG_CLASS* m_lpOwner = nullptr;
  HWND m_hParent = nullptr;
  int m_nCtrlKind = 0;
  WORD m_nCtrlId = 0;
  HMENU m_hPopupMenu = nullptr;
  POINT m_ptScreen{0, 0};
  POINT m_ptClient{0, 0};
  int m_bBusy = 0;

  CTRL_CLASS() = default;
  CTRL_CLASS(const CTRL_CLASS&) = default;
  // Assignment copies the window and the id only: entries are assigned only
  // while a dialog builds its vectors, before anything is attached.
  CTRL_CLASS& operator=(const CTRL_CLASS& other) {
    m_hWnd = other.m_hWnd;
    m_nCtrlId = other.m_nCtrlId;
    return *this;
  }
  virtual ~CTRL_CLASS() = default;

  virtual void Enable(int flag) { EnableWindow(m_hWnd, flag); }
  virtual void DataToCtrl() {}
  virtual void CtrlToData() {}
  virtual void OnChange() {}
  virtual int OnNotify(WPARAM, LPARAM) { return 0; }
  virtual int OnScroll(WPARAM, LPARAM) { return 0; }
  virtual void RestoreView() {}
  virtual void OnKillFocus() {}
  virtual void AfterCommand() {}
  virtual void OnKeyDown(WPARAM, LPARAM, int) {}

  void Attach(DLG_CLASS* owner, WORD id);
  void StorePosition();
  void Resize(int cx, int cy);
  bool ContainsPoint(POINT p) const;
  void Show(int flag) { ShowWindow(m_hWnd, flag ? SW_SHOW : SW_HIDE); }
  void RemoveStyle(DWORD bits);
  bool HasStyle(DWORD bits) const;
  bool IsEnabled() const { return !HasStyle(WS_DISABLED); }
  void SetText(const char* text) { SetWindowTextA(m_hWnd, text); }
  void GetText(cString& out) const;
  void AppendText(const char* text);
  void AppendTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int SetItemText(const cString& text);
  LRESULT GetCheck() const { return SendMessageA(m_hWnd, uimsg::kBmGetCheck, 0, 0); }
  LRESULT SetCheck(int state) { return SendMessageA(m_hWnd, uimsg::kBmSetCheck, static_cast<WPARAM>(state), 0); }

 protected:
  bool OwnerUpdating() const;
};

// The parameter record of statics and buttons: the item id only.
struct CTRL_ID_PARAM {
  WORD m_nId;
  void Set(unsigned id) { m_nId = static_cast<WORD>(id & 0xFFFF); }
};

class CTRL_STATIC_CLASS : public CTRL_CLASS {
 public:
  CTRL_STATIC_CLASS() { m_nCtrlKind = kCtrlStatic; }
  void Attach(DLG_CLASS* owner, const CTRL_ID_PARAM& param) { CTRL_CLASS::Attach(owner, param.m_nId); }
};

class CTRL_BUTTON_CLASS : public CTRL_CLASS {
 public:
  CTRL_BUTTON_CLASS() { m_nCtrlKind = kCtrlButton; }
  void Attach(DLG_CLASS* owner, const CTRL_ID_PARAM& param) { CTRL_CLASS::Attach(owner, param.m_nId); }
};

// The common base of the value edit and the text edit.
class CTRL_EDIT_CLASS : public CTRL_CLASS {};

template <class T>
struct CTRL_CHECK_PARAM {
  WORD m_nId;
  T* m_lpValue;
  void Set(unsigned id, T* value) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_lpValue = value;
  }
};

// A check box bound to an int, a signed byte or an unsigned byte.
template <class T>
class CTRL_CHECK_CLASS : public CTRL_CLASS {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>);

 public:
  T* m_lpValue = nullptr;
  CTRL_CHECK_CLASS() { m_nCtrlKind = kCtrlCheck; }
  void Attach(DLG_CLASS* owner, const CTRL_CHECK_PARAM<T>& param) {
    CTRL_CLASS::Attach(owner, param.m_nId);
    m_lpValue = param.m_lpValue;
  }
  void DataToCtrl() override {
    if (m_lpValue) SetCheck(static_cast<int>(*m_lpValue));
  }
  void CtrlToData() override {
    if (m_lpValue && !OwnerUpdating()) *m_lpValue = static_cast<T>(GetCheck());
  }
};
