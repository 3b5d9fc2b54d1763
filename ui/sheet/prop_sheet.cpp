#include "ui/sheet/prop_sheet.h"

#include <cstring>
#include <string>

#include "data/log.h"
#include "data/msgbox.h"
#include "platform/win/dialog_template.h"
#include "ui/dialog/dialog.h"
#include "ui/window/wnd_manager.h"

cPropSheet::cPropSheet(int modeless, WND_BASE_CLASS* owner, cWndManager* manager)
    : m_bModeless(modeless), m_hParent(owner ? owner->m_hWnd : nullptr), m_lpOwner(owner),
      m_lpWndManager(manager) {}

cPropSheet::~cPropSheet() {
  bool listed = false;
  if (m_lpWndManager) {
    for (const auto& entry : m_lpWndManager->m_vecSheet) listed = listed || entry.sheet == m_lpListKey;
    if (listed) m_lpWndManager->RemoveSheet(m_lpListKey);
  }
  if (!listed) ErrorBoxF("ウインドウの破棄に失敗！");
}

void cPropSheet::SetCurPage(int index) {
  SendMessageA(m_hSheetWnd, uimsg::kPsmSetCurSel, static_cast<WPARAM>(index), 0);
}

int cPropSheet::GetCurPage() const {
  HWND tab = reinterpret_cast<HWND>(SendMessageA(m_hSheetWnd, uimsg::kPsmGetTabControl, 0, 0));
  return static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
}

void cPropSheet::RedrawCurPage() {
  // A bad index has closed the program already; nothing is drawn then.
  if (DLG_CLASS* page = m_vecPages.At(GetCurPage())) page->Redraw();
}

void cPropSheet::DestroySheetWindow() {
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
WORD Scaled(WORD size, double rate) { return static_cast<WORD>(static_cast<long long>(size * rate)); }
}  // namespace

void ScalePageTemplate(void* dialogTemplate, size_t bytes) {
  if (!dialogTemplate || bytes < sizeof(DLGTEMPLATE)) return;
  auto* base = static_cast<unsigned char*>(dialogTemplate);
  auto* header = static_cast<DLGTEMPLATE*>(dialogTemplate);
  if (g_dSheetRateX != 1.0) {
    header->cx = static_cast<short>(Scaled(static_cast<WORD>(header->cx), g_dSheetRateX));
    // The template's first words, for the error log.
    for (size_t i = 0; i < 20 && 2 * i + 2 <= bytes; ++i) {
      const unsigned char* from = base + 2 * i;
      const size_t room = bytes - 2 * i;
      const std::string text(reinterpret_cast<const char*>(from), strnlen(reinterpret_cast<const char*>(from), room));
      WORD word;
      std::memcpy(&word, from, sizeof word);
      ErrorLogF("pNext_t[%d] = %s, (short)%d, (WORD)%u", static_cast<int>(i), text.c_str(),
                static_cast<short>(word), static_cast<unsigned>(word));
    }
  }
  if (g_dSheetRateY != 1.0) header->cy = static_cast<short>(Scaled(static_cast<WORD>(header->cy), g_dSheetRateY));
}
