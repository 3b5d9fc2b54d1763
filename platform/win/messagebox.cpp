/*
 * Builds and runs the platform's own message box as a modal dialog, and routes MessageBoxA and
 * MessageBeep to the desktop services. MessageBoxDialog picks the button ids from the type, writes
 * an in-memory dialog template with the icon, text and buttons, and runs it with BoxProc. The
 * BoxSetup on its stack travels as the dialog's init parameter and stays in DWLP_USER while the
 * dialog lives. WM_INITDIALOG measures the text and places the controls in pixels, and WM_COMMAND
 * ends the dialog with the pressed button's id.
 */
#include "platform/win/messagebox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/win/controls/controls.h"
#include "platform/win/desktop_services.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource_icon.h"

// Only the low four type bits choose the buttons; MB_OK and the unlisted values 7 to 15 fall to a
// lone OK.
int MessageBoxButtons(UINT type, int* ids) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      ids[0] = IDOK, ids[1] = IDCANCEL;
      return 2;
    case MB_ABORTRETRYIGNORE:
      ids[0] = IDABORT, ids[1] = IDRETRY, ids[2] = IDIGNORE;
      return 3;
    case MB_YESNOCANCEL:
      ids[0] = IDYES, ids[1] = IDNO, ids[2] = IDCANCEL;
      return 3;
    case MB_YESNO:
      ids[0] = IDYES, ids[1] = IDNO;
      return 2;
    case MB_RETRYCANCEL:
      ids[0] = IDRETRY, ids[1] = IDCANCEL;
      return 2;
    case MB_CANCELTRYCONTINUE:
      ids[0] = IDCANCEL, ids[1] = IDTRYAGAIN, ids[2] = IDCONTINUE;
      return 3;
    default:
      ids[0] = IDOK;
      return 1;
  }
}

// Any id not listed, IDOK included, reads "OK"; only Cancel and OK carry no "&" mnemonic.
const char* MessageBoxButtonText(int id) {
  switch (id) {
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "再試行(&R)";
    case IDIGNORE: return "無視(&I)";
    case IDYES: return "はい(&Y)";
    case IDNO: return "いいえ(&N)";
    case IDTRYAGAIN: return "再実行(&T)";
    case IDCONTINUE: return "続行(&C)";
    default: return "OK";
  }
}

namespace {

// What the box's dialog procedure needs.
struct BoxSetup {
  HWND owner;  // the box is centred over its top-level window
  const char* text;
  UINT type;
  // The first `count` entries are the button ids in their order on the box.
  int ids[3];
  int count;
};

// Only the four listed icon values give a stock icon; other icon bits, or none, give no icon and
// no icon control.
LPCSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// The template: the font, the caption, then the icon, the text and the
// buttons, placed by WM_INITDIALOG once the text is measured.
std::vector<BYTE> BoxTemplate(const char* caption, const BoxSetup& box) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  // MB_TOPMOST or MB_SYSTEMMODAL makes the box topmost.
  t.exStyle = WS_EX_DLGMODALFRAME | ((box.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  t.title.text = SjisToUtf16(caption);
  t.pointSize = 9;
  t.faceName = SjisToUtf16("ＭＳ Ｐゴシック");
  auto add = [&](WORD classOrdinal, int id, const char* text, DWORD style) {
    DialogItemTemplate item;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.id = static_cast<DWORD>(id);
    item.windowClass.isOrdinal = true;
    item.windowClass.ordinal = classOrdinal;
    item.title.text = SjisToUtf16(text);
    t.items.push_back(std::move(item));
  };
  // 0x80 and 0x82 are the predefined button and static class ordinals of dialog templates.
  constexpr WORD kButton = 0x80, kStatic = 0x82;
  // The icon control exists only when the type names an icon, which is how LayOut and
  // WM_INITDIALOG tell whether there is one.
  if (IconOf(box.type) != nullptr) add(kStatic, kMessageBoxIconId, "", SS_ICON);
  // SS_NOPREFIX shows an "&" in the message as it stands.
  add(kStatic, kMessageBoxTextId, box.text, SS_LEFT | SS_NOPREFIX | WS_GROUP);
  // MB_DEFBUTTONn sits in bits 8 to 11: MB_DEFBUTTON2 (0x100) gives index 1; an index past the
  // buttons, e.g. MB_DEFBUTTON3 on a two-button box, falls back to the first.
  int defaultIndex = static_cast<int>((box.type & MB_DEFMASK) >> 8);
  if (defaultIndex >= box.count) defaultIndex = 0;
  // Each button is a tab stop; the first one starts the group, and only the default one is
  // BS_DEFPUSHBUTTON.
  for (int i = 0; i < box.count; ++i)
    add(kButton, box.ids[i], MessageBoxButtonText(box.ids[i]),
        WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
  return WriteDialogTemplate(t);
}

// Places the items in pixels: the icon at the top left, the text beside it
// (centred on the icon when shorter), the buttons in a centred row below;
// the box goes over its owner, or in the middle of the screen without one.
void LayOut(HWND dialog, const BoxSetup& box) {
  // MapDialogRect turns dialog units into pixels of the box's font: a 7-unit margin and 50 by 14
  // buttons.
  RECT unit{7, 7, 50, 14};  // margin, margin, button width, button height
  MapDialogRect(dialog, &unit);
  // The 4-unit gap between buttons, mapped the same way.
  RECT gapRect{4, 0, 0, 0};
  MapDialogRect(dialog, &gapRect);
  const int margin = unit.left, buttonW = unit.right, buttonH = unit.bottom, gap = gapRect.left;
  const int screenW = GetSystemMetrics(SM_CXSCREEN);

  HWND icon = GetDlgItem(dialog, kMessageBoxIconId);
  HWND label = GetDlgItem(dialog, kMessageBoxTextId);
  constexpr int kIconSize = 32;
  const int iconW = icon ? kIconSize : 0;
  const int textLeft = margin + (icon ? iconW + margin : 0);

  // The text wraps at most at five eighths of the screen.
  RECT text{0, 0, std::max(screenW * 5 / 8 - textLeft - margin, buttonW), 0};
  HDC dc = GetDC(dialog);
  HGDIOBJ oldFont = SelectObject(dc, GetDialogFont(dialog));
  // DT_CALCRECT draws nothing; it sets the rectangle to the wrapped text's extent, which textW and
  // textH read.
  DrawTextA(dc, box.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  char caption[512];
  GetWindowTextA(dialog, caption, sizeof caption);
  SIZE captionSize{};
  GetTextExtentPoint32A(dc, caption, static_cast<int>(std::string(caption).size()), &captionSize);
  SelectObject(dc, oldFont);
  ReleaseDC(dialog, dc);
  const int textW = text.right - text.left, textH = text.bottom - text.top;

  // Text shorter than the icon moves down to centre on it: 16-pixel text beside the 32-pixel icon
  // starts at margin + 8.
  const int top = margin + (icon ? std::max(0, (kIconSize - textH) / 2) : 0);
  const int contentBottom = std::max(icon ? margin + kIconSize : 0, top + textH);
  const int rowW = box.count * buttonW + (box.count - 1) * gap;
  // Room for the caption and the frame's close button too.
  const int clientW =
      std::max({textLeft + textW + margin, rowW + 2 * margin, static_cast<int>(captionSize.cx) + 4 * margin});
  // The buttons start one and a half margins below the lower of the icon and the text.
  const int buttonsTop = contentBottom + margin + margin / 2;
  const int clientH = buttonsTop + buttonH + margin;

  if (icon) SetWindowPos(icon, nullptr, margin, margin, kIconSize, kIconSize, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(label, nullptr, textLeft, top, textW + 1, textH, SWP_NOZORDER | SWP_NOACTIVATE);
  // The row starts where it is centred: clientW 300 and rowW 200 give x = 50.
  int x = (clientW - rowW) / 2;
  for (int i = 0; i < box.count; ++i, x += buttonW + gap)
    SetWindowPos(GetDlgItem(dialog, box.ids[i]), nullptr, x, buttonsTop, buttonW, buttonH,
                 SWP_NOZORDER | SWP_NOACTIVATE);

  RECT frame{0, 0, clientW, clientH};
  // Grows the client size to the window size, adding the caption and frame (no menu).
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const POINT at = wingeometry::CentredOver(box.owner, w, h);
  SetWindowPos(dialog, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const BoxSetup& box = *reinterpret_cast<const BoxSetup*>(lParam);
      // WM_COMMAND finds the setup here; it lives on MessageBoxDialog's stack, which lasts while
      // the dialog runs.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      if (HWND icon = GetDlgItem(dialog, kMessageBoxIconId))
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IconOf(box.type))), 0);
      LayOut(dialog, box);
      int defaultIndex = static_cast<int>((box.type & MB_DEFMASK) >> 8);
      if (defaultIndex >= box.count) defaultIndex = 0;
      SetFocus(GetDlgItem(dialog, box.ids[defaultIndex]));
      // FALSE keeps the focus just given to the default button.
      return FALSE;
    }
    case WM_COMMAND: {
      const auto* box = reinterpret_cast<const BoxSetup*>(GetWindowLongPtrA(dialog, DWLP_USER));
      // A command that comes before WM_INITDIALOG has stored the setup finds none and is ignored.
      if (box == nullptr) return FALSE;
      const int id = LOWORD(wParam);
      for (int i = 0; i < box->count; ++i)
        if (box->ids[i] == id) {
          EndDialog(dialog, id);
          return TRUE;
        }
      // Escape or the close box: a lone OK button answers it; boxes
      // without Cancel wait for a button.
      if (id == IDCANCEL && box->count == 1) EndDialog(dialog, box->ids[0]);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBoxDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // A null text shows as an empty message; ids start zeroed and MessageBoxButtons fills them.
  BoxSetup box{owner, text ? text : "", type, {}, 0};
  box.count = MessageBoxButtons(type, box.ids);
  const std::vector<BYTE> bytes = BoxTemplate(caption ? caption : "エラー", box);
  const INT_PTR result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner,
                                                 BoxProc, reinterpret_cast<LPARAM>(&box));
  // Only button ids are positive; a failure or quit result comes back as 0.
  return result > 0 ? static_cast<int>(result) : 0;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  DesktopServices* desktop = GetDesktopServices();
  if (!desktop) return 0;  // no desktop to show a box on
  return desktop->ShowMessageBox(owner, text ? text : "", caption ? caption : "エラー", type);
}

BOOL MessageBeep(UINT type) {
  // Always TRUE, even when there is no desktop to beep.
  if (DesktopServices* desktop = GetDesktopServices()) desktop->Beep(type);
  return TRUE;
}
