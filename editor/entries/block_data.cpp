#include "editor/entries/block_data.h"

#include <new>

#include "data/database.h"
#include "data/helpers.h"
#include "data/palette.h"
#include "data/option_tables.h"
#include "data/palette_entry.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/entries/graphic_dialog.h"
#include "editor/main_window.h"
#include "editor/map_view.h"
#include "editor/stage_edit.h"

namespace {
constexpr WORD kPageId = 137;
constexpr char kCaption[] = "ブロックデータ";
constexpr WORD kFirstInheritBox = 1024;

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
constexpr ActionParam kActionParams[] = {{0, 0, 0}, {1, 20, 7}, {0, 0, 0}, {0, 500, 200}, {1, 200, 30}, {1, 200, 30}};

cBlockPage* g_lpInstance = nullptr;
INT_PTR BlockPageProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_lpInstance ? g_lpInstance->WndProc(h, m, w, l) : 0; }

bool IsPaletteSource() {
  return g_StageEdit.m_nEditSource == kEditStagePalette || g_StageEdit.m_nEditSource == kEditCommonPalette;
}

const cVector<cEdBlock>& BlockPaletteOf(int source) {
  return source == kInheritStage ? g_Stage.m_vBlock : g_CommonPalette.m_vBlock;
}
const cVector<cEdItem>& ItemPaletteOf(int source) {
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

cBlockPage::cBlockPage(WND_BASE_CLASS* parent, cWndManager* manager) : DLG_CLASS(kPageId, parent, 2, manager) {
  g_lpInstance = this;
  m_lpfnDlgProc = &BlockPageProc;
  m_nLastActionIndex = g_StageEdit.m_nPenIndex;
  using H = cCtrlHandler<cBlockPage>;
  m_vHandler = {
      H{kCtrlButton, 1021, &cBlockPage::OnStepPrev},     H{kCtrlButton, 1022, &cBlockPage::OnStepNext},
      H{kCtrlCombo, 1268, &cBlockPage::OnInheritSource}, H{kCtrlCombo, 1269, &cBlockPage::OnInheritParent},
      H{kCtrlCombo, 1254, &cBlockPage::OnGraphicKind},   H{kCtrlEditVal, 1036, &cBlockPage::OnPreview},
      H{kCtrlButton, 1446, &cBlockPage::OnGraphicList},  H{kCtrlEditVal, 1038, &cBlockPage::OnPreview},
      H{kCtrlCombo, 1260, &cBlockPage::OnMarkShow},      H{kCtrlEditVal, 11040, &cBlockPage::OnPreview},
      H{kCtrlButton, 1445, &cBlockPage::OnMarkList},     H{kCtrlCombo, 1263, &cBlockPage::OnAction},
      H{kCtrlCombo, 1270, &cBlockPage::OnItemSource},    H{kCtrlCombo, 12640, &cBlockPage::OnNothing},
  };
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  if (g_StageEdit.m_nEditSource == kEditStagePalette) m_vWorkPalette = g_Stage.m_vBlock;
  if (g_StageEdit.m_nEditSource == kEditCommonPalette) m_vWorkPalette = g_CommonPalette.m_vBlock;
  m_lpWorkPalette = &m_vWorkPalette;
  // A palette entry is edited through the work palette from the start, so
  // that stepping away and back keeps what was typed.
  if (IsPaletteSource() && g_StageEdit.m_nPenIndex >= 0 && g_StageEdit.m_nPenIndex < m_vWorkPalette.GetSize())
    SetEntry(m_vWorkPalette[static_cast<size_t>(g_StageEdit.m_nPenIndex)]);
  else if (g_StageEdit.m_lpEditBlock)
    SetEntry(*g_StageEdit.m_lpEditBlock);
  BindControls();
}

cBlockPage::~cBlockPage() {
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

void cBlockPage::SetEntry(const cEdBlock& entry) {
  m_Data = entry;
  if (m_Data.m_bbInherit.GetSize() < kBlockInheritCount) m_Data.m_bbInherit.resize(kBlockInheritCount, 0);
  if (m_bInit) {
    m_Conds.m_List.m_Ctrl.m_vecSelMark.clear();
    AttachList(m_Conds.m_List);
  }
}

void cBlockPage::BindControls() {
  const int source = g_StageEdit.m_nEditSource;
  NamesOf(m_vInheritNames, source == kEditPlaced          ? InheritSourceNames
                           : source == kEditStagePalette ? InheritSourceCommonNames
                                                         : InheritSourceNoneNames);
  NamesOf(m_vGraphicNames, GraphicKindNames);
  NamesOf(m_vOnOffNames, OnOffNames);
  NamesOf(m_vMarkNames, MarkShowNames);
  NamesOf(m_vHitNames, BlockHitTypeNames);
  NamesOf(m_vFactionNames, IgnoreFactionNames);
  NamesOf(m_vActionNames, BlockActionNames);
  NamesOf(m_vJudgeNames, CondJudgeNames);
  NamesOf(m_vItemSourceNames, source == kEditCommonPalette || source == kEditProjectDefault ? ItemSourceCommonNames
                                                                                              : ItemSourceNames);
  MakeNumberedNamesFrom1(m_vParentNames, BlockPaletteOf(m_Data.m_nInheritSource));
  MakeNumberedNamesFrom1(m_vItemNames, ItemPaletteOf(m_Data.m_nItemSource));

  m_vCombo8.resize(9);
  m_vCombo8[0].m_Param.SetList(1268, &m_Data.m_nInheritSource, &m_vInheritNames, 0);
  m_vCombo8[1].m_Param.SetList(1255, &m_Data.m_nCondType, &m_vJudgeNames, 0);
  m_vCombo8[2].m_Param.SetList(1254, &m_Data.m_nGraphicKind, &m_vGraphicNames, 0);
  m_vCombo8[3].m_Param.SetList(1258, &m_Data.m_bTransparent, &m_vOnOffNames, 0);
  m_vCombo8[4].m_Param.SetList(1260, &m_Data.m_nMarkShow, &m_vMarkNames, 0);
  m_vCombo8[5].m_Param.SetList(1259, &m_Data.m_nHitType, &m_vHitNames, 0);
  // "なし" stores 255, "0" to "7" their number: the list's offset of -1 as
  // a table, since an unsigned byte cannot step from 255 to position 0.
  m_vFactionValues = {255, 0, 1, 2, 3, 4, 5, 6, 7};
  m_vCombo8[6].m_Param.SetList(1262, &m_Data.m_nIgnoreFaction, &m_vFactionNames, 0);
  m_vCombo8[6].m_Param.m_lpTable = &m_vFactionValues;
  m_vCombo8[7].m_Param.SetList(1263, &m_Data.m_nAction, &m_vActionNames, 0);
  m_vCombo8[8].m_Param.SetList(1270, &m_Data.m_nItemSource, &m_vItemSourceNames, 0);
  m_vCombo16.resize(2);
  m_vCombo16[0].m_Param.SetList(1269, &m_Data.m_nInheritIndex, &m_vParentNames, 1);
  m_vCombo16[1].m_Param.SetList(12640, &m_Data.m_nItemIndex, &m_vItemNames, 1);
  m_vText.resize(1);
  m_vText[0].m_Param.Set(1002, &m_Data.m_strName, 20, 0);
  m_vValue16.resize(3);
  m_vValue16[0].m_Param.Set(1036, &m_Data.m_nGraphicNo, std::int16_t{1}, std::int16_t{999}, 1037, std::int16_t{1});
  m_vValue16[1].m_Param.Set(1038, &m_Data.m_nGraphicFrame, std::int16_t{0}, std::int16_t{999}, 1039,
                            std::int16_t{1});
  m_vValue16[2].m_Param.Set(11040, &m_Data.m_nMarkNo, std::int16_t{0}, std::int16_t{119}, 1047, std::int16_t{1});
  m_vValue32.resize(1);
  m_vValue32[0].m_Param.Set(1130, &m_Data.m_nActionX, -999, 999, 1087, 1);
  m_vCheck.resize(3 + kBlockInheritCount);
  m_vCheck[0].m_Param.Set(1051, &m_Data.m_bCondLatch);
  m_vCheck[1].m_Param.Set(1181, &m_Data.m_bFront);
  m_vCheck[2].m_Param.Set(1182, &m_Data.m_bNoSummon);
  for (int i = 0; i < kBlockInheritCount; ++i)
    m_vCheck[static_cast<size_t>(3 + i)].m_Param.Set(kFirstInheritBox + i, &m_Data.m_bbInherit[static_cast<size_t>(i)]);
  const WORD buttons[] = {1021, 1022, 1041, 1042, 1043, 1445, 1446};
  m_vButton.resize(std::size(buttons));
  for (size_t i = 0; i < std::size(buttons); ++i) m_vButton[i].m_Param.Set(buttons[i]);
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
  m_Conds.Bind(AppearanceCondListSetup(true), &m_Data.m_vCond);
}

void cBlockPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  m_Conds.Register(this);
  RegisterControls(m_vCombo8);
  RegisterControls(m_vCombo16);
  RegisterControls(m_vText);
  RegisterControls(m_vValue16);
  RegisterControls(m_vValue32);
  RegisterControls(m_vCheck);
  RegisterControls(m_vButton);
  RegisterDraw(m_Preview);
  RegisterDraw(m_Sample);
  m_Conds.Ctrl().SelectOnly(0, 0);
  const int source = g_StageEdit.m_nEditSource;
  if (source == kEditCommonPalette || source == kEditProjectDefault) {
    EnableControl(m_vCombo8, 1268, 0);
    EnableControl(m_vCombo16, 1269, 0);
  }
  ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
  DataToControls();
  for (int i = 0; i < kBlockInheritCount; ++i) EnableInheritGroup(i);
  m_bInit = 1;
  RunChangeHandlers();
}

void cBlockPage::EnableInheritGroup(int group) {
  EnableGroupControls(*this, kInheritGroups[group], 7, m_Data.m_bbInherit[static_cast<size_t>(group)] ? 0 : 1);
}

void cBlockPage::PullInherited() {
  ControlsToData();
  m_Data.ApplyInherit();
  DataToControls();
}

void cBlockPage::RunChangeHandlers(WORD except) {
  if (!m_bInit) return;
  for (const auto& handler : m_vHandler)
    if (handler.m_nKind != kCtrlButton && handler.m_nId != except) (this->*handler.m_pfnHandler)();
}

void cBlockPage::OnInheritSource() {
  const int source = m_Data.m_nInheritSource;
  auto* parent = FindControl(m_vCombo16, 1269);
  if (!parent) return;
  if (source == kInheritNone) {
    parent->m_Ctrl.Enable(0);
    m_Data.m_bbInherit.Fill(0);
    for (int i = 0; i < kBlockInheritCount; ++i) {
      EnableControl(m_vCheck, kFirstInheritBox + i, 0);
      EnableInheritGroup(i);
    }
    DataToControls();
    RunChangeHandlers(1268);
  } else {
    const bool editable = g_StageEdit.m_nEditSource == kEditPlaced || g_StageEdit.m_nEditSource == kEditStagePalette;
    parent->m_Ctrl.Enable(editable);
    for (int i = 0; i < kBlockInheritCount; ++i) EnableControl(m_vCheck, kFirstInheritBox + i, 1);
    FillNumbered(parent->m_Ctrl, m_vParentNames, BlockPaletteOf(source));
  }
  PullInherited();
}

void cBlockPage::OnGraphicKind() {
  auto* frame = FindControl(m_vValue16, 1038);
  auto* number = FindControl(m_vValue16, 1036);
  if (!frame || !number) return;
  const int kind = m_Data.m_nGraphicKind;
  HWND list = GetDlgItem(m_hWnd, 1446);
  if (kind == 1) {
    frame->m_Ctrl.Enable(1);
    frame->m_Ctrl.SetRange(0, 39);
    number->m_Ctrl.SetRange(1, 119);
    EnableWindow(list, TRUE);
  } else if (kind == 4) {
    frame->m_Ctrl.Enable(1);
    frame->m_Ctrl.SetRange(0, 239);
    // Without exclusive bitmaps beyond the empty entry 0 there is nothing
    // to choose: the number stays 0 rather than taking an inverted range.
    const int last = g_Database.m_vecCharaExcBmp.GetSize() - 1;
    if (last >= 1) number->m_Ctrl.SetRange(1, static_cast<std::int16_t>(last));
    else number->m_Ctrl.SetRange(0, 0);
    EnableWindow(list, FALSE);
  } else {
    frame->m_Ctrl.Enable(0);
    number->m_Ctrl.SetRange(1, 119);
    EnableWindow(list, TRUE);
  }
  // The edits take their values again within the new ranges.
  frame->m_Ctrl.DataToCtrl();
  number->m_Ctrl.DataToCtrl();
  ControlsToData();
  OnPreview();
}

void cBlockPage::OnPreview() {
  DrawPreview(m_Sample);
  DrawPreview(m_Preview);
}

void cBlockPage::OnGraphicList() {
  auto* number = FindControl(m_vValue16, 1036);
  auto* button = FindControl(m_vButton, 1446);
  if (!number || !button) return;
  std::int16_t picked = m_Data.m_nGraphicNo;
  if (OpenGraphicDialogForKind(&picked, m_Data.m_nGraphicKind, this, &button->m_Ctrl)) {
    number->m_Ctrl.SetValue(picked);
    ControlsToData();
    OnPreview();
  }
}

void cBlockPage::OnMarkShow() {
  const int show = m_Data.m_nMarkShow != 0;
  EnableControl(m_vValue16, 11040, show);
  EnableControl(m_vButton, 1445, show);
  OnPreview();
}

void cBlockPage::OnMarkList() {
  auto* number = FindControl(m_vValue16, 11040);
  auto* button = FindControl(m_vButton, 1445);
  if (!number || !button) return;
  std::int16_t picked = m_Data.m_nMarkNo;
  if (OpenGraphicDialog(&picked, 4, this, &button->m_Ctrl)) {
    number->m_Ctrl.SetValue(picked);
    ControlsToData();
    OnPreview();
  }
}

void cBlockPage::OnAction() {
  auto* x = FindControl(m_vValue32, 1130);
  if (!x) return;
  const int action = m_Data.m_nAction;
  if (action < 0 || action >= static_cast<int>(std::size(kActionParams))) return;
  const ActionParam& p = kActionParams[action];
  x->m_Ctrl.Enable(!(p.min == 0 && p.max == 0));
  x->m_Ctrl.SetRange(p.min, p.max);
  if (m_nLastAction != -1 && m_nLastAction != action && m_nLastActionIndex == g_StageEdit.m_nPenIndex)
    m_Data.m_nActionX = p.def;
  x->m_Ctrl.DataToCtrl();
  ControlsToData();
  m_nLastAction = action;
  m_nLastActionIndex = g_StageEdit.m_nPenIndex;
}

void cBlockPage::OnItemSource() {
  auto* item = FindControl(m_vCombo16, 12640);
  if (!item) return;
  const int source = m_Data.m_nItemSource;
  item->m_Ctrl.Enable(source != 0);
  if (source != 0) FillNumbered(item->m_Ctrl, m_vItemNames, ItemPaletteOf(source));
}

void cBlockPage::StepBlockEntry(int step) {
  cVector<cEdBlock>& work = *m_lpWorkPalette;
  int& index = g_StageEdit.m_nPenIndex;
  if (work.GetSize() < 2 || index < 0 || index >= work.GetSize()) return;
  ControlsToData();
  work[static_cast<size_t>(index)] = m_Data;
  AddWrap(index, step, 1, work.GetSize() - 1);
  g_StageEdit.m_lpEditBlock = &work[static_cast<size_t>(index)];
  SetEntry(work[static_cast<size_t>(index)]);
  m_nLastAction = -1;
  m_Conds.Ctrl().SelectOnly(0, 0);
  DataToControls();
  for (int i = 0; i < kBlockInheritCount; ++i) EnableInheritGroup(i);
  RunChangeHandlers();
  ShowEntryNumber(m_hWnd, index, true);
  Redraw();
}

void cBlockPage::DrawPreview(CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>& area) {
  cGdiSurface& surface = area.m_Ctrl.m_sfBack;
  if (!m_bInit || !surface.m_hDC) return;
  surface.Clear(RGB(0, 0, 0));
  DrawChip(surface, 0, 0, 0, m_Data.m_nGraphicKind, m_Data.m_nGraphicNo, m_Data.m_nGraphicFrame, nullptr,
           m_Data.m_nMarkShow, m_Data.m_nMarkNo, 0);
  area.m_Ctrl.Present();
}

void cBlockPage::Redraw() {
  if (!m_bInit) return;
  OnPreview();
}

void cBlockPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit) return;
  const int list = m_Conds.OnCommand(wParam);
  if (list == 2) return;  // a refused paste changes nothing
  if (list == 0) {
    if (IsControlChange(wParam)) ControlsToData();
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    if ((wParam >> 16) == 0 && id >= kFirstInheritBox && id < kFirstInheritBox + kBlockInheritCount) {
      const int group = id - kFirstInheritBox;
      if (m_Data.m_bbInherit[static_cast<size_t>(group)]) PullInherited();
      EnableInheritGroup(group);
      RunChangeHandlers();
    }
    for (const auto& handler : m_vHandler)
      if (handler.IsFor(wParam)) {
        (this->*handler.m_pfnHandler)();
        break;
      }
  }
  RedrawList();
  TellChanged(*this);
}

void cBlockPage::WriteBack() {
  ControlsToData();
  static const cWriteBackTargets<cEdBlock> targets{&g_Stage.m_vBlock, &g_CommonPalette.m_vBlock,
                                                   [] { g_Stage.UpdateBlocksFromStage(); },
                                                   [] { g_Stage.UpdateBlocksFromCommon(); }, kMaskBlock};
  WriteBackEntry(m_Data, m_vWorkPalette, g_StageEdit.m_lpEditBlock, g_StageEdit.m_nEditSource,
                 g_StageEdit.m_nPenIndex, targets);
}

LRESULT cBlockPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      const auto* sheet = static_cast<cPropSheet*>(m_lpPropSheet);
      if (header->code == PSN_SETACTIVE) {
        DataToControls();
        for (int i = 0; i < kBlockInheritCount; ++i) EnableInheritGroup(i);
        RunChangeHandlers();
        ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
      } else if (header->code == PSN_KILLACTIVE) {
        ControlsToData();
      } else if (header->code == PSN_APPLY || header->code == PSN_RESET) {
        if (sheet) g_nBlockDataPage = sheet->GetCurPage();
        if (header->code == PSN_APPLY) WriteBack();
      }
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 1;
    }
    case WM_DESTROY:
      m_Conds.Unregister();
      if (g_lpMainWindow) g_lpMainWindow->OnBlockDataClosed();
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    default:
      break;
  }
  if (IsContextClick()) {
    POINT p{0, 0};
    GetCursorPos(&p);
    if (m_Conds.Ctrl().SelectAtPoint(p)) TrackPopup(m_Conds.Ctrl().m_hPopupMenu);
  }
  if (handled && m_bInit) Redraw();
  return handled ? 1 : 0;
}

// ---- the window -----------------------------------------------------------

cBlockDataWindow::cBlockDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager,
                                   cBlockDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager && slot) manager->AddSheet(this, slot);
  g_StageEdit.m_lpBlockDataWnd = this;
  g_StageEdit.m_lpCharaDataWnd = nullptr;
  g_StageEdit.m_lpItemDataWnd = nullptr;
}

cBlockDataWindow::~cBlockDataWindow() {
  DestroySheetWindow();
  SafeDelete(m_lpPage);
  // Later dialogs ask which data window is open: a closed one is none.
  if (g_StageEdit.m_lpBlockDataWnd == this) g_StageEdit.m_lpBlockDataWnd = nullptr;
}

void cBlockDataWindow::Create() {
  m_lpPage = new (std::nothrow) cBlockPage(m_lpOwner, m_lpWndManager);
  if (!m_lpPage) {
    ReportOutOfMemory();
    return;
  }
  m_vecPages.push_back(m_lpPage);
  BuildPropertySheet();
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, kCaption);
  SetCurPage(g_nBlockDataPage);
}

void OpenBlockDataWindow(cBlockDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager) {
  if (manager) manager->EnableAll(0);
  SafeDelete(slot);
  slot = new (std::nothrow) cBlockDataWindow(1, parent, manager, &slot);
  if (!slot) {
    ReportOutOfMemory();
    return;
  }
  slot->Create();
}
