#include "editor/system/system_window.h"

#include <array>
#include <new>
#include <utility>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/system.h"
#include "editor/main_window.h"
#include "editor/system/system_pages.h"
#include "media/bgm.h"
#include "platform/win/commctrl/propsheet.h"

const WORD kSystemPageDialogs[kSystemPageCount] = {248, 277, 249, 250, 251, 272, 278, 282, 284, 286};

namespace {

// The page of each tab, for the dialog procedures Windows is given (one per
// tab, so that the four compatibility pages of one class each have theirs).
cSystemPage* g_aPageInstances[kSystemPageCount] = {};

template <int N>
INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cSystemPage* page = g_aPageInstances[N];
  return page ? page->WndProc(hwnd, message, wParam, lParam) : 0;
}

template <int... N>
constexpr std::array<DLGPROC, sizeof...(N)> MakePageProcs(std::integer_sequence<int, N...>) {
  return {&PageProc<N>...};
}
constexpr auto kPageProcs = MakePageProcs(std::make_integer_sequence<int, kSystemPageCount>{});

// The music previewed on page "3" stops, and the main window hears of the
// closed sheet (it shows and enables the other windows again).
void SystemSettingsClosed() {
  g_Bgm.Stop();
  if (g_lpMainWindow) g_lpMainWindow->OnSystemSettingsClosed();
}

}  // namespace

void MakeTableList(cVector<cString>& list, const char* const* table) {
  list.clear();
  for (int i = 0; table[i][0] != '\0'; ++i) list.push_back(cString(table[i]));
}

// ---- page base --------------------------------------------------------------------

cSystemPage::cSystemPage(int index, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, bool applies)
    : DLG_CLASS(resId, parent, 2, manager), m_nPageIndex(index), m_bApplies(applies) {
  g_aPageInstances[index] = this;
  m_lpfnDlgProc = kPageProcs[static_cast<size_t>(index)];
}

cSystemPage::~cSystemPage() {
  if (g_aPageInstances[m_nPageIndex] == this) g_aPageInstances[m_nPageIndex] = nullptr;
}

void cSystemPage::BindCheck(unsigned id, std::uint32_t* flag) {
  m_vCheck.resize(m_vCheck.size() + 1);
  // The flag is a 32-bit member holding 0 or 1; the box reads and writes it
  // whole as an int.
  m_vCheck.back().m_Param.Set(id, reinterpret_cast<int*>(flag));
}

void cSystemPage::BindCheck(unsigned id, std::uint8_t* flag) {
  m_vByteCheck.resize(m_vByteCheck.size() + 1);
  m_vByteCheck.back().m_Param.Set(id, flag);
}

void cSystemPage::BindValue(unsigned id, std::uint32_t* value, unsigned min, unsigned max, unsigned spin) {
  m_vValue.resize(m_vValue.size() + 1);
  m_vValue.back().m_Param.Set(id, value, min, max, spin, 1u);
}

void cSystemPage::BindValue(unsigned id, std::uint8_t* value, unsigned spin) {
  m_vByteValue.resize(m_vByteValue.size() + 1);
  m_vByteValue.back().m_Param.Set(id, value, static_cast<unsigned char>(0), static_cast<unsigned char>(255), spin,
                                  static_cast<unsigned char>(1));
}

void cSystemPage::BindText(unsigned id, cString* text, int limit, int charCount) {
  m_vText.resize(m_vText.size() + 1);
  m_vText.back().m_Param.Set(id, text, limit, charCount);
}

void cSystemPage::BindCombo(unsigned id, std::uint32_t* value, const cVector<cString>* items) {
  m_vCombo.resize(m_vCombo.size() + 1);
  m_vCombo.back().m_Param.SetList(id, reinterpret_cast<int*>(value), items, 0);
}

void cSystemPage::BindButton(unsigned id) {
  m_vButton.resize(m_vButton.size() + 1);
  m_vButton.back().m_Param.Set(id);
}

void cSystemPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vCheck);
  RegisterControls(m_vByteCheck);
  RegisterControls(m_vValue);
  RegisterControls(m_vByteValue);
  RegisterControls(m_vText);
  RegisterControls(m_vCombo);
  RegisterControls(m_vButton);
  RegisterMore();
  DataToControls();
  UpdateEnables();
  m_bInit = 1;
}

void cSystemPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  OnPageCommand(wParam);
  if (m_bInit && IsControlChange(wParam)) UpdateEnables();
  // Any command, also of a control that is not bound, enables Apply.
  SendMessageA(GetParent(m_hWnd), uimsg::kPsmChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT cSystemPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int result = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the sheet's notices (the sheet is the page's parent; the first
      // page is shown before the sheet object knows its window).
      if (!header || header->hwndFrom != GetParent(hwnd)) break;
      if (header->code == PSN_SETACTIVE) {
        UpdateEnables();
        result = 1;
      } else if (header->code == PSN_APPLY && m_bApplies) {
        auto* sheet = static_cast<cSystemSettingsWindow*>(m_lpPropSheet);
        const bool saved = sheet && sheet->Apply();
        // A failed save keeps the sheet open with Apply enabled, so that
        // nothing the user changed is taken for saved.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, saved ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        result = 1;
      }
      break;
    }
    case WM_DESTROY:
      if (m_bApplies) SystemSettingsClosed();
      result = 1;
      break;
    case WM_CLOSE:
      Close(0);
      result = 1;
      break;
    case WM_INITDIALOG:
      result = 1;
      break;
    default:
      break;
  }
  if (result && m_bInit) Redraw();
  return result;
}

CTRL_CLASS* cSystemPage::FindRegistered(unsigned id) {
  const WORD key = static_cast<WORD>(id & 0xFFFF);
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlId == key) return ctrl;
  ReportMissingControl(id);
  return nullptr;
}

bool cSystemPage::IsTicked(unsigned id) {
  CTRL_CLASS* ctrl = FindRegistered(id);
  return ctrl && ctrl->GetCheck() == BST_CHECKED;
}

void cSystemPage::SetTicked(unsigned id, bool ticked) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
}

int cSystemPage::ComboChoice(unsigned id) {
  if (auto* entry = FindControl(m_vCombo, id)) return entry->m_Ctrl.GetCurData();
  return -1;
}

void cSystemPage::EnableItem(unsigned id, bool enable) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->Enable(enable ? 1 : 0);
}

// ---- sheet ------------------------------------------------------------------------

cSystemSettingsWindow::cSystemSettingsWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager,
                                             cPropSheet** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager) manager->AddSheet(this, slot);
}

cSystemSettingsWindow::~cSystemSettingsWindow() {
  DestroySheetWindow();
  for (DLG_CLASS* page : m_vecPages) delete page;
  m_vecPages.clear();
}

void cSystemSettingsWindow::Create() {
  WND_BASE_CLASS* parent = m_lpOwner;
  cWndManager* manager = m_lpWndManager;
  m_lpGeneralPage = new (std::nothrow) cSystemGeneralPage(parent, manager);
  m_lpModePage = m_lpGeneralPage ? new (std::nothrow) cSystemModePage(parent, manager) : nullptr;
  m_lpSoundPage = m_lpModePage ? new (std::nothrow) cSystemSoundPage(parent, manager) : nullptr;
  m_lpMenuPage = m_lpSoundPage ? new (std::nothrow) cSystemMenuPage(parent, manager) : nullptr;
  m_lpTermsPage = m_lpMenuPage ? new (std::nothrow) cSystemTermsPage(parent, manager) : nullptr;
  m_lpIniPage = m_lpTermsPage ? new (std::nothrow) cSystemIniPage(parent, manager) : nullptr;
  bool made = m_lpIniPage != nullptr;
  for (int i = 0; i < 4 && made; ++i) {
    m_lpCompatPages[i] = new (std::nothrow) cSystemCompatPage(i, parent, manager);
    made = m_lpCompatPages[i] != nullptr;
  }
  DLG_CLASS* pages[kSystemPageCount] = {m_lpGeneralPage, m_lpModePage,       m_lpSoundPage,      m_lpMenuPage,
                                        m_lpTermsPage,   m_lpIniPage,        m_lpCompatPages[0], m_lpCompatPages[1],
                                        m_lpCompatPages[2], m_lpCompatPages[3]};
  for (DLG_CLASS* page : pages)
    if (page) m_vecPages.push_back(page);
  if (!made) {
    ReportOutOfMemory();
    return;
  }
  BuildPropertySheet();
  if (m_hSheetWnd) SetWindowTextA(m_hSheetWnd, "システムの設定");
}

bool cSystemSettingsWindow::Apply() {
  for (DLG_CLASS* page : m_vecPages) page->ControlsToData();
  if (g_System.SaveFile(0)) return true;
  // After an error stop the record layer refuses every write and the editor
  // is closing: nothing more is said.
  if (!g_bErrorStop) ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[kPathSystem].c_str());
  return false;
}

void OpenSystemSettings(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  manager->ShowAll(0);
  manager->EnableAll(0);
  SafeDelete(*slot);
  auto* sheet = new (std::nothrow) cSystemSettingsWindow(1, mainWindow, manager, slot);
  *slot = sheet;
  if (!sheet) {
    ReportOutOfMemory();
    return;
  }
  sheet->Create();
}
