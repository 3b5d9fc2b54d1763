// Property sheets (commctrl.h): a dialog with a tab control, one child
// dialog per page, and the OK, Cancel and Apply buttons.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"
#include "platform/win/dialog_units.h"
#include "platform/gdi/gdi.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

// The object an HPROPSHEETPAGE points to. CreatePropertySheetPageA hands it out as a raw handle.
// It is deleted either by DestroyPropertySheetPage or by the sheet's WM_NCDESTROY once a sheet has
// taken it.
struct PropSheetPage {
  // Only the caller's declared dwSize bytes are copied; the rest stays zero, and dwSize is then
  // rewritten to the full size.
  PROPSHEETPAGEA psp{};   // the caller's description, copied
  DialogTemplate dialog;  // the page's template, read when the page was made
  // Pages that were never shown keep a null window, and NotifyPage, Apply and Cancel skip them.
  HWND window = nullptr;  // made when first shown
  // Set by PSM_CHANGED and cleared by PSM_UNCHANGED or by a successful Apply; UpdateApply enables
  // the Apply button from these flags.
  bool changed = false;
};

namespace {

// Turned into pixels through the px/py lambdas of PropertySheetA, which use the sheet font.
constexpr int kButtonW = 50, kButtonH = 14, kMargin = 4, kGap = 4;  // dialog units

// Allocated by PropertySheetA and passed as the WM_INITDIALOG lParam, which SheetProc stores in
// DWLP_USER; it is deleted at WM_NCDESTROY.
struct Sheet {
  DWORD flags = 0;
  PFNPROPSHEETCALLBACK callback = nullptr;
  std::vector<HPROPSHEETPAGE> pages;
  HWND window = nullptr;
  HWND tab = nullptr;
  RECT display{};       // the pages' rectangle in the sheet's client area
  // Stays -1 until the first ShowPage succeeds.
  int current = -1;
  // Set by Close; it ends the modal loop and makes later OK, Cancel and Apply commands do nothing.
  bool closed = false;
  bool applied = false;  // some PSN_APPLY went through
};

// A page with no window answers 0, so LeaveCurrent treats it as agreeing and Apply treats it as
// accepting.
LRESULT NotifyPage(Sheet& s, HPROPSHEETPAGE page, UINT code, LPARAM lParam = 0) {
  if (!page || !page->window) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  // A dialog answers with what its procedure left in DWLP_MSGRESULT.
  return SendMessageA(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The template of a page as a child of the sheet.
std::vector<BYTE> ChildTemplate(const DialogTemplate& source) {
  // Works on a copy, so the page's stored template keeps its original styles.
  DialogTemplate t = source;
  // The popup and frame styles are removed so the page becomes a borderless child. DS_CONTROL and
  // WS_EX_CONTROLPARENT let tab navigation move from the sheet into the page's controls.
  t.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED |
               WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME | DS_CENTER | DS_CENTERMOUSE |
               DS_SYSMODAL | DS_ABSALIGN);
  t.style |= WS_CHILD | DS_CONTROL;
  t.exStyle = (t.exStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)) |
              WS_EX_CONTROLPARENT;
  t.x = 0;
  t.y = 0;
  // The menu is dropped, because the page is a child window.
  t.menu = DlgField{};
  return WriteDialogTemplate(t);
}

bool MakePage(Sheet& s, HPROPSHEETPAGE page) {
  // A page is made only once; later showings reuse its window.
  if (page->window) return true;
  // A PSPCB_CREATE answer of 0 refuses creation, so ShowPage fails for this page.
  if ((page->psp.dwFlags & PSP_USECALLBACK) && page->psp.pfnCallback &&
      page->psp.pfnCallback(nullptr, PSPCB_CREATE, &page->psp) == 0)
    return false;
  const std::vector<BYTE> bytes = ChildTemplate(page->dialog);
  // The lParam is this page's stored copy of the description, not the caller's structure.
  page->window = CreateDialogIndirectParamA(page->psp.hInstance,
                                            reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), s.window,
                                            page->psp.pfnDlgProc, reinterpret_cast<LPARAM>(&page->psp));
  if (!page->window) return false;
  // Every page is stretched to the display rectangle, which is sized for the largest page.
  SetWindowPos(page->window, HWND_TOP, s.display.left, s.display.top, s.display.right - s.display.left,
               s.display.bottom - s.display.top, SWP_NOACTIVATE);
  return true;
}

// Shows page `index` (the current one has agreed to be left).
bool ShowPage(Sheet& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.pages.size())) return false;
  HPROPSHEETPAGE page = s.pages[static_cast<size_t>(index)];
  if (!MakePage(s, page)) return false;
  // The old page is taken before current changes, so it can be hidden after the new one is shown.
  HPROPSHEETPAGE old = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)] : nullptr;
  s.current = index;
  // A value the program sets does not notify, so this sends no TCN_SELCHANGE back here.
  SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // PSN_SETACTIVE goes before the page becomes visible, and its answer is ignored.
  NotifyPage(s, page, PSN_SETACTIVE);
  ShowWindow(page->window, SW_SHOW);
  // Showing the page that is already current hides nothing.
  if (old && old != page && old->window) ShowWindow(old->window, SW_HIDE);
  return true;
}

// The current page agrees to be left (PSN_KILLACTIVE answered 0).
bool LeaveCurrent(Sheet& s) {
  if (s.current < 0) return true;
  // A non-zero DWLP_MSGRESULT answer keeps the user on the current page.
  return NotifyPage(s, s.pages[static_cast<size_t>(s.current)], PSN_KILLACTIVE) == 0;
}

bool SelectPage(Sheet& s, int index) {
  // Choosing the page already shown sends no notifications.
  if (index == s.current) return true;
  if (index < 0 || index >= static_cast<int>(s.pages.size())) return false;
  if (!LeaveCurrent(s)) return false;
  return ShowPage(s, index);
}

void UpdateApply(Sheet& s) {
  const bool any = std::any_of(s.pages.begin(), s.pages.end(), [](HPROPSHEETPAGE p) { return p->changed; });
  // There is no Apply button when PSH_NOAPPLYNOW was given; GetDlgItem then finds nothing.
  if (HWND apply = GetDlgItem(s.window, IDD_PROPSHEET_APPLYNOW)) EnableWindow(apply, any);
}

// OK (lParam 1) or Apply (0): the current page is left, then every page made
// applies its values.  False when a page refused.
bool Apply(Sheet& s, bool ok) {
  if (!LeaveCurrent(s)) return false;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    HPROPSHEETPAGE page = s.pages[i];
    if (!page->window) continue;
    const LRESULT r = NotifyPage(s, page, PSN_APPLY, ok ? 1 : 0);
    // A refusal stops the loop. Pages earlier in the order have already applied, and their changed
    // flags stay set.
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // PSNRET_INVALID brings the refusing page forward without a PSN_KILLACTIVE, since the
      // current page was already left. PSNRET_INVALID_NOCHANGEPAGE keeps the current page.
      if (r == PSNRET_INVALID && static_cast<int>(i) != s.current) ShowPage(s, static_cast<int>(i));
      return false;
    }
  }
  // Flags are cleared only once every made page has accepted.
  for (HPROPSHEETPAGE page : s.pages) page->changed = false;
  // This makes a modal PropertySheetA return 1, even if the user presses Cancel afterwards.
  s.applied = true;
  UpdateApply(s);
  return true;
}

// The window is not destroyed here; the modal loop or the program's loop does that.
void Close(Sheet& s) {
  s.closed = true;
  // A modal sheet's loop ends now.  A modeless one is destroyed by the
  // program's loop when it next looks (after a message): this message makes
  // it look at once, also when the close came from the desktop's close box,
  // which no other message of the program follows.
  PostMessageA(s.window, WM_NULL, 0, 0);
}

void Cancel(Sheet& s) {
  // Each made page hears PSN_RESET and its answer is ignored, so a cancel cannot be refused.
  for (HPROPSHEETPAGE page : s.pages)
    if (page->window) NotifyPage(s, page, PSN_RESET);
  Close(s);
}

// The chain starts at w itself, so the ancestor counts as inside.
bool IsInside(HWND ancestor, HWND w) {
  for (; w; w = GetParent(w))
    if (w == ancestor) return true;
  return false;
}

// The keys of a sheet: Ctrl+Tab and Ctrl+PageDown/PageUp change pages, Enter
// and Escape press OK and Cancel, the rest is the dialogs' own navigation.
BOOL SheetDialogMessage(Sheet& s, MSG* msg) {
  // Messages for windows outside the sheet, or arriving after the close, are left for the caller
  // to dispatch.
  if (!msg || s.closed || !IsInside(s.window, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The high bit of GetKeyState is set while the key is held down.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const int count = static_cast<int>(s.pages.size());
    if (ctrl && count > 0 && (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR)) {
      const int step = (msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && shift)) ? -1 : 1;
      // The step wraps around the pages. With 3 pages on page 0, Ctrl+PageUp gives (0-1+3)%3 = 2;
      // on page 2, Ctrl+Tab gives (2+1+3)%3 = 0. The key is consumed even when the page refuses to
      // be left.
      SelectPage(s, ((s.current < 0 ? 0 : s.current) + step + count) % count);
      return TRUE;
    }
    // The window that received the key says whether it wants Escape and Enter for itself.
    const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (msg->wParam == VK_ESCAPE && !(code & DLGC_WANTALLKEYS)) {
      SendMessageA(s.window, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    }
    // Enter on a focused button is left to the dialog navigation below, not turned into OK.
    if (msg->wParam == VK_RETURN && !(code & (DLGC_WANTALLKEYS | DLGC_BUTTON))) {
      SendMessageA(s.window, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
  }
  HPROPSHEETPAGE page = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)] : nullptr;
  // Keys inside the current page follow that page's own tab order; the rest follow the sheet's.
  if (page && page->window && IsInside(page->window, msg->hwnd)) return IsDialogMessageA(page->window, msg);
  return IsDialogMessageA(s.window, msg);
}

// The pointer is null before WM_INITDIALOG and after WM_NCDESTROY has cleared it.
Sheet* SheetOf(HWND w) { return reinterpret_cast<Sheet*>(GetWindowLongPtrA(w, DWLP_USER)); }

INT_PTR SheetProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  Sheet* s = SheetOf(w);
  if (message == WM_INITDIALOG) {
    // lp is the Sheet* from PropertySheetA. Focus is set later, by PropertySheetA.
    SetWindowLongPtrA(w, DWLP_USER, lp);
    return FALSE;
  }
  if (!s) return FALSE;
  // The dialog way to return a value to SendMessage: the value goes in DWLP_MSGRESULT and TRUE
  // marks the message as handled.
  auto answer = [&](LRESULT r) {
    SetWindowLongPtrA(w, DWLP_MSGRESULT, r);
    return TRUE;
  };
  switch (message) {
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      // Only the tab control's notifications are handled here.
      if (!n || n->hwndFrom != s->tab) return FALSE;
      // Answering TRUE stops the tab from moving when the current page refuses PSN_KILLACTIVE.
      if (n->code == TCN_SELCHANGING) return answer(LeaveCurrent(*s) ? FALSE : TRUE);
      if (n->code == TCN_SELCHANGE) {
        const int sel = static_cast<int>(SendMessageA(s->tab, TCM_GETCURSEL, 0, 0));
        // If the new page cannot be made, the tab is set back to the page still shown.
        if (!ShowPage(*s, sel)) SendMessageA(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
        return answer(0);
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          // OK closes the sheet only when every made page accepted; otherwise it stays open.
          if (!s->closed && Apply(*s, true)) Close(*s);
          return TRUE;
        case IDCANCEL:
          if (!s->closed) Cancel(*s);
          return TRUE;
        case IDD_PROPSHEET_APPLYNOW:
          if (!s->closed) Apply(*s, false);
          return TRUE;
        default:
          return FALSE;
      }
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wp);
      if (lp) {
        // A non-null lParam names the page by handle and overrides the index in wParam; an unknown
        // handle answers FALSE.
        auto it = std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lp));
        if (it == s->pages.end()) return answer(FALSE);
        index = static_cast<int>(it - s->pages.begin());
      }
      return answer(SelectPage(*s, index) ? TRUE : FALSE);
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      for (HPROPSHEETPAGE page : s->pages)
        if (page->window && page->window == reinterpret_cast<HWND>(wp)) page->changed = message == PSM_CHANGED;
      UpdateApply(*s);
      return answer(0);
    case PSM_APPLY:
      return answer(Apply(*s, false) ? TRUE : FALSE);
    case PSM_PRESSBUTTON: {
      // Buttons are pressed through WM_COMMAND, so they take the same path as clicks; unknown
      // codes do nothing.
      const int id = wp == PSBTN_OK ? IDOK : wp == PSBTN_CANCEL ? IDCANCEL : wp == PSBTN_APPLYNOW ? IDD_PROPSHEET_APPLYNOW : 0;
      if (id) SendMessageA(w, WM_COMMAND, static_cast<WPARAM>(id), 0);
      return answer(0);
    }
    case PSM_GETTABCONTROL:
      return answer(reinterpret_cast<LRESULT>(s->tab));
    case PSM_GETCURRENTPAGEHWND: {
      if (s->closed || s->current < 0) return answer(0);
      return answer(reinterpret_cast<LRESULT>(s->pages[static_cast<size_t>(s->current)]->window));
    }
    case PSM_ISDIALOGMESSAGE:
      // The modal loop of PropertySheetA sends every message through this.
      return answer(SheetDialogMessage(*s, reinterpret_cast<MSG*>(lp)));
    case WM_NCDESTROY: {
      // DWLP_USER is cleared first, so any message during teardown finds no sheet.
      SetWindowLongPtrA(w, DWLP_USER, 0);
      // The pages' windows, children of the sheet, are gone by WM_NCDESTROY, so each page gets
      // only PSPCB_RELEASE and is deleted.
      for (HPROPSHEETPAGE page : s->pages) {
        if ((page->psp.dwFlags & PSP_USECALLBACK) && page->psp.pfnCallback)
          page->psp.pfnCallback(nullptr, PSPCB_RELEASE, &page->psp);
        delete page;
      }
      delete s;
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// The text of the tab of a page.
std::string TabText(const PropSheetPage& page) {
  if ((page.psp.dwFlags & PSP_USETITLE) && page.psp.pszTitle) {
    // A resource id is loaded as a string; a longer string is cut to the 256-byte buffer.
    if (IS_INTRESOURCE(page.psp.pszTitle)) {
      char text[256] = {};
      LoadStringA(page.psp.hInstance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(page.psp.pszTitle)), text,
                  sizeof text);
      return text;
    }
    return page.psp.pszTitle;
  }
  // Without PSP_USETITLE, the tab shows the page template's own caption.
  return page.dialog.title.Sjis();
}

// A page's template size in pixels, with its own font.
SIZE PagePixels(const DialogTemplate& t) {
  // System dialog units are used unless the template names a font that can be created.
  DialogBaseUnits units = GetSystemDialogBaseUnits();
  if (t.HasFont()) {
    HFONT font = CreateDialogFont(t.pointSize, Utf16ToSjis(t.faceName).c_str(), t.weight, t.italic != 0, t.charset);
    if (font) {
      units = GetFontDialogBaseUnits(font);
      DeleteObject(font);
    }
  }
  const RECT r = DialogRectToPixels(units, RECT{0, 0, static_cast<unsigned short>(t.cx), static_cast<unsigned short>(t.cy)});
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void DestroyPages(const std::vector<HPROPSHEETPAGE>& pages) {
  for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
}

// The failure value of PropertySheetA: a null handle for modeless sheets, -1 for modal ones.
INT_PTR Fail(bool modeless) { return modeless ? 0 : -1; }

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA psp) {
  // The description must reach at least pfnCallback; smaller forms are rejected.
  if (!psp || psp->dwSize < offsetof(PROPSHEETPAGEA, pfnCallback)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto page = std::make_unique<PropSheetPage>();
  std::memcpy(&page->psp, psp, std::min<size_t>(psp->dwSize, sizeof(PROPSHEETPAGEA)));
  page->psp.dwSize = sizeof(PROPSHEETPAGEA);
  bool read = false;
  if (psp->dwFlags & PSP_DLGINDIRECT) {
    // A template in memory: read as far as its own structure goes.
    read = psp->pResource &&
           ParseDialogTemplate(reinterpret_cast<const BYTE*>(psp->pResource), std::size_t{1} << 20, page->dialog);
  } else {
    read = LoadDialogTemplate(psp->hInstance, psp->pszTemplate, page->dialog);
  }
  // On failure, the unique_ptr frees the page and no PSPCB callback is made.
  if (!read) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return page.release();
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!page) return FALSE;
  if (page->window) DestroyWindow(page->window);
  if ((page->psp.dwFlags & PSP_USECALLBACK) && page->psp.pfnCallback)
    page->psp.pfnCallback(nullptr, PSPCB_RELEASE, &page->psp);
  delete page;
  return TRUE;
}

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header) {
  if (!header || header->dwSize < offsetof(PROPSHEETHEADERA, pfnCallback)) return -1;
  InitCommonControls();
  const bool modeless = (header->dwFlags & PSH_MODELESS) != 0;
  // The pages: handles given, or made here from descriptions.
  std::vector<HPROPSHEETPAGE> pages;
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE p = nullptr;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      // The array is stepped by the first entry's dwSize. With a dwSize of 52, entry 2 starts 104
      // bytes in.
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(reinterpret_cast<const BYTE*>(header->ppsp) +
                                                                 static_cast<size_t>(i) * header->ppsp->dwSize);
      p = CreatePropertySheetPageA(psp);
    } else {
      p = header->phpage ? header->phpage[i] : nullptr;
    }
    // Pages that fail to be made or are null are skipped, so the sheet shows fewer tabs.
    if (p) pages.push_back(p);
  }
  if (pages.empty()) {
    if (header->dwFlags & PSH_PROPSHEETPAGE) DestroyPages(pages);
    return Fail(modeless);
  }

  // The sheet's own template: the first page's font, the caption, no items.
  const DialogTemplate& first = pages.front()->dialog;
  DialogTemplate t;
  // The sheet takes the first page's font, so the dialog units below come from that font.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_3DLOOK |
            (first.HasFont() ? DS_SETFONT : 0);
  t.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  t.pointSize = first.pointSize;
  t.faceName = first.faceName;
  // A caption given as a resource id gives an empty caption.
  std::string caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : "";
  if ((header->dwFlags & PSH_PROPTITLE) && !caption.empty()) caption += "のプロパティ";
  t.title.text = SjisToUtf16(caption);
  std::vector<BYTE> bytes = WriteDialogTemplate(t);
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(bytes.data()));

  auto* s = new Sheet;
  s->flags = header->dwFlags;
  s->callback = (header->dwFlags & PSH_USECALLBACK) ? header->pfnCallback : nullptr;
  s->pages = pages;
  HWND w = CreateDialogIndirectParamA(header->hInstance, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                      header->hwndParent, &SheetProc, reinterpret_cast<LPARAM>(s));
  // No window exists to free them, so the sheet state and the pages are freed here.
  if (!w) {
    delete s;
    DestroyPages(pages);
    return Fail(modeless);
  }
  // During creation SheetProc saw this Sheet with a null window.
  s->window = w;
  // From here the sheet's window owns the pages and the state.

  // Layout in the sheet font's dialog units: the tab control around the
  // largest page, the buttons in a row below it at the right.
  SIZE page{0, 0};
  // Width and height are maximised separately, over all pages.
  for (HPROPSHEETPAGE p : pages) {
    const SIZE size = PagePixels(p->dialog);
    page.cx = std::max(page.cx, size.cx);
    page.cy = std::max(page.cy, size.cy);
  }
  RECT unit{0, 0, 4, 8};
  // This maps 4 by 8 dialog units to pixels. If unit.right becomes 6, then px(50) = 50*6/4 = 75
  // pixels.
  MapDialogRect(w, &unit);
  auto px = [&](int du) { return du * unit.right / 4; };
  auto py = [&](int du) { return du * unit.bottom / 8; };
  HFONT font = GetDialogFont(w);
  s->tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 10,
                           10, w, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDD_PROPSHEET_TABCONTROL)),
                           header->hInstance, nullptr);
  if (font) SendMessageA(s->tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Tabs are inserted in page order, so a tab's index is the page's index in pages.
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string text = TabText(*pages[i]);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(s->tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  RECT tabRect{0, 0, page.cx, page.cy};
  // This grows the page size into the tab control's size; left and top become negative offsets
  // from the display area.
  SendMessageA(s->tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
  const int tabW = tabRect.right - tabRect.left, tabH = tabRect.bottom - tabRect.top;
  const int mx = px(kMargin), my = py(kMargin);
  SetWindowPos(s->tab, nullptr, mx, my, tabW, tabH, SWP_NOZORDER | SWP_NOACTIVATE);
  // Example: if ADJUSTRECT gives left -2 and top -20, the pages sit at mx+2, my+20 inside the tab.
  s->display = RECT{mx - tabRect.left, my - tabRect.top, mx - tabRect.left + page.cx, my - tabRect.top + page.cy};

  struct Button {
    int id;
    const char* text;
    DWORD style;
  };
  std::vector<Button> buttons = {{IDOK, "OK", BS_DEFPUSHBUTTON}, {IDCANCEL, "キャンセル", BS_PUSHBUTTON}};
  if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({IDD_PROPSHEET_APPLYNOW, "適用(&A)", BS_PUSHBUTTON});
  const int bw = px(kButtonW), bh = py(kButtonH), gap = px(kGap);
  // With three buttons of 75 pixels and a 6-pixel gap, the row is 3*75 + 2*6 = 237 pixels wide.
  const int rowW = static_cast<int>(buttons.size()) * bw + (static_cast<int>(buttons.size()) - 1) * gap;
  const int clientW = std::max(tabW, rowW) + 2 * mx;
  const int rowY = my + tabH + py(kGap);
  const int clientH = rowY + bh + my;
  // The row is aligned to the right margin.
  int x = clientW - mx - rowW;
  for (const Button& b : buttons) {
    HWND bwnd = CreateWindowExA(0, "Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, x, rowY, bw, bh, w,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), header->hInstance, nullptr);
    if (font && bwnd) SendMessageA(bwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    x += bw + gap;
  }
  // Apply stays disabled until some page sends PSM_CHANGED.
  if (HWND apply = GetDlgItem(w, IDD_PROPSHEET_APPLYNOW)) EnableWindow(apply, FALSE);

  // The window around the client size, centred over the parent (or the
  // work area).
  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(w, GWL_EXSTYLE)));
  const int ww = frame.right - frame.left, wh = frame.bottom - frame.top;
  const POINT at = wingeometry::CentredOver(header->hwndParent, ww, wh);
  SetWindowPos(w, nullptr, at.x, at.y, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);

  // The sheet is made: the program hears of it before the first page is
  // made and activated.
  if (s->callback) s->callback(w, PSCB_INITIALIZED, 0);
  // The start page is clamped: nStartPage 7 with 3 pages gives 2.
  const int start = std::clamp<int>(static_cast<int>(header->nStartPage), 0, static_cast<int>(pages.size()) - 1);
  if (!ShowPage(*s, start) && !ShowPage(*s, 0)) {
    // Destroying the window frees the sheet and the pages through WM_NCDESTROY.
    DestroyWindow(w);
    return Fail(modeless);
  }
  ShowWindow(w, SW_SHOW);
  // Focus goes to the page's first tab stop, or to the tab control when the page has none.
  if (HPROPSHEETPAGE cur = s->pages[static_cast<size_t>(s->current)]; cur->window) {
    HWND focus = GetNextDlgTabItem(cur->window, nullptr, FALSE);
    SetFocus(focus ? focus : s->tab);
  }
  if (modeless) return reinterpret_cast<INT_PTR>(w);

  // Modal: the owner waits; the sheet's keys go through PSM_ISDIALOGMESSAGE.
  HWND owner = header->hwndParent;
  while (owner && (GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  // The owner is re-enabled afterwards only if it was disabled here.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg{};
  // The sheet is read again on each pass; the loop ends on a close or if the window is destroyed.
  while (IsWindow(w) && !SheetOf(w)->closed) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    // Messages the sheet's key handling does not take, including those for other windows, are
    // dispatched normally.
    if (!SendMessageA(w, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // 1 when some Apply or OK went through during the sheet's life, otherwise 0.
  const INT_PTR result = IsWindow(w) && SheetOf(w)->applied ? 1 : 0;
  if (disableOwner) EnableWindow(owner, TRUE);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // The destruction frees the sheet and the pages through WM_NCDESTROY.
  if (IsWindow(w)) DestroyWindow(w);
  // WM_QUIT was taken off the queue, so it is posted again for the program's own loop.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return result;
}
