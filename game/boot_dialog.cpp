/*
 * Shows the start-up dialog and keeps g_BootSetting in step with it. RunBootDialog passes its
 * arguments through the lParam of DialogBoxParamA, and BootDialogProc receives them once, in
 * WM_INITDIALOG. InitDialog then fills the controls from g_BootSetting and places the dialog and
 * the pointer. Start writes the controls back into g_BootSetting and saves them, so only Start
 * ends the dialog with 1. A given close-request callback is kept at file scope and polled by a
 * timer, which ends the dialog with 0.
 */
#include "game/boot_dialog.h"

#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/record.h"
#include "game/boot_setting.h"
#include "game/save_failure.h"
#include "platform/win/dialog.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"

namespace {

struct BootDialogArgs {
  HWND owner;
  const char* title;
  bool english;
  bool (*closeRequested)();
};

// Timer id for polling the close request; it only has to be distinct among this dialog's timers.
constexpr UINT_PTR kCloseTimer = 1;
// Set anew in each WM_INITDIALOG, because the timer handler receives nothing but the dialog and
// timer id.
bool (*g_closeRequested)() = nullptr;

struct EnglishText {
  int id;
  const char* text;
};
// Replaces only these controls' texts; the radio buttons keep the resource's texts.
const EnglishText kEnglish[] = {
    {kBootStart, "Start"},
    {kBootCancel, "Cancel"},
    {kBootGroup, "Drawing mode"},
    {kBootNote, "Configure the detail settings at \"System.ini\"."},
    {kBootNoAsk, "Do not ask this dialog again"},
};

void InitDialog(HWND dialog, const BootDialogArgs& args) {
  SetWindowTextA(dialog, args.title ? args.title : "");
  const int mode = BootDrawModeSetting(g_BootSetting);
  // Any other saved mode leaves both radio buttons clear; Start then keeps m_nFirst unchanged.
  if (mode == 1 || mode == 0) CheckRadioButton(dialog, kBootDirect3D, kBootDirectDraw, mode == 1 ? kBootDirect3D : kBootDirectDraw);
  CheckDlgButton(dialog, kBootNoAsk, BootNoAskSetting(g_BootSetting) != 0 ? BST_CHECKED : BST_UNCHECKED);
  if (args.english) {
    for (const EnglishText& t : kEnglish) {
      // A missing control is reported and stops the game, but the loop goes on with the rest.
      if (RequireDialogItem(dialog, t.id)) SetDlgItemTextA(dialog, t.id, t.text);
    }
  }
  // Placed against the game window's centre, with the pointer near Start.
  RECT owner{};
  // With no owner the rectangle stays zero, so the dialog lands at (133, 104) on the screen.
  if (args.owner) GetWindowRect(args.owner, &owner);
  // 320 - 187 = 133 and 240 - 136 = 104 from the owner's top-left corner.
  const int x = owner.left + 320 - 187;
  const int y = owner.top + 240 - 136;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The fractions are truncated, so the pointer goes to (x + 181, y + 198).
  SetCursorPos(static_cast<int>(x + 181.9), static_cast<int>(y + 198.9));
}

void Start(HWND dialog) {
  if (IsDlgButtonChecked(dialog, kBootDirect3D) == BST_CHECKED) {
    g_BootSetting.m_nFirst = 1;
  } else if (IsDlgButtonChecked(dialog, kBootDirectDraw) == BST_CHECKED) {
    g_BootSetting.m_nFirst = 0;
  }
  // The do-not-ask box is always written, whatever the radio state.
  g_BootSetting.m_nSecond = IsDlgButtonChecked(dialog, kBootNoAsk) == BST_CHECKED ? 1 : 0;
  // The game starts with the choice all the same; only remembering it failed.
  if (!g_BootSetting.Save(ProjectPaths[kPathBoot].c_str())) TellSaveFailure(ProjectPaths[kPathBoot].c_str());
  EndDialog(dialog, 1);
}

INT_PTR BootDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto& args = *reinterpret_cast<const BootDialogArgs*>(lParam);
      InitDialog(dialog, args);
      g_closeRequested = args.closeRequested;
      if (g_closeRequested) SetTimer(dialog, kCloseTimer, 100, nullptr);
      return TRUE;
    }
    case WM_TIMER:
      // The callback is asked only on this timer; its false answer keeps the dialog open.
      if (wParam == kCloseTimer && g_closeRequested && g_closeRequested()) {
        KillTimer(dialog, kCloseTimer);
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_COMMAND:
      // Escape (IDCANCEL) is not taken: the dialog stays.
      if (LOWORD(wParam) == kBootStart) {
        Start(dialog);
        return TRUE;
      }
      if (LOWORD(wParam) == kBootCancel) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return GameDialogCommonMessage(dialog, message);
  }
}

}  // namespace

HWND RequireDialogItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    ErrorBoxF("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(id));
    g_bErrorStop = true;
    // The stop is also asked of the main window, when one exists, so the game closes behind the
    // error box.
    if (HWND main = g_hWnd.load()) PostMessageA(main, WM_CLOSE, 0, 0);
  }
  return control;
}

INT_PTR GameDialogCommonMessage(HWND dialog, UINT message) {
  switch (message) {
    case WM_DESTROY:
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

int RunBootDialog(HWND owner, const char* title, bool english, bool (*closeRequested)()) {
  BootDialogArgs args{owner, title, english, closeRequested};
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kBootDialogId), owner, &BootDialogProc,
                                         reinterpret_cast<LPARAM>(&args));
  // DialogBoxParamA's failure value, like every result other than 1, becomes 0.
  return result == 1 ? 1 : 0;
}
