/*
 * Implements the block data page and the sheet window that holds it. The page constructor maps
 * control IDs to handlers, loads the opening entry into the working copy m_Data and only then
 * binds each control to a field of that copy. Handlers then change ranges, enables and lists as
 * fields change. The window owns its single page, registers with the window manager and clears
 * g_StageEdit's block window pointer when it is destroyed.
 */
#include "editor/entries/block_data.h"

#include <new>

#include "data/database.h"
#include "data/helpers.h"
#include "data/palette.h"
#include "data/option_tables.h"
#include "data/palette_entry.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/database/graphic_dialog.h"
#include "editor/mapview/map_drawing.h"
#include "editor/core/stage_edit.h"

namespace {
constexpr WORD kPageId = 137;
constexpr char kCaption[] = "ブロックデータ";

// The controls each inheritance box disables while it is set.
constexpr WORD kInheritGroups[kBlockInheritCount][7] = {
    {1002},
    {1044, 1041, 1042, 1043, 1255, 1051},
    {1254, 1036, 1446, 1038},
    {1181},
    {1258},
    {1260, 11040, 1445},
    {1259},
    {1262},
    {1263, 1130},
    {1270, 12640},
    {1182},
};

// The X value of each action: minimum, maximum and the value a newly chosen
// action starts from.
struct ActionParam {
  int min, max, def;
};
// Indexed by m_nAction. A {0, 0, 0} row is an action with no X value, and OnAction disables the X
// edit for it.
constexpr ActionParam kActionParams[] = {{0, 0, 0}, {1, 20, 7}, {0, 0, 0}, {0, 500, 200}, {1, 200, 30}, {1, 200, 30}};

const cVector<cEdItem>& ItemPaletteOf(int source) {
  // Only the stage source uses the stage's own item palette; every other source uses the common
  // palette.
  return source == kInheritStage ? g_Stage.m_vItem : g_CommonPalette.m_vItem;
}

// A numbered list of the entries from 1; a palette holding only its empty
// entry 0 gives no choice (an empty list), never an inverted range.
template <class R>
void FillNumbered(CTRL_COMBO_CLASS<std::int16_t>& combo, cVector<cString>& names, const cVector<R>& list) {
  MakeNumberedNamesFrom1(names, list);
  combo.SetStringList(&names);
  combo.DataToCtrl();
}
}  // namespace

// ---- the page -------------------------------------------------------------

cBlockPage::cBlockPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cEntryPage(kPageId, parent, manager, true, 0, kBlockInheritCount, kInheritGroups) {
  // Starts equal to the current pen index, so OnAction's "same entry" test holds for the entry
  // being opened.
  m_nLastActionIndex = g_StageEdit.m_nPenIndex;
  // Each row ties a control kind and ID to the member that runs when that control changes.
  m_vHandler = {
      H{kCtrlButton, 1021, &cBlockPage::OnStepPrev},     H{kCtrlButton, 1022, &cBlockPage::OnStepNext},
      H{kCtrlCombo, 1268, &cBlockPage::OnInheritSource}, H{kCtrlCombo, 1269, &cBlockPage::OnInheritParent},
      H{kCtrlCombo, 1254, &cBlockPage::OnGraphicKind},   H{kCtrlEditVal, 1036, &cBlockPage::OnPreview},
      H{kCtrlButton, 1446, &cBlockPage::OnGraphicList},  H{kCtrlEditVal, 1038, &cBlockPage::OnPreview},
      H{kCtrlCombo, 1260, &cBlockPage::OnMarkShow},      H{kCtrlEditVal, 11040, &cBlockPage::OnPreview},
      H{kCtrlButton, 1445, &cBlockPage::OnMarkList},     H{kCtrlCombo, 1263, &cBlockPage::OnAction},
      H{kCtrlCombo, 1270, &cBlockPage::OnItemSource},    H{kCtrlCombo, 12640, &cBlockPage::OnNothing},
  };
  m_lpConds = &m_Conds;
  // The entry is copied into m_Data before BindControls, so the item list built there already
  // follows the entry's item source.
  if (const cEdBlock* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

void cBlockPage::BindControls() {
  const int source = g_StageEdit.m_nEditSource;
  NamesOf(m_vGraphicNames, GraphicKindNames);
  NamesOf(m_vOnOffNames, OnOffNames);
  NamesOf(m_vMarkNames, MarkShowNames);
  NamesOf(m_vHitNames, BlockHitTypeNames);
  NamesOf(m_vFactionNames, IgnoreFactionNames);
  NamesOf(m_vActionNames, BlockActionNames);
  NamesOf(m_vJudgeNames, CondJudgeNames);
  // Common palette and project default entries get a different item-source list from other edit
  // sources.
  NamesOf(m_vItemSourceNames, source == kEditCommonPalette || source == kEditProjectDefault ? ItemSourceCommonNames
                                                                                              : ItemSourceNames);
  MakeNumberedNamesFrom1(m_vItemNames, ItemPaletteOf(m_Data.m_nItemSource));

  BindInheritance();
  AddCombo8(1255, &m_Data.m_nCondType, &m_vJudgeNames);
  AddCombo8(1254, &m_Data.m_nGraphicKind, &m_vGraphicNames);
  AddCombo8(1258, &m_Data.m_bTransparent, &m_vOnOffNames);
  AddCombo8(1260, &m_Data.m_nMarkShow, &m_vMarkNames);
  AddCombo8(1259, &m_Data.m_nHitType, &m_vHitNames);
  // "なし" stores 255, "0" to "7" their number: the list's offset of -1 as
  // a table, since an unsigned byte cannot step from 255 to position 0.
  m_vFactionValues = {255, 0, 1, 2, 3, 4, 5, 6, 7};
  AddCombo8(1262, &m_Data.m_nIgnoreFaction, &m_vFactionNames);
  // The table goes on the combo just added: position 0 stores 255 and position 3 stores 2.
  m_vCombo8.back().m_Param.m_lpTable = &m_vFactionValues;
  AddCombo8(1263, &m_Data.m_nAction, &m_vActionNames);
  AddCombo8(1270, &m_Data.m_nItemSource, &m_vItemSourceNames);
  AddCombo16(12640, &m_Data.m_nItemIndex, &m_vItemNames, 1);
  AddText(1002, &m_Data.m_strName, 20);
  AddValue16(1036, &m_Data.m_nGraphicNo, 1, 999, 1037);
  AddValue16(1038, &m_Data.m_nGraphicFrame, 0, 999, 1039);
  AddValue16(11040, &m_Data.m_nMarkNo, 0, 119, 1047);
  AddValue32(1130, &m_Data.m_nActionX, -999, 999, 1087);
  AddCheck(1051, &m_Data.m_bCondLatch);
  AddCheck(1181, &m_Data.m_bFront);
  AddCheck(1182, &m_Data.m_bNoSummon);
  BindInheritBoxes();
  AddButtons({1021, 1022, 1041, 1042, 1043, 1445, 1446});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
  m_Conds.Bind(AppearanceCondListSetup(true), &m_Data.m_vCond);
}

void cBlockPage::OnGraphicKind() {
  ApplyGraphicKind(m_Data.m_nGraphicKind, 0, 39, 0, 239);
  OnPreview();
}

void cBlockPage::OnAction() {
  auto* x = FindControl(m_vValue32, 1130);
  if (!x) return;
  const int action = m_Data.m_nAction;
  // An action value beyond the parameter table leaves the X edit as it is.
  if (action < 0 || action >= static_cast<int>(std::size(kActionParams))) return;
  const ActionParam& p = kActionParams[action];
  x->m_Ctrl.Enable(!(p.min == 0 && p.max == 0));
  x->m_Ctrl.SetRange(p.min, p.max);
  // X is reset only when the action changes on the same entry. m_nLastAction is -1 after loading
  // or stepping, and a changed pen index means another entry, so a stored X survives being shown.
  // Example: switching from action 3 to action 4 sets X to 30.
  if (m_nLastAction != -1 && m_nLastAction != action && m_nLastActionIndex == g_StageEdit.m_nPenIndex)
    m_Data.m_nActionX = p.def;
  x->m_Ctrl.DataToCtrl();
  // Reads the refreshed controls back, so the working copy matches what they now show.
  ControlsToData();
  m_nLastAction = action;
  m_nLastActionIndex = g_StageEdit.m_nPenIndex;
}

void cBlockPage::OnItemSource() {
  auto* item = FindControl(m_vCombo16, 12640);
  if (!item) return;
  const int source = m_Data.m_nItemSource;
  // Source 0 disables the item choice; the old list and index stay as they were.
  item->m_Ctrl.Enable(source != 0);
  if (source != 0) FillNumbered(item->m_Ctrl, m_vItemNames, ItemPaletteOf(source));
}

void cBlockPage::DrawEntry(cGdiSurface& surface) {
  // Draws from the working copy, so the preview shows edits that have not been applied.
  DrawChip(surface, 0, 0, 0, m_Data.m_nGraphicKind, m_Data.m_nGraphicNo, m_Data.m_nGraphicFrame, nullptr,
           m_Data.m_nMarkShow, m_Data.m_nMarkNo, 0);
}

// ---- the window -----------------------------------------------------------

cBlockDataWindow::cBlockDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager,
                                   cBlockDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  // Without both a manager and a slot the sheet is not registered, so nothing empties the opener's
  // slot when the sheet ends.
  if (manager && slot) manager->AddSheet(this, slot);
  BecomeCurrentDataWindow(this, g_StageEdit.m_lpBlockDataWnd);
}

cBlockDataWindow::~cBlockDataWindow() {
  // The sheet window is destroyed before the page it shows is freed.
  DestroySheetWindow();
  SafeDelete(m_lpPage);
  // Later dialogs ask which data window is open: a closed one is none.
  if (g_StageEdit.m_lpBlockDataWnd == this) g_StageEdit.m_lpBlockDataWnd = nullptr;
}

void cBlockDataWindow::Create() {
  // If allocation fails, the failure is reported and the window is left with no pages and no
  // sheet.
  m_lpPage = new (std::nothrow) cBlockPage(m_lpOwner, m_lpWndManager);
  if (!m_lpPage) {
    ReportOutOfMemory();
    return;
  }
  m_vecPages.push_back(m_lpPage);
  BuildPropertySheet();
  // If the sheet could not be built, the caption and current page are left unset.
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, kCaption);
  SetCurPage(g_nBlockDataPage);
}

void OpenBlockDataWindow(cBlockDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager, bool disableOthers) {
  OpenEntryWindow(slot, parent, manager, disableOthers);
}
