// Three small dialogs any window can call up with one function: the value
// input (dialog 101), the text input (dialog 102) and the busy notice
// (dialog 132, modeless, with the other modeless windows disabled while it
// is open).  Each class has one program-wide instance.
#pragma once

#include <functional>

#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"

// The behaviour the three share: the window procedure, OK (1000) storing
// the controls and ending with 1, cancel (1001) and WM_CLOSE ending with 0.
class cInputDlgBase : public DLG_CLASS {
 public:
  using DLG_CLASS::DLG_CLASS;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

 protected:
  cString m_strTitle;
  // Caption, controls, data; the edit's text selected.
  void InitControls(const std::function<void()>& registerControls, int selectEdit);
};

class cValueInputDlg : public cInputDlgBase {
 public:
  int* m_lpValue = nullptr;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;

  cValueInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title, int x,
                 int y);
  cValueInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title,
                 CTRL_CLASS* anchor, int centre);
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

 private:
  void Setup(int* value, int min, int max, const char* title);
};

class cTextInputDlg : public cInputDlgBase {
 public:
  cString* m_lpText = nullptr;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;

  cTextInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
                const char* title, int x, int y);
  cTextInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
                const char* title, CTRL_CLASS* anchor, int centre);
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

 private:
  void Setup(cString* text, int maxLength, int charCount, const char* title);
};

class cBusyNoticeDlg : public cInputDlgBase {
 public:
  cString m_strMessage;
  cVector<CTRL_ENTRY<CTRL_STATIC_CLASS, CTRL_ID_PARAM>> m_vStatic;

  cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title, int x, int y,
                 int waitCursor);
  cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                 WND_BASE_CLASS* over, int centre, int waitCursor);
  cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                 CTRL_CLASS* anchor, int centre, int waitCursor);
  ~cBusyNoticeDlg() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // Shows the message in control 1017.
  void ShowMessage();

 private:
  void Setup(const char* message, const char* title, int waitCursor);
};

extern cValueInputDlg* g_lpValueInputDlg;
extern cTextInputDlg* g_lpTextInputDlg;
extern cBusyNoticeDlg* g_lpBusyNoticeDlg;

// 1 when the user confirmed (the variable then holds the value, brought into
// the range), else 0 with the variable unchanged.
int InputValue(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title, int x,
               int y);
int InputValue(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title,
               CTRL_CLASS* anchor, int centre);
// The same for a string of at most `maxLength` bytes (characters with the
// option).
int InputText(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
              const char* title, int x, int y);
int InputText(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
              const char* title, CTRL_CLASS* anchor, int centre);

void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title, int x, int y,
                    int waitCursor);
void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                    WND_BASE_CLASS* over, int centre, int waitCursor);
void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                    CTRL_CLASS* anchor, int centre, int waitCursor);
void CloseBusyNotice();
