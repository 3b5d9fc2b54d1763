/*
 * Works out the sheet rates that scale every other sheet's pages, and keeps them between runs.
 * CalibrateSheetRates first tries LoadSheetRates, which accepts the stored rates only when they
 * were measured under the current file version, OS version and icon-title font from
 * ReadSheetSystemFacts. When they are not current, a one-page calibration sheet is built, and
 * Measure divides the reference size by the sheet's measured client size. The sheet is then
 * closed, and SaveSheetRates stores the rates with the same facts. The page's dialog procedure
 * reaches its object through one file-scope pointer, so only the most recently constructed page
 * gets messages.
 */
#include "ui/sheet/sheet_size.h"

#include <cstring>
#include <new>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "media/sysreport.h"
#include "platform/gdi/logfont.h"

namespace {
// Set by each page's constructor; before any page exists the procedure returns 0 for every
// message.
cSheetSizePage* g_lpSheetSizePageInstance = nullptr;
INT_PTR SheetSizePageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpSheetSizePageInstance ? g_lpSheetSizePageInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}
constexpr UINT kPsnSetActive = static_cast<UINT>(-200);
}  // namespace

// ---- page ----

cSheetSizePage::cSheetSizePage(WND_BASE_CLASS* owner, cWndManager* manager) : DLG_CLASS(285, owner, 2, manager) {
  g_lpSheetSizePageInstance = this;
  // Installed before the page dialog is created, so that its first messages already reach WndProc.
  m_lpfnDlgProc = &SheetSizePageProc;
  // The view starts at 0 x 0 and may range from 100 x 100 to 640 x 480, with no style, menu,
  // toolbar, status bar or scroll bars.
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
}

void cSheetSizePage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  DataToControls();
  // Set only after DataToControls, so that WndProc's Redraw does not run while the page is being
  // filled.
  m_bInit = 1;
}

LRESULT cSheetSizePage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message first goes through the base handling (mouse state, deferred layout, command
  // dispatch); the cases below override only its result.
  int result = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // On the set-active notification the controls are refreshed each time the page is shown.
      if (header && header->code == kPsnSetActive) RefreshControls();
      result = 1;
      break;
    }
    case WM_CLOSE:
      Close(0);
      result = 1;
      break;
    case WM_DESTROY:
    case WM_INITDIALOG:
      result = 1;
      break;
    default:
      break;
  }
  if (result && m_bInit) Redraw();
  return result;
}

void cSheetSizePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // Tells the parent sheet window that the page changed, after each accepted command.
  SendMessageA(GetParent(m_hWnd), uimsg::kPsmChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// ---- sheet ----

cSheetSizeSheet::cSheetSizeSheet(int modeless, WND_BASE_CLASS* owner, cWndManager* manager, cSheetSizeSheet** slot)
    : cPropSheet(modeless, owner, manager) {
  m_lpListKey = this;
  if (manager) manager->AddSheet(this, slot);
}

cSheetSizeSheet::~cSheetSizeSheet() { SafeDelete(m_lpPage); }

void cSheetSizeSheet::Measure() {
  m_lpPage = new (std::nothrow) cSheetSizePage(m_lpOwner, m_lpWndManager);
  if (!m_lpPage) {
    ReportOutOfMemory();
    return;
  }
  // The page has to be in m_vecPages before BuildPropertySheet, which builds the sheet from that
  // list.
  m_vecPages.push_back(m_lpPage);
  BuildPropertySheet();
  RECT client{0, 0, 0, 0};
  if (m_hSheetWnd) GetClientRect(m_hSheetWnd, &client);
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  // Reset first, so that a missing window or an empty client area leaves 1.0 and not the rates of
  // an earlier run.
  g_dSheetRateX = g_dSheetRateY = 1.0;
  // For example, a client area of 786 x 470 gives 393 / 786 = 0.5 and 235 / 470 = 0.5.
  if (width > 0) g_dSheetRateX = kSheetReferenceWidth / width;
  if (height > 0) g_dSheetRateY = kSheetReferenceHeight / height;
}

int CalibrateSheetRates(WND_BASE_CLASS* mainWindow, cWndManager* manager, cSheetSizeSheet** slot) {
  const int kept = LoadSheetRates();
  if (!kept) {
    // Any sheet still in the slot is deleted before the new calibration sheet replaces it.
    SafeDelete(*slot);
    *slot = new (std::nothrow) cSheetSizeSheet(1, mainWindow, manager, slot);
    if (!*slot) {
      ReportOutOfMemory();
    } else {
      (*slot)->Measure();
      // The window manager destroys and deletes the closed sheet later.
      if ((*slot)->m_hSheetWnd) SendMessageA((*slot)->m_hSheetWnd, WM_CLOSE, 0, 0);
    }
    // Saved with this system's facts, so that the next start's LoadSheetRates finds them current
    // and skips the measurement.
    SaveSheetRates();
  }
  ReportLogF("Sheet Rate = (%lf,%lf)", g_dSheetRateX, g_dSheetRateY);
  return kept;
}

// ---- stored rates ----

SheetSystemFacts ReadSheetSystemFacts() {
  SheetSystemFacts facts;
  int major = 0, minor = 0;
  GetOsVersion(nullptr, &major, &minor);
  facts.osMajor = static_cast<DWORD>(major);
  facts.osMinor = static_cast<DWORD>(minor);
  LOGFONTA font{};
  // When the font cannot be read, the face stays empty and both sizes stay 0.
  if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) {
    std::memcpy(facts.face, font.lfFaceName, sizeof facts.face);
    // The copy is cut to the buffer and always ends with a terminator.
    facts.face[sizeof facts.face - 1] = '\0';
    facts.fontWidth = static_cast<DWORD>(font.lfWidth);
    facts.fontHeight = static_cast<DWORD>(font.lfHeight);
  }
  return facts;
}

int LoadSheetRates() {
  if (!g_SheetSize.Load(ProjectPaths[kPathSheetSize].c_str())) return 0;
  const SheetSystemFacts facts = ReadSheetSystemFacts();
  // Any difference in file version, OS version, font face or font size makes the stored rates
  // stale.
  if (!g_SheetSize.IsCurrentFor(g_nFileVersion, facts.osMajor, facts.osMinor, facts.face, facts.fontWidth,
                                facts.fontHeight))
    return 0;
  g_dSheetRateX = g_SheetSize.m_dRateX;
  g_dSheetRateY = g_SheetSize.m_dRateY;
  ReportLogF("Sheet Rate : OK");
  return 1;
}

void SaveSheetRates() {
  const SheetSystemFacts facts = ReadSheetSystemFacts();
  g_SheetSize.m_dRateX = g_dSheetRateX;
  g_SheetSize.m_dRateY = g_dSheetRateY;
  g_SheetSize.m_nOsMajor = facts.osMajor;
  g_SheetSize.m_nOsMinor = facts.osMinor;
  g_SheetSize.m_strFontFace = facts.face;
  g_SheetSize.m_nFontWidth = facts.fontWidth;
  g_SheetSize.m_nFontHeight = facts.fontHeight;
  // A failed save is not reported: the next start measures again.
  g_SheetSize.Save(ProjectPaths[kPathSheetSize].c_str());
}
