/*
 * Builds the two-page item editor and the sheet window that owns it. Each page keeps its own
 * working cEdItem in m_Data and binds its dialog controls to that copy's fields by address. When a
 * page is left, SyncPages pushes its copy into the other page through SetEntry. Create must build
 * both pages, link them to the window and give the effect page the basic page's work palette, all
 * before BuildPropertySheet. The effect page's command list is driven through OnListCommand. Its
 * clipboard is copied in from g_StageEdit in InitPage and written back on WM_DESTROY, so it
 * outlasts the page.
 */
#include "editor/entries/item_data.h"

#include <new>

#include "data/database.h"
#include "data/helpers.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/palette_entry.h"
#include "data/stage.h"
#include "editor/commands/item_commands.h"
#include "editor/core/stage_edit.h"
#include "editor/database/graphic_dialog.h"
#include "editor/database/text_helpers.h"
#include "editor/flow/cmd_describe.h"
#include "editor/mapview/map_drawing.h"

namespace {
// Dialog template of the basic page; cEntryPage receives it as the page id.
constexpr WORD kPageId = 202;
constexpr char kCaption[] = "アイテムデータ";
// The groups of this page; flags 8 to 12 are the effect page's.
constexpr int kBasicGroups = 8;
// Index into kInheritGroups of the row {1254, 1036, 1446, 1038}; OnGraphicKind tests it with
// Inherited.
constexpr int kGraphicGroup = 4;

// Each row lists the control ids of one inheritance group. Aggregate initialization zero-fills the
// slots a row leaves out, so zero ends a short row.
constexpr WORD kInheritGroups[kBasicGroups][7] = {
    {1002}, {1044, 1041, 1042, 1043, 1255, 1051}, {1040}, {1048}, {1254, 1036, 1446, 1038}, {1256}, {1258},
    {1260, 11040, 1445},
};

// Effect page: flags 8 to 12.
constexpr WORD kEffectPageId = 203;
// The effect page's groups are numbered from 8, so its flags 8..12 never overlap the basic page's
// 0..7.
constexpr int kEffectFirst = 8;
constexpr int kEffectGroups = 5;
// The last row ties the command list to its insert, edit and delete buttons, so the whole list
// follows that group's inheritance.
constexpr WORD kEffectInherit[kEffectGroups][7] = {
    {1266}, {1265}, {1177}, {1131}, {1068, 1070, 1069, 1095},
};

// Control ids of the effect list and its buttons; OnListCommand matches them against the low word
// of wParam.
constexpr WORD kCmdList = 1095;
constexpr WORD kCmdInsert = 1068, kCmdEdit = 1070, kCmdDelete = 1069;
constexpr WORD kSoundCombo = 1131;
// Cut, copy, paste, append, insert, clear, delete of the effect list's keys
// and menu; insert runs through the page, whose picker fills in the new
// command.
constexpr WORD kCmdAccel[7] = {40009, 40001, 40007, 0, 0, 0, 40032};
// Popup menu ids, in the same positions as kCmdAccel; a zero slot has no entry.
constexpr WORD kCmdPopup[7] = {40038, 40039, 40040, 0, 0, 0, 40043};
// Both ids go to InsertItemCommand instead of the list's own handler, so the picker supplies the
// inserted command.
constexpr WORD kCmdInsertIds[] = {40042, 40033};  // menu and Ctrl+I
// Paste from the keys or from the menu; either one triggers the palette clamp in OnListCommand.
constexpr WORD kCmdPasteIds[] = {40007, 40040};
// Win32 notification codes in the high word of WM_COMMAND's wParam: LBN_SELCHANGE is 1, and
// CBN_SELCHANGE has the same value, which OnCommand relies on for the sound combo.
constexpr UINT kLbnSelChange = 1;
// LBN_DBLCLK, which opens the picker on the current command just like the edit button.
constexpr UINT kLbnDblClk = 2;

// Linear search of a fixed id array, with N deduced from the array, so callers pass the array
// itself.
template <size_t N>
bool IsOneOf(WORD id, const WORD (&ids)[N]) {
  for (WORD own : ids)
    if (own == id) return true;
  return false;
}

// An effect row: the item command worded by its kind's describer, with no
// number in front.
void EffectCmdText(cString& text, int, const cEdCmd* cmd) { DescribeCmdLine(text, *cmd, ItemCmdDescribers); }

}  // namespace

// The handler table maps a control kind and id to a member; the edits for graphic number, frame
// and mark number all redraw the preview.
cItemBasicPage::cItemBasicPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cEntryPage(kPageId, parent, manager, true, 0, kBasicGroups, kInheritGroups) {
  m_vHandler = {
      H{kCtrlButton, 1021, &cItemBasicPage::OnStepPrev},     H{kCtrlButton, 1022, &cItemBasicPage::OnStepNext},
      H{kCtrlCombo, 1268, &cItemBasicPage::OnInheritSource}, H{kCtrlCombo, 1269, &cItemBasicPage::OnInheritParent},
      H{kCtrlCombo, 1254, &cItemBasicPage::OnGraphicKind},   H{kCtrlEditVal, 1036, &cItemBasicPage::OnPreview},
      H{kCtrlButton, 1446, &cItemBasicPage::OnGraphicList},  H{kCtrlEditVal, 1038, &cItemBasicPage::OnPreview},
      H{kCtrlCombo, 1260, &cItemBasicPage::OnMarkShow},      H{kCtrlEditVal, 11040, &cItemBasicPage::OnPreview},
      H{kCtrlButton, 1445, &cItemBasicPage::OnMarkList},
  };
  // Hands the base class this page's condition list.
  m_lpConds = &m_Conds;
  // When OpeningEntry gives null, m_Data keeps its default values; either way the entry is in
  // place before the controls are bound to its fields.
  if (const cEdItem* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

// The name vectors are filled first, because the combos keep pointers to them.
void cItemBasicPage::BindControls() {
  NamesOf(m_vGraphicNames, GraphicKindNames);
  NamesOf(m_vOnOffNames, OnOffNames);
  NamesOf(m_vMarkNames, MarkShowNames);
  NamesOf(m_vJudgeNames, CondJudgeNames);
  BindInheritance();
  AddCombo8(1255, &m_Data.m_nCondType, &m_vJudgeNames);
  AddCombo8(1254, &m_Data.m_nGraphicKind, &m_vGraphicNames);
  AddCombo8(1258, &m_Data.m_bTransparent, &m_vOnOffNames);
  AddCombo8(1260, &m_Data.m_nMarkShow, &m_vMarkNames);
  AddText(1002, &m_Data.m_strName, 20);
  // Both offsets are limited to -640..640.
  AddValue16(1040, &m_Data.m_nOffsetX, -640, 640, 1045);
  AddValue16(1048, &m_Data.m_nOffsetY, -640, 640, 1049);
  AddValue16(1036, &m_Data.m_nGraphicNo, 1, 999, 1037);
  AddValue16(1038, &m_Data.m_nGraphicFrame, 0, 999, 1039);
  // Mark numbers are limited to 0..119 and depth to 0..7.
  AddValue16(11040, &m_Data.m_nMarkNo, 0, 119, 1047);
  AddValue8(1256, &m_Data.m_nZ, 0, 7, 1257);
  AddCheck(1051, &m_Data.m_bCondLatch);
  // Runs after every field is bound, so the inheritance boxes can reach each group's controls.
  BindInheritBoxes();
  AddButtons({1021, 1022, 1041, 1042, 1043, 1445, 1446});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
  // The condition list edits m_Data.m_vCond directly.
  m_Conds.Bind(AppearanceCondListSetup(true), &m_Data.m_vCond);
}

void cItemBasicPage::InitPage() {
  // The template's box 1032 belongs to no group of this page.
  ShowWindow(GetDlgItem(m_hWnd, 1032), SW_HIDE);
}

// Passing 0 as the source means only the effect page receives this copy.
void cItemBasicPage::OnLeave() {
  if (m_lpWindow) m_lpWindow->SyncPages(m_Data, 0);
}

// The preview is redrawn in both cases, so it follows the kind change even when the group is
// inherited.
void cItemBasicPage::OnGraphicKind() {
  // An inherited graphic keeps its controls as the group left them.
  if (!Inherited(kGraphicGroup)) ApplyGraphicKind(m_Data.m_nGraphicKind, 0, 39, 0, 239);
  OnPreview();
}

// The preview draws a default-constructed item that carries only the graphic kind, number, frame
// and mark fields of m_Data, so no other field affects it.
void cItemBasicPage::DrawEntry(cGdiSurface& surface) {
  cEdItem shown;
  shown.m_nGraphicKind = m_Data.m_nGraphicKind;
  shown.m_nGraphicNo = m_Data.m_nGraphicNo;
  shown.m_nGraphicFrame = m_Data.m_nGraphicFrame;
  shown.m_nMarkShow = m_Data.m_nMarkShow;
  shown.m_nMarkNo = m_Data.m_nMarkNo;
  DrawItemGraphic(surface, 0, 0, shown, 0);
}

// ---- effect page ------------------------------------------------------------

cItemEffectPage::cItemEffectPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cEntryPage(kEffectPageId, parent, manager, false, kEffectFirst, kEffectGroups, kEffectInherit) {
  // The sound combo maps to OnNothing; playing the chosen sound is handled in OnCommand instead.
  m_vHandler = {
      H{kCtrlButton, 1021, &cItemEffectPage::OnStepPrev},
      H{kCtrlButton, 1022, &cItemEffectPage::OnStepNext},
      H{kCtrlCombo, kSoundCombo, &cItemEffectPage::OnNothing},
  };
  if (const cEdItem* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

// Deletes the item-command picker if it is still open over the list.
cItemEffectPage::~cItemEffectPage() { SafeDelete(m_lpItemCmdDlg); }

void cItemEffectPage::BindControls() {
  NamesOf(m_vGiantNames, GiantNames);
  NamesOf(m_vPickupNames, PickupNames);
  MakeNumberedNames(m_vSoundNames, g_Database.m_vecSound, "なし", 0, 2, 0);
  AddCombo8(1266, &m_Data.m_nGiant, &m_vGiantNames, 1);  // stored as position + 1
  AddCombo8(1265, &m_Data.m_nPickup, &m_vPickupNames);
  AddCheck(1177, &m_Data.m_bShowOverhead);
  AddCombo16(kSoundCombo, &m_Data.m_nSound, &m_vSoundNames);
  BindInheritBoxes();
  AddButtons({1021, 1022, kCmdInsert, kCmdEdit, kCmdDelete});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  // The list edits m_Data.m_vCmd, takes its row text from EffectCmdText and holds at most
  // kMaxCommands (999) rows.
  m_Cmds.m_Param.Set(kCmdList, nullptr, &m_Data.m_vCmd, nullptr, 1, &EffectCmdText, 0, 0, kMaxCommands, 0, 1, 1);
}

void cItemEffectPage::InitPage() {
  // The list has to be registered before its keys and popup menu are attached.
  RegisterList(m_Cmds);
  m_Cmds.m_Ctrl.SetAccelerators(108, kCmdAccel);
  m_Cmds.m_Ctrl.SetPopupMenu(115, kCmdPopup);
  // The clipboard outlives the page.
  m_Cmds.m_Ctrl.m_vecCopy = g_StageEdit.m_vItemCmdClipboard;
  // Starts with the first row selected.
  m_Cmds.m_Ctrl.SelectOnly(0, 0);
}

// Selection marks refer to the previous entry's rows, so they are cleared before the list is
// re-attached to the new m_vCmd.
void cItemEffectPage::OnEntrySet() {
  // The list shows the new entry's commands from the first row.
  m_Cmds.m_Ctrl.m_vecSelMark.clear();
  AttachList(m_Cmds);
  m_Cmds.m_Ctrl.SelectOnly(0, 0);
}

// Boxes are enabled from the inheritance source first, then the change handlers run against that
// state.
void cItemEffectPage::UpdateDependents() {
  EnableBoxesBySource();
  RunChangeHandlers();
}

void cItemEffectPage::OnLeave() {
  if (m_lpWindow) m_lpWindow->SyncPages(m_Data, 1);
}

void cItemEffectPage::DrawEntry(cGdiSurface& surface) { DrawItemGraphic(surface, 0, 0, m_Data, 0); }

// Splits wParam as WM_COMMAND does: control id in the low word, notification code in the high
// word. Returns 1 after a handled command and a refill, and 0 when the command is not this list's,
// so the caller can pass it on.
int cItemEffectPage::OnListCommand(WPARAM wParam) {
  CTRL_LIST_CLASS<cEdCmd>& list = m_Cmds.m_Ctrl;
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  if (id == kCmdList && code == kLbnSelChange) {
    list.SaveSelection();
  } else if ((id == kCmdList && code == kLbnDblClk) || (id == kCmdEdit && code == 0)) {
    list.SaveSelection();
    // Editing needs a command under the cursor (GetCurIndex), whereas inserting only needs a row
    // (GetCurRow).
    if (list.GetCurIndex() != -1) EditCurrentItemCommand(list, m_lpItemCmdDlg, this, m_lpWndManager);
  } else if ((id == kCmdInsert && code == 0) || IsOneOf(id, kCmdInsertIds)) {
    // Only before a row: the end-marker row appends.
    list.SaveSelection();
    if (list.GetCurRow() != -1) InsertItemCommand(list, m_lpItemCmdDlg, this, m_lpWndManager);
  } else if (id == kCmdDelete && code == 0) {
    list.SaveSelection();
    // Deletion, like editing, is skipped when GetCurIndex is -1.
    if (list.GetCurIndex() != -1) list.DeleteItems(-1, 0);
  } else {
    // The size and cursor row are read before the list acts, so the paste count is the growth of
    // the list and the pasted rows start at that row. Example: 5 commands with the cursor on row
    // 2; pasting 3 gives 8, so rows 2, 3 and 4 are clamped.
    const int before = m_Data.m_vCmd.GetSize();
    const int row = list.GetCurRow();
    // An id that neither the accelerators nor the popup recognise returns 0 without refilling the
    // list.
    if (!list.OnAccelCommand(wParam) && !list.OnPopupCommand(wParam)) return 0;
    if (IsOneOf(id, kCmdPasteIds)) {
      // Pasted commands may come from another stage: palette references
      // past the current palettes are reset, in the pasted commands only.
      const cPaletteSizes sizes = CurrentPaletteSizes();
      const int pasted = m_Data.m_vCmd.GetSize() - before;
      for (int i = 0; i < pasted; ++i) m_Data.m_vCmd[static_cast<size_t>(row + i)].ClampPaletteRefs(sizes);
    }
  }
  // Every handled branch refills the list so the rows show the current m_vCmd.
  list.FillList();
  return 1;
}

bool cItemEffectPage::OpenListMenu(WPARAM wParam, LPARAM lParam) {
  return m_Cmds.m_Ctrl.OpenContextMenu(wParam, lParam);
}

// The base runs first, so m_nSound already holds the new choice when it is previewed.
void cItemEffectPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  cEntryPage::OnCommand(wParam, lParam);
  // Choosing a sound lets it be heard ("なし" plays nothing).
  if (m_bInit && wParam == ((static_cast<WPARAM>(kLbnSelChange) << 16) | kSoundCombo))
    PreviewComboSound(m_hWnd, m_vCombo16, kSoundCombo);
}

LRESULT cItemEffectPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The clipboard is saved before the base class handles WM_DESTROY.
  if (message == WM_DESTROY) g_StageEdit.m_vItemCmdClipboard = m_Cmds.m_Ctrl.m_vecCopy;
  return cEntryPage::WndProc(hwnd, message, wParam, lParam);
}

// ---- the window ---------------------------------------------------------------

cItemDataWindow::cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  // Registration with the manager happens only when both the manager and the slot are given.
  if (manager && slot) manager->AddSheet(this, slot);
  BecomeCurrentDataWindow(this, g_StageEdit.m_lpItemDataWnd);
}

// The sheet window is destroyed before the pages it shows are deleted. The global pointer is
// cleared only if it still refers to this window.
cItemDataWindow::~cItemDataWindow() {
  DestroySheetWindow();
  SafeDelete(m_lpEffectPage);
  SafeDelete(m_lpBasicPage);
  if (g_StageEdit.m_lpItemDataWnd == this) g_StageEdit.m_lpItemDataWnd = nullptr;
}

// Nothrow allocation: on failure the error is reported and no sheet is built.
void cItemDataWindow::Create() {
  m_lpBasicPage = new (std::nothrow) cItemBasicPage(m_lpOwner, m_lpWndManager);
  if (!m_lpBasicPage) {
    ReportOutOfMemory();
    return;
  }
  m_lpEffectPage = new (std::nothrow) cItemEffectPage(m_lpOwner, m_lpWndManager);
  if (!m_lpEffectPage) {
    ReportOutOfMemory();
    return;
  }
  m_vecPages.push_back(m_lpBasicPage);
  m_vecPages.push_back(m_lpEffectPage);
  // The pages need their window link before SyncPages or any OnLeave can reach it.
  m_lpBasicPage->m_lpWindow = m_lpEffectPage->m_lpWindow = this;
  // The effect page steps through the basic page's work palette and starts
  // from its working copy.
  m_lpEffectPage->m_lpWorkPalette = &m_lpBasicPage->m_vWorkPalette;
  // Source 0, so the effect page starts from the basic page's entry.
  SyncPages(m_lpBasicPage->m_Data, 0);
  BuildPropertySheet();
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, kCaption);
  // The remembered page index is reused when it is in range; otherwise page 0 is shown.
  SetCurPage(g_nItemDataPage < m_vecPages.GetSize() ? g_nItemDataPage : 0);
}

// Source 0 updates only the effect page and source 1 only the basic page; any other value updates
// both.
void cItemDataWindow::SyncPages(const cEdItem& entry, int from) {
  if (from != 0 && m_lpBasicPage) m_lpBasicPage->SetEntry(entry);
  if (from != 1 && m_lpEffectPage) m_lpEffectPage->SetEntry(entry);
}

// Thin wrapper that gives OpenEntryWindow this window's type.
void OpenItemDataWindow(cItemDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager, bool disableOthers) {
  OpenEntryWindow(slot, parent, manager, disableOthers);
}
