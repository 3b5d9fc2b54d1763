/*
 * Runs the value and text input dialogs modally and the busy notice modelessly, each through a
 * free function that deletes any earlier object of that kind, makes a new one and keeps it in the
 * matching exported pointer. Each constructor's Setup records its object as the instance its
 * class's dialog procedure forwards to, so only the newest object of a class receives messages.
 * cInputDlgBase supplies the shared handling: OK copies the controls into the caller's variable
 * and ends with 1, while cancel and WM_CLOSE end with 0. A busy notice lives until CloseBusyNotice
 * or the next ShowBusyNotice deletes it.
 */
#include "ui/sheet/input_dialogs.h"

#include "data/helpers.h"
#include "ui/files/text_util.h"

cValueInputDlg* g_lpValueInputDlg = nullptr;
cTextInputDlg* g_lpTextInputDlg = nullptr;
cBusyNoticeDlg* g_lpBusyNoticeDlg = nullptr;

namespace {
// The instance each class's dialog procedure hands its messages to.
cValueInputDlg* g_lpValueInstance = nullptr;
cTextInputDlg* g_lpTextInstance = nullptr;
cBusyNoticeDlg* g_lpBusyInstance = nullptr;

template <class Dlg>
INT_PTR Forward(Dlg* instance, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returns 0, meaning not handled, while no instance of that class has been recorded.
  return instance ? instance->WndProc(hwnd, message, wParam, lParam) : 0;
}
INT_PTR ValueDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Forward(g_lpValueInstance, h, m, w, l); }
INT_PTR TextDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Forward(g_lpTextInstance, h, m, w, l); }
INT_PTR BusyDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Forward(g_lpBusyInstance, h, m, w, l); }

// Creates the dialog object in the holder (an earlier one goes first) and
// runs it modally; its end code, 0 when it could not be made.
template <class Dlg, class Make>
int RunInput(Dlg*& holder, Make make) {
  // Removes any dialog left in the holder before the new one takes its place.
  SafeDelete(holder);
  holder = make();
  if (!holder) {
    ReportOutOfMemory();
    return 0;
  }
  // Blocks until the dialog ends; OnCommand and WndProc decide whether 1 or 0 comes back.
  const int result = holder->DoModal(0);
  // The object is freed right after the modal loop, so the exported pointer holds it only while it
  // is open.
  SafeDelete(holder);
  return result;
}
}  // namespace

// ---- shared ----

LRESULT cInputDlgBase::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // HandleMessage runs for every message first, WM_CLOSE and WM_INITDIALOG included; its result
  // decides the return value only for the other messages.
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    // Closing the window counts as cancel: the end code is 0 and the caller's variable is left
    // untouched.
    Close(0);
    return 1;
  }
  // Returning 1 lets the dialog manager give the default control the focus.
  if (message == WM_INITDIALOG) return 1;
  return handled ? 1 : 0;
}

void cInputDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command that AcceptCommand rejects reaches neither the base handler nor the OK and cancel
  // cases.
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // The low word of wParam is the control identifier.
  switch (wParam & 0xFFFF) {
    case 1000:
      // The edit's value goes into the bound variable before the dialog ends, so the caller can
      // read it as soon as DoModal returns 1.
      ControlsToData();
      Close(1);
      break;
    case 1001:
      Close(0);
      break;
    default:
      break;
  }
}

// registerControls must bind the control entries before DataToControls fills them from the bound
// variables.
void cInputDlgBase::InitControls(const std::function<void()>& registerControls, int selectEdit) {
  SetWindowTextA(m_hWnd, m_strTitle.GetStr());
  registerControls();
  DataToControls();
  // Selects the text of edit 1003 from position 0 to 99, so whatever the user types replaces it.
  if (selectEdit) SendDlgItemMessageA(m_hWnd, 1003, EM_SETSEL, 0, 99);
  // m_bInit is set only after the controls hold the data.
  m_bInit = 1;
}

// ---- value input ----

cValueInputDlg::cValueInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max,
                               const char* title, int x, int y)
    : cInputDlgBase(101, owner, 1, manager, x, y) {
  Setup(value, min, max, title);
}
cValueInputDlg::cValueInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max,
                               const char* title, CTRL_CLASS* anchor, int centre)
    : cInputDlgBase(101, owner, 1, manager, anchor, centre) {
  Setup(value, min, max, title);
}

// Runs from both constructors; the newest value dialog becomes the one ValueDlgProc forwards to.
void cValueInputDlg::Setup(int* value, int min, int max, const char* title) {
  g_lpValueInstance = this;
  m_lpfnDlgProc = &ValueDlgProc;
  m_lpValue = value;
  m_strTitle = title;
  m_vValue.resize(1);
  // Binds edit 1003 to the caller's int with the range min to max; the vector holds only this one
  // entry.
  m_vValue[0].m_Param.Set(1003, value, min, max, 1011, 1);
}

void cValueInputDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  InitControls([this] { RegisterControls(m_vValue); }, 1);
}

// ---- text input ----

cTextInputDlg::cTextInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength,
                             int charCount, const char* title, int x, int y)
    : cInputDlgBase(102, owner, 1, manager, x, y) {
  Setup(text, maxLength, charCount, title);
}
cTextInputDlg::cTextInputDlg(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength,
                             int charCount, const char* title, CTRL_CLASS* anchor, int centre)
    : cInputDlgBase(102, owner, 1, manager, anchor, centre) {
  Setup(text, maxLength, charCount, title);
}

// Runs from both constructors; the newest text dialog becomes the one TextDlgProc forwards to.
void cTextInputDlg::Setup(cString* text, int maxLength, int charCount, const char* title) {
  g_lpTextInstance = this;
  m_lpfnDlgProc = &TextDlgProc;
  m_lpText = text;
  m_strTitle = title;
  m_vText.resize(1);
  // Binds edit 1003 to the caller's string with the length limit and the character-count flag.
  m_vText[0].m_Param.Set(1003, text, maxLength, charCount);
}

void cTextInputDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  InitControls([this] { RegisterControls(m_vText); }, 1);
}

// ---- busy notice ----

cBusyNoticeDlg::cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                               int x, int y, int waitCursor)
    : cInputDlgBase(132, owner, 1, manager, x, y) {
  Setup(message, title, waitCursor);
}
cBusyNoticeDlg::cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                               WND_BASE_CLASS* over, int centre, int waitCursor)
    : cInputDlgBase(132, owner, 1, manager, over, centre) {
  Setup(message, title, waitCursor);
}
cBusyNoticeDlg::cBusyNoticeDlg(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                               CTRL_CLASS* anchor, int centre, int waitCursor)
    : cInputDlgBase(132, owner, 1, manager, anchor, centre) {
  Setup(message, title, waitCursor);
}

// The notice is modeless, so its window is destroyed together with the object.
cBusyNoticeDlg::~cBusyNoticeDlg() { DestroyModeless(); }

void cBusyNoticeDlg::Setup(const char* message, const char* title, int waitCursor) {
  g_lpBusyInstance = this;
  m_lpfnDlgProc = &BusyDlgProc;
  m_strMessage = message;
  m_strTitle = title;
  m_vStatic.resize(1);
  m_vStatic[0].m_Param.Set(1017);
  // The wait cursor set here stays until CloseBusyNotice restores the arrow.
  if (waitCursor) SetWaitCursor();
}

void cBusyNoticeDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  SetWindowTextA(m_hWnd, m_strTitle.GetStr());
  RegisterControls(m_vStatic);
  DataToControls();
  ShowMessage();
  m_bInit = 1;
}

void cBusyNoticeDlg::ShowMessage() {
  // Nothing is shown while no entry for control 1017 is registered.
  if (auto* entry = FindControl(m_vStatic, 1017)) entry->m_Ctrl.SetText(m_strMessage.GetStr());
}

// ---- the free functions ----

int InputValue(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title, int x,
               int y) {
  // Also returns 0 when the object could not be allocated, after the out-of-memory report.
  return RunInput(g_lpValueInputDlg, [&] { return new cValueInputDlg(owner, manager, value, min, max, title, x, y); });
}

int InputValue(WND_BASE_CLASS* owner, cWndManager* manager, int* value, int min, int max, const char* title,
               CTRL_CLASS* anchor, int centre) {
  return RunInput(g_lpValueInputDlg,
                  [&] { return new cValueInputDlg(owner, manager, value, min, max, title, anchor, centre); });
}

int InputText(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
              const char* title, int x, int y) {
  return RunInput(g_lpTextInputDlg,
                  [&] { return new cTextInputDlg(owner, manager, text, maxLength, charCount, title, x, y); });
}

int InputText(WND_BASE_CLASS* owner, cWndManager* manager, cString* text, int maxLength, int charCount,
              const char* title, CTRL_CLASS* anchor, int centre) {
  return RunInput(g_lpTextInputDlg,
                  [&] { return new cTextInputDlg(owner, manager, text, maxLength, charCount, title, anchor, centre); });
}

namespace {
template <class Make>
void OpenBusyNotice(Make make) {
  // Replaces a notice that is still open; its destructor takes its window down.
  SafeDelete(g_lpBusyNoticeDlg);
  g_lpBusyNoticeDlg = make();
  if (!g_lpBusyNoticeDlg) {
    ReportOutOfMemory();
    return;
  }
  // Opens the notice without a modal loop, so the call returns at once while the notice stays up.
  g_lpBusyNoticeDlg->CreateModeless(4, 1);
  // Writes the message again now that the window exists.
  g_lpBusyNoticeDlg->ShowMessage();
}
}  // namespace

void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title, int x, int y,
                    int waitCursor) {
  OpenBusyNotice([&] { return new cBusyNoticeDlg(owner, manager, message, title, x, y, waitCursor); });
}

void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                    WND_BASE_CLASS* over, int centre, int waitCursor) {
  OpenBusyNotice([&] { return new cBusyNoticeDlg(owner, manager, message, title, over, centre, waitCursor); });
}

void ShowBusyNotice(WND_BASE_CLASS* owner, cWndManager* manager, const char* message, const char* title,
                    CTRL_CLASS* anchor, int centre, int waitCursor) {
  OpenBusyNotice([&] { return new cBusyNoticeDlg(owner, manager, message, title, anchor, centre, waitCursor); });
}

void CloseBusyNotice() {
  SafeDelete(g_lpBusyNoticeDlg);
  // The arrow cursor comes back even when no notice was open or the notice was made without the
  // wait cursor.
  SetArrowCursor();
}
