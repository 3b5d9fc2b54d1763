/*
 * Gives settings pages table-driven bindings between dialog controls and data fields, plus a
 * dialog procedure of their own. Each page takes a free slot in a fixed pool at construction, and
 * that slot's PageProc instantiation forwards messages to the page. Bind calls only append to the
 * page's binding lists. OnInitDialog registers those lists in a fixed order, then calls
 * RegisterMore, DataToControls and UpdateEnables. WndProc answers the sheet's PSN_SETACTIVE and
 * PSN_APPLY notices, and OnCommand tells the sheet that something changed. cSettingsSheet owns its
 * pages, registers itself with the window manager and builds the property sheet once all its pages
 * exist.
 */
#include "editor/settings/settings_page.h"

#include <array>
#include <utility>

#include "data/database.h"
#include "data/fileutil.h"
#include "media/bgm.h"
#include "platform/win/commctrl/propsheet.h"
#include "ui/files/choosers.h"

namespace {

// The page of each dialog procedure handed out: the pages of every open
// settings sheet together, with room to spare.
constexpr int kProcSlots = 32;
// A null entry marks a free slot; the pool is shared by every sheet that is open.
cSettingsPage* g_aPageInstances[kProcSlots] = {};

// A DLGPROC carries no object, so each slot gets its own instantiation that looks up its page. A
// message arriving while the slot is empty returns 0, meaning not handled.
template <int N>
INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cSettingsPage* page = g_aPageInstances[N];
  return page ? page->WndProc(hwnd, message, wParam, lParam) : 0;
}

template <int... N>
constexpr std::array<DLGPROC, sizeof...(N)> MakePageProcs(std::integer_sequence<int, N...>) {
  return {&PageProc<N>...};
}
// Built at compile time, so kPageProcs[i] is PageProc<i> for each i in 0..31.
constexpr auto kPageProcs = MakePageProcs(std::make_integer_sequence<int, kProcSlots>{});

}  // namespace

// Sheet pages keep m_bSheetPage; the second constructor clears it, so a page made that way never
// sends the changed notice to its parent.
cSettingsPage::cSettingsPage(WORD resId, WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(resId, parent, 2, manager) {
  TakeProcSlot();
}

cSettingsPage::cSettingsPage(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager,
                             CTRL_CLASS* anchor, int centre)
    : DLG_CLASS(resId, parent, wndType, manager, anchor, centre), m_bSheetPage(false) {
  TakeProcSlot();
}

// Takes the lowest free slot. A 33rd live page gets no slot and reports lack of memory.
void cSettingsPage::TakeProcSlot() {
  for (int i = 0; i < kProcSlots; ++i) {
    if (g_aPageInstances[i]) continue;
    g_aPageInstances[i] = this;
    m_nProcSlot = i;
    m_lpfnDlgProc = kPageProcs[static_cast<size_t>(i)];
    return;
  }
  ReportOutOfMemory();
}

// The slot is cleared only while it still names this page, so a page that never got a slot leaves
// the pool untouched.
cSettingsPage::~cSettingsPage() {
  if (m_nProcSlot >= 0 && g_aPageInstances[m_nProcSlot] == this) g_aPageInstances[m_nProcSlot] = nullptr;
}

void cSettingsPage::BindCheck(unsigned id, std::uint32_t* flag) {
  // The flag is a 32-bit member holding 0 or 1; the box reads and writes it
  // whole as an int.
  BindCheck(id, reinterpret_cast<int*>(flag));
}

// Each Bind overload grows its list by one and fills the new entry. The lists are registered in
// OnInitDialog, so a page binds in its constructor.
void cSettingsPage::BindCheck(unsigned id, int* flag) {
  m_vCheck.resize(m_vCheck.size() + 1);
  m_vCheck.back().m_Param.Set(id, flag);
}

void cSettingsPage::BindCheck(unsigned id, std::uint8_t* flag) {
  m_vByteCheck.resize(m_vByteCheck.size() + 1);
  m_vByteCheck.back().m_Param.Set(id, flag);
}

void cSettingsPage::BindValue(unsigned id, std::uint32_t* value, unsigned min, unsigned max, unsigned spin) {
  m_vValue.resize(m_vValue.size() + 1);
  m_vValue.back().m_Param.Set(id, value, min, max, spin, 1u);
}

void cSettingsPage::BindValue(unsigned id, int* value, int min, int max, unsigned spin) {
  m_vIntValue.resize(m_vIntValue.size() + 1);
  m_vIntValue.back().m_Param.Set(id, value, min, max, spin, 1);
}

void cSettingsPage::BindValue(unsigned id, double* value, double min, double max, unsigned spin, double step) {
  m_vRealValue.resize(m_vRealValue.size() + 1);
  m_vRealValue.back().m_Param.Set(id, value, min, max, spin, step);
}

// A byte field always gets the whole range 0..255 with step 1.
void cSettingsPage::BindValue(unsigned id, std::uint8_t* value, unsigned spin) {
  m_vByteValue.resize(m_vByteValue.size() + 1);
  m_vByteValue.back().m_Param.Set(id, value, static_cast<unsigned char>(0), static_cast<unsigned char>(255), spin,
                                  static_cast<unsigned char>(1));
}

void cSettingsPage::BindText(unsigned id, cString* text, int limit, int charCount) {
  m_vText.resize(m_vText.size() + 1);
  m_vText.back().m_Param.Set(id, text, limit, charCount);
}

// A 32-bit field is read and written as an int, with no offset and no value table.
void cSettingsPage::BindCombo(unsigned id, std::uint32_t* value, const cVector<cString>* items) {
  BindCombo(id, reinterpret_cast<int*>(value), items);
}

// With a table, the stored value is the table's entry for the choice rather than the index; for
// example, the inherit page's table {0, 2} stores 2 for choice 1.
void cSettingsPage::BindCombo(unsigned id, int* value, const cVector<cString>* items, int offset,
                              const cVector<int>* table) {
  m_vCombo.resize(m_vCombo.size() + 1);
  m_vCombo.back().m_Param.SetList(id, value, items, offset);
  m_vCombo.back().m_Param.m_lpTable = table;
}

void cSettingsPage::BindButton(unsigned id) {
  m_vButton.resize(m_vButton.size() + 1);
  m_vButton.back().m_Param.Set(id);
}

// RegisterMore runs between registration and filling, so a page can disable registered controls.
// m_bInit is set last, so the notices caused by filling the controls neither rerun UpdateEnables
// nor enable Apply.
void cSettingsPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vCheck);
  RegisterControls(m_vByteCheck);
  RegisterControls(m_vValue);
  RegisterControls(m_vIntValue);
  RegisterControls(m_vRealValue);
  RegisterControls(m_vByteValue);
  RegisterControls(m_vText);
  RegisterControls(m_vCombo);
  RegisterControls(m_vButton);
  RegisterMore();
  DataToControls();
  UpdateEnables();
  m_bInit = 1;
}

void cSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  OnPageCommand(wParam);
  // Enables are recomputed only after initialisation, and only for control-change notices.
  if (m_bInit && IsControlChange(wParam)) UpdateEnables();
  // The framework's routing holds the lists' drawing; their view comes back.
  RedrawList();
  // Any command, also of a control that is not bound, enables Apply; the
  // notices of the page filling its own controls are no commands of the user.
  if (m_bSheetPage && m_bInit && !m_bUpdating && !IsFocusNotice(wParam, lParam)) SendMessageA(GetParent(m_hWnd), uimsg::kPsmChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// The framework handles the message first; the cases below override its result for the notices the
// page answers itself.
LRESULT cSettingsPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int result = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the sheet's notices (the sheet is the page's parent; the first
      // page is shown before the sheet object knows its window).
      if (!header || header->hwndFrom != GetParent(hwnd)) break;
      // Rechecks the enables each time the page comes to the front.
      if (header->code == PSN_SETACTIVE) {
        UpdateEnables();
        result = 1;
      } else if (header->code == PSN_APPLY && AppliesSheet()) {
        // A failed save keeps the sheet open with Apply enabled, so that
        // nothing the user changed is taken for saved.
        const bool saved = OnApplyNotice();
        // PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open on this page.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, saved ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        result = 1;
      }
      break;
    }
    case WM_DESTROY:
      OnPageDestroyed();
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
  // Any handled message redraws the page once it is initialised.
  if (result && m_bInit) Redraw();
  return result;
}

// Matches the low 16 bits of id against the registered controls. A missing id is reported and
// yields null, so IsTicked gives false while SetTicked and EnableItem do nothing.
CTRL_CLASS* cSettingsPage::FindRegistered(unsigned id) {
  const WORD key = static_cast<WORD>(id & 0xFFFF);
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlId == key) return ctrl;
  ReportMissingControl(id);
  return nullptr;
}

bool cSettingsPage::IsTicked(unsigned id) {
  CTRL_CLASS* ctrl = FindRegistered(id);
  return ctrl && ctrl->GetCheck() == BST_CHECKED;
}

void cSettingsPage::SetTicked(unsigned id, bool ticked) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
}

// Returns -1 when no combo is bound to id.
int cSettingsPage::ComboChoice(unsigned id) {
  if (auto* entry = FindControl(m_vCombo, id)) return entry->m_Ctrl.GetCurData();
  return -1;
}

void cSettingsPage::EnableItem(unsigned id, bool enable) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->Enable(enable ? 1 : 0);
}

// A choice below 1 or past the end of the list plays nothing; any other choice is loaded into
// track 0 with its own volume.
void cSettingsPage::PlayBgmChoice(int choice) {
  if (choice < 1 || choice >= g_Database.m_vecBgm.GetSize()) return;
  const cEdBgm& bgm = g_Database.m_vecBgm.At(choice);
  g_Bgm.SetTrack(0, bgm.m_sPath.GetStr(), static_cast<int>(bgm.m_nVolume));
  if (!g_Bgm.Play(0, 0, 1, 0, 1)) ErrorBoxF("読み込み失敗！");
}

void cSettingsPage::ChooseRelativeFile(unsigned edit, const char* startFolder, const char* title,
                                       const char* filter, const char* extension) {
  char path[MAX_PATH] = {};
  // A cancelled dialog or a path that cannot be made relative leaves the edit box unchanged.
  if (!ChooseOpenFile(m_hWnd, path, sizeof path, startFolder, title, filter, extension, 0, nullptr)) return;
  if (!MakeRelativePath(path)) return;
  if (auto* text = FindControl(m_vText, edit)) text->m_Ctrl.SetText(path);
}

// ---- sheet ------------------------------------------------------------------------

cSettingsSheet::cSettingsSheet(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cPropSheet** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager) manager->AddSheet(this, slot);
}

// The sheet window is destroyed before the pages it owns are deleted, and deleting each page frees
// its procedure slot.
cSettingsSheet::~cSettingsSheet() {
  DestroySheetWindow();
  for (DLG_CLASS* page : m_vecPages) delete page;
  m_vecPages.clear();
}

void cSettingsSheet::BuildWithPages(std::initializer_list<DLG_CLASS*> pages, const char* title) {
  bool made = true;
  for (DLG_CLASS* page : pages) {
    // Pages that were made are kept even when another failed; the sheet's destructor deletes them.
    if (page) m_vecPages.push_back(page);
    else made = false;
  }
  if (!made) {
    ReportOutOfMemory();
    return;
  }
  BuildPropertySheet();
  // The title is set only when the sheet window exists.
  if (m_hSheetWnd) SetWindowTextA(m_hSheetWnd, title);
}
