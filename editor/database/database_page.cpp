/*
 * Gives each database tab its own dialog procedure and provides the binding and control helpers
 * that every page shares. A table of eleven page pointers, filled by the page constructor and
 * cleared by its destructor, lets a procedure generated per tab index forward messages to that
 * tab's page. The Bind calls append parameter entries to the page's control lists during
 * construction. RegisterControlLists attaches those entries once the window exists, so lookups by
 * id (FindRegistered, IsTicked, EnableItem, ShowItem) find controls only after registration. The
 * file choosers call ChooseOpenFile with a folder, title, filter and default extension for each
 * kind of media.
 */
#include "editor/database/database_page.h"

#include <array>
#include <string>
#include <utility>

#include "ui/files/choosers.h"

namespace {

// The page of each tab, for the dialog procedures the sheet is given (one
// per tab).
cDatabasePageBase* g_aPageInstances[kDatabaseTabCount] = {};

// One instantiation per tab lets a procedure that receives no page pointer find its page by index.
// It returns 0 (not handled) while the slot is empty, for example before construction or after
// destruction.
template <int N>
INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cDatabasePageBase* page = g_aPageInstances[N];
  return page ? page->WndProc(hwnd, message, wParam, lParam) : 0;
}

// Expands at compile time to {&PageProc<0>, ..., &PageProc<kDatabaseTabCount - 1>}, so
// kPageProcs[tab] is the procedure of that tab.
template <int... N>
constexpr std::array<DLGPROC, sizeof...(N)> MakePageProcs(std::integer_sequence<int, N...>) {
  return {&PageProc<N>...};
}
constexpr auto kPageProcs = MakePageProcs(std::make_integer_sequence<int, kDatabaseTabCount>{});

}  // namespace

cDatabasePageBase::cDatabasePageBase(int tab, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(resId, parent, 2, manager), m_nTab(tab) {
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  // A later page built for the same tab replaces this one in the slot, and this page then gets no
  // messages.
  g_aPageInstances[tab] = this;
  // The tab must lie in 0 .. kDatabaseTabCount - 1, because both arrays are indexed by it without
  // a check.
  m_lpfnDlgProc = kPageProcs[static_cast<size_t>(tab)];
}

cDatabasePageBase::~cDatabasePageBase() {
  // The check keeps a newer page of the same tab from losing its slot when an older one is
  // destroyed.
  if (g_aPageInstances[m_nTab] == this) g_aPageInstances[m_nTab] = nullptr;
}

void cDatabasePageBase::BindText(unsigned id, cString* text, int limit, int charCount) {
  m_vText.resize(m_vText.size() + 1);
  m_vText.back().m_Param.Set(id, text, limit, charCount);
}

void cDatabasePageBase::BindCheck(unsigned id, int* flag) {
  m_vCheck.resize(m_vCheck.size() + 1);
  m_vCheck.back().m_Param.Set(id, flag);
}

void cDatabasePageBase::BindButton(unsigned id) {
  m_vButton.resize(m_vButton.size() + 1);
  m_vButton.back().m_Param.Set(id);
}

void cDatabasePageBase::BindStatic(unsigned id) {
  m_vStatic.resize(m_vStatic.size() + 1);
  m_vStatic.back().m_Param.Set(id);
}

void cDatabasePageBase::BindNamedFile(cString* name, int* sameAsFile, cString* path) {
  // The name edit takes at most 12 characters and the path edit 260. The kIdCount button is the
  // "データ数" command that the pattern answers with AskCount.
  BindText(kIdName, name, 12, 1);
  BindCheck(kIdSameAsFile, sameAsFile);
  BindText(kIdPath, path, 260, 0);
  BindButton(kIdCount);
  BindButton(kIdBrowse);
}

void cDatabasePageBase::BindSample(unsigned id, int width, int height, int x, int y) {
  m_Draw.m_Param.Set(id, width, height, x, y);
}

void cDatabasePageBase::RegisterControlLists() {
  RegisterControls(m_vText);
  RegisterControls(m_vValue);
  RegisterControls(m_vShortValue);
  RegisterControls(m_vUIntValue);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCombo);
  RegisterControls(m_vByteCombo);
  RegisterControls(m_vButton);
  RegisterControls(m_vStatic);
  RegisterControls(m_vSlider);
  // An id of 0 means BindSample was never called, so pages without a sample register no drawing
  // area.
  if (m_Draw.m_Param.m_nId != 0) RegisterDraw(m_Draw);
}

CTRL_CLASS* cDatabasePageBase::FindRegistered(unsigned id) {
  // Only the low word is compared, matching the control id that WM_COMMAND carries in wParam; for
  // example, 0x00010402 and 0x0402 find the same control.
  const WORD key = static_cast<WORD>(id & 0xFFFF);
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlId == key) return ctrl;
  // The callers treat the null result as "do nothing": IsTicked returns false, and EnableItem and
  // ShowItem skip the call.
  ReportMissingControl(id);
  return nullptr;
}

bool cDatabasePageBase::IsTicked(unsigned id) {
  CTRL_CLASS* ctrl = FindRegistered(id);
  return ctrl && ctrl->GetCheck() == BST_CHECKED;
}

void cDatabasePageBase::EnableItem(unsigned id, bool enable) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->Enable(enable ? 1 : 0);
}

void cDatabasePageBase::ShowItem(unsigned id, bool show) {
  if (CTRL_CLASS* ctrl = FindRegistered(id)) ctrl->Show(show ? 1 : 0);
}

void cDatabasePageBase::SendChanged() {
  // Without a window nothing is sent. Otherwise the parent sheet is told the page changed.
  if (m_hWnd) SendMessageA(GetParent(m_hWnd), uimsg::kPsmChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void cDatabasePageBase::SameAsFileRule(unsigned pathId) {
  // The name edit is enabled exactly while the box is unticked.
  const bool same = IsTicked(kIdSameAsFile);
  EnableItem(kIdName, !same);
  if (!same) return;
  auto* path = FindControl(m_vText, pathId);
  auto* name = FindControl(m_vText, kIdName);
  if (!path || !name) return;
  cString text;
  path->m_Ctrl.GetText(text);
  // For example, "bmp\effect\fire.bmp" becomes "fire.bmp" here and "fire" after StripExtension.
  // The name is set only when StripExtension reports success.
  StripDirectory(text);
  if (StripExtension(text)) name->m_Ctrl.SetText(text.GetStr());
}

bool cDatabasePageBase::SampleReady() const {
  // A sample can be drawn only after initialisation, and only while the area has a window and its
  // back buffer has a device context.
  return m_bInit && m_Draw.m_Ctrl.m_hWnd && m_Draw.m_Ctrl.m_sfBack.m_hDC;
}

int ChooseBitmapFile(HWND owner, char* path, int size, const char* folder, const char* title) {
  // The filter is pairs of display text and pattern, ended by a double null, as the common file
  // dialog expects.
  return ChooseOpenFile(owner, path, size, folder, title, "BitmapFile ( *.bmp )\0*.bmp\0\0", "bmp", 0, nullptr);
}

int ChooseWaveFile(HWND owner, char* path, int size) {
  return ChooseOpenFile(owner, path, size, "wave", "効果音の選択", "WaveFile ( *.wav )\0*.wav\0\0", "wav", 0, nullptr);
}

int ChooseMusicFile(HWND owner, char* path, int size) {
  return ChooseOpenFile(owner, path, size, "bgm\\", "BGMの選択", "BgmFile ( *.mid;*.ogg )\0*.mid;*.ogg\0\0", "mid;ogg",
                        0, nullptr);
}
