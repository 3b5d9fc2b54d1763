/*
 * Builds the property sheet from its page dialogs. Each page's dialog resource is copied, scaled
 * by the sheet rates and turned into a page handle, and the handles go together to a modeless
 * PropertySheetA call whose window every page then records. The copies and the handle array stay
 * with the object until FreeBuild runs, either from a rebuild or from the destructor, which also
 * removes the sheet from the window manager's list. The remaining methods steer the finished
 * window through its handle: page selection, redraw, style bits and destruction.
 */
#include "ui/sheet/prop_sheet.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/record.h"
#include "platform/win/dialog_template.h"
#include "ui/dialog/dialog.h"
#include "ui/window/wnd_manager.h"

cPropSheet::cPropSheet(int modeless, WND_BASE_CLASS* owner, cWndManager* manager)
    : m_bModeless(modeless), m_hParent(owner ? owner->m_hWnd : nullptr), m_lpOwner(owner),
      m_lpWndManager(manager) {}

cPropSheet::~cPropSheet() {
  FreeBuild();
  bool listed = false;
  if (m_lpWndManager) {
    // Looks the sheet up by m_lpListKey in the manager's list; without a manager it counts as
    // unlisted and only the error box follows.
    for (const auto& entry : m_lpWndManager->m_vecSheet) listed = listed || entry.sheet == m_lpListKey;
    if (listed) m_lpWndManager->RemoveSheet(m_lpListKey);
  }
  if (!listed) ErrorBoxF("ウインドウの破棄に失敗！");
}

void cPropSheet::FreeBuild() {
  // Only the array is freed; the page handles in it belong to the sheet window or were already
  // destroyed by the build.
  delete[] m_lpPageHandles;
  m_lpPageHandles = nullptr;
  // The vector keeps its size; only its slots are freed and nulled.
  for (void*& copy : m_vecTemplates) {
    std::free(copy);
    copy = nullptr;
  }
}

namespace {
// A copy of a dialog resource of the module (nullptr when it is missing or
// no memory is left); `bytes` receives its size.
void* CopyDialogResource(HINSTANCE instance, WORD id, DWORD* bytes) {
  // Each step runs only when the one before it succeeded; a missing resource gives 0 bytes and
  // nullptr.
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const void* resource = loaded ? LockResource(loaded) : nullptr;
  *bytes = found ? SizeofResource(instance, found) : 0;
  if (!resource || *bytes == 0) return nullptr;
  void* copy = std::malloc(*bytes);
  if (copy) std::memcpy(copy, resource, *bytes);
  return copy;
}
}  // namespace

void cPropSheet::BuildPropertySheet() {
  // The sheet is built modeless whatever the constructor was given, and every page takes the same
  // setting.
  m_bModeless = 1;
  for (DLG_CLASS* page : m_vecPages) {
    page->m_bModeless = m_bModeless;
    page->m_lpPropSheet = this;
    page->m_lpParentClass = m_lpOwner;
  }
  // Resources are looked up in the module that owns the parent window.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hParent, GWLP_HINSTANCE));
  const size_t count = m_vecPages.size();
  // Frees a previous build's array and copies before new ones are made.
  FreeBuild();
  // Value-initialized to null handles and at least one element long, so the cleanup below can test
  // every slot.
  m_lpPageHandles = new (std::nothrow) HPROPSHEETPAGE[count ? count : 1]();
  if (!m_lpPageHandles) {
    ReportOutOfMemory();
    return;
  }
  m_vecTemplates.assign(count, nullptr);
  // Every page is made, or none: a page left out would shift the tab
  // indices the sheet's users rely on.
  bool complete = true;
  for (size_t i = 0; i < count && complete; ++i) {
    DWORD bytes = 0;
    void* copy = CopyDialogResource(instance, m_vecPages[i]->m_wResID, &bytes);
    // Stored before the check so that FreeBuild frees every copy that was made.
    m_vecTemplates[i] = copy;
    if (!copy) {
      complete = false;
      break;
    }
    ScalePageTemplate(copy, bytes);
    PROPSHEETPAGEA description{};
    description.dwSize = sizeof description;
    description.dwFlags = PSP_DLGINDIRECT;
    description.hInstance = instance;
    description.pResource = static_cast<const DLGTEMPLATE*>(copy);
    description.pfnDlgProc = m_vecPages[i]->m_lpfnDlgProc;
    m_lpPageHandles[i] = CreatePropertySheetPageA(&description);
    complete = m_lpPageHandles[i] != nullptr;
  }
  if (complete && count > 0) {
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_USECALLBACK | PSH_MODELESS;
    header.hwndParent = m_hParent;
    header.hInstance = instance;
    header.nPages = static_cast<UINT>(count);
    header.nStartPage = 0;
    header.phpage = m_lpPageHandles;
    header.pfnCallback = &PropSheetCallback;
    // A sheet that cannot be made has freed the pages it was given.
    m_hSheetWnd = reinterpret_cast<HWND>(PropertySheetA(&header));
  } else {
    // After a failed page, or with no pages at all, the handles made so far are destroyed, because
    // no sheet has taken them over.
    for (size_t i = 0; i < count; ++i) {
      if (m_lpPageHandles[i]) DestroyPropertySheetPage(m_lpPageHandles[i]);
      m_lpPageHandles[i] = nullptr;
    }
  }
  // Also reached with no pages, in which case m_hSheetWnd stays as it was.
  if (!m_hSheetWnd) {
    ErrorBox("ウインドウの生成に失敗！");
    g_bErrorStop = true;
    // The parent's close request ends the window that asked for the sheet.
    PostMessageA(m_hParent, WM_CLOSE, 0, 0);
    return;
  }
  // The pages learn the sheet window only once it exists.
  for (DLG_CLASS* page : m_vecPages) page->m_hSheet = m_hSheetWnd;
}

int PropSheetCallback(HWND sheet, UINT message, LPARAM) {
  // Once the sheet is initialized, the context-help bit is cleared from its extended style.
  if (message == PSCB_INITIALIZED)
    SetWindowLongPtrA(sheet, GWL_EXSTYLE,
                      GetWindowLongPtrA(sheet, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
  return 0;
}

void cPropSheet::SetCurPage(int index) {
  SendMessageA(m_hSheetWnd, uimsg::kPsmSetCurSel, static_cast<WPARAM>(index), 0);
}

int cPropSheet::GetCurPage() const {
  // The current page is read from the sheet's tab control: its selected tab, or -1 when no tab is
  // selected.
  HWND tab = reinterpret_cast<HWND>(SendMessageA(m_hSheetWnd, uimsg::kPsmGetTabControl, 0, 0));
  return static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
}

void cPropSheet::RedrawCurPage() {
  // A bad index has closed the program already; nothing is drawn then.
  if (DLG_CLASS* page = m_vecPages.At(GetCurPage())) page->Redraw();
}

void cPropSheet::DestroySheetWindow() {
  // Nulling the handle makes a second call do nothing.
  if (m_bModeless != 1 || !m_hSheetWnd) return;
  DestroyWindow(m_hSheetWnd);
  m_hSheetWnd = nullptr;
}

void cPropSheet::AddStyle(DWORD bits) {
  SetWindowLongPtrA(m_hSheetWnd, GWL_STYLE, GetWindowLongPtrA(m_hSheetWnd, GWL_STYLE) | static_cast<LONG_PTR>(bits));
}

void cPropSheet::RemoveStyle(DWORD bits) {
  SetWindowLongPtrA(m_hSheetWnd, GWL_STYLE, GetWindowLongPtrA(m_hSheetWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(bits));
}

double g_dSheetRateX = 1.0;
double g_dSheetRateY = 1.0;

namespace {
// The product is truncated toward zero: 215 at rate 0.9 gives 193.5, stored as 193.
WORD Scaled(WORD size, double rate) { return static_cast<WORD>(static_cast<long long>(size * rate)); }
}  // namespace

void ScalePageTemplate(void* dialogTemplate, size_t bytes) {
  // A template shorter than the fixed header is left as it is.
  if (!dialogTemplate || bytes < sizeof(DLGTEMPLATE)) return;
  auto* base = static_cast<unsigned char*>(dialogTemplate);
  auto* header = static_cast<DLGTEMPLATE*>(dialogTemplate);
  if (g_dSheetRateX != 1.0) {
    header->cx = static_cast<short>(Scaled(static_cast<WORD>(header->cx), g_dSheetRateX));
    // The template's first words, for the error log.
    for (size_t i = 0; i < 20 && 2 * i + 2 <= bytes; ++i) {
      const unsigned char* from = base + 2 * i;
      const size_t room = bytes - 2 * i;
      // Each log entry shows the bytes from that offset up to a zero byte or the template's end,
      // followed by the word there read as signed and as unsigned.
      const std::string text(reinterpret_cast<const char*>(from), strnlen(reinterpret_cast<const char*>(from), room));
      WORD word;
      std::memcpy(&word, from, sizeof word);
      ErrorLogF("pNext_t[%d] = %s, (short)%d, (WORD)%u", static_cast<int>(i), text.c_str(),
                static_cast<short>(word), static_cast<unsigned>(word));
    }
  }
  // The height is scaled on its own and writes no log.
  if (g_dSheetRateY != 1.0) header->cy = static_cast<short>(Scaled(static_cast<WORD>(header->cy), g_dSheetRateY));
}
