#include "editor/entries/item_data.h"

#include <new>

#include "data/database.h"
#include "data/helpers.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/palette_entry.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/entries/graphic_dialog.h"
#include "editor/main_window.h"
#include "editor/map_view.h"
#include "editor/stage_edit.h"

namespace {
constexpr WORD kPageId = 202;
constexpr char kCaption[] = "アイテムデータ";
constexpr WORD kFirstInheritBox = 1024;
// The groups of this page; flags 8 to 12 are the effect page's.
constexpr int kBasicGroups = 8;
constexpr int kGraphicGroup = 4;

constexpr WORD kInheritGroups[kBasicGroups][7] = {
    {1002}, {1044, 1041, 1042, 1043, 1255, 1051}, {1040}, {1048}, {1254, 1036, 1446, 1038}, {1256}, {1258},
    {1260, 11040, 1445},
};

cItemBasicPage* g_lpInstance = nullptr;
INT_PTR ItemPageProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_lpInstance ? g_lpInstance->WndProc(h, m, w, l) : 0; }

bool IsPaletteSource() {
  return g_StageEdit.m_nEditSource == kEditStagePalette || g_StageEdit.m_nEditSource == kEditCommonPalette;
}
const cVector<cEdItem>& ItemPaletteOf(int source) {
  return source == kInheritStage ? g_Stage.m_vItem : g_CommonPalette.m_vItem;
}
}  // namespace

cItemBasicPage::cItemBasicPage(WND_BASE_CLASS* parent, cWndManager* manager) : DLG_CLASS(kPageId, parent, 2, manager) {
  g_lpInstance = this;
  m_lpfnDlgProc = &ItemPageProc;
  using H = cCtrlHandler<cItemBasicPage>;
  m_vHandler = {
      H{kCtrlButton, 1021, &cItemBasicPage::OnStepPrev},     H{kCtrlButton, 1022, &cItemBasicPage::OnStepNext},
      H{kCtrlCombo, 1268, &cItemBasicPage::OnInheritSource}, H{kCtrlCombo, 1269, &cItemBasicPage::OnInheritParent},
      H{kCtrlCombo, 1254, &cItemBasicPage::OnGraphicKind},   H{kCtrlEditVal, 1036, &cItemBasicPage::OnPreview},
      H{kCtrlButton, 1446, &cItemBasicPage::OnGraphicList},  H{kCtrlEditVal, 1038, &cItemBasicPage::OnPreview},
      H{kCtrlCombo, 1260, &cItemBasicPage::OnMarkShow},      H{kCtrlEditVal, 11040, &cItemBasicPage::OnPreview},
      H{kCtrlButton, 1445, &cItemBasicPage::OnMarkList},
  };
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  if (g_StageEdit.m_nEditSource == kEditStagePalette) m_vWorkPalette = g_Stage.m_vItem;
  if (g_StageEdit.m_nEditSource == kEditCommonPalette) m_vWorkPalette = g_CommonPalette.m_vItem;
  m_lpWorkPalette = &m_vWorkPalette;
  if (IsPaletteSource() && g_StageEdit.m_nPenIndex >= 0 && g_StageEdit.m_nPenIndex < m_vWorkPalette.GetSize())
    SetEntry(m_vWorkPalette[static_cast<size_t>(g_StageEdit.m_nPenIndex)]);
  else if (g_StageEdit.m_lpEditItem)
    SetEntry(*g_StageEdit.m_lpEditItem);
  BindControls();
}

cItemBasicPage::~cItemBasicPage() {
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

void cItemBasicPage::SetEntry(const cEdItem& entry) {
  m_Data = entry;
  if (m_Data.m_bbInherit.GetSize() < kItemInheritCount) m_Data.m_bbInherit.resize(kItemInheritCount, 0);
  if (m_bInit) {
    m_Conds.m_List.m_Ctrl.m_vecSelMark.clear();
    AttachList(m_Conds.m_List);
  }
}

void cItemBasicPage::BindControls() {
  const int source = g_StageEdit.m_nEditSource;
  NamesOf(m_vInheritNames, source == kEditPlaced          ? InheritSourceNames
                           : source == kEditStagePalette ? InheritSourceCommonNames
                                                         : InheritSourceNoneNames);
  NamesOf(m_vGraphicNames, GraphicKindNames);
  NamesOf(m_vOnOffNames, OnOffNames);
  NamesOf(m_vMarkNames, MarkShowNames);
  NamesOf(m_vJudgeNames, CondJudgeNames);
  MakeNumberedNamesFrom1(m_vParentNames, ItemPaletteOf(m_Data.m_nInheritSource));

  m_vCombo8.resize(5);
  m_vCombo8[0].m_Param.SetList(1268, &m_Data.m_nInheritSource, &m_vInheritNames, 0);
  m_vCombo8[1].m_Param.SetList(1255, &m_Data.m_nCondType, &m_vJudgeNames, 0);
  m_vCombo8[2].m_Param.SetList(1254, &m_Data.m_nGraphicKind, &m_vGraphicNames, 0);
  m_vCombo8[3].m_Param.SetList(1258, &m_Data.m_bTransparent, &m_vOnOffNames, 0);
  m_vCombo8[4].m_Param.SetList(1260, &m_Data.m_nMarkShow, &m_vMarkNames, 0);
  m_vCombo16.resize(1);
  m_vCombo16[0].m_Param.SetList(1269, &m_Data.m_nInheritIndex, &m_vParentNames, 1);
  m_vText.resize(1);
  m_vText[0].m_Param.Set(1002, &m_Data.m_strName, 20, 0);
  using S = std::int16_t;
  m_vValue16.resize(5);
  m_vValue16[0].m_Param.Set(1040, &m_Data.m_nOffsetX, S{-640}, S{640}, 1045, S{1});
  m_vValue16[1].m_Param.Set(1048, &m_Data.m_nOffsetY, S{-640}, S{640}, 1049, S{1});
  m_vValue16[2].m_Param.Set(1036, &m_Data.m_nGraphicNo, S{1}, S{999}, 1037, S{1});
  m_vValue16[3].m_Param.Set(1038, &m_Data.m_nGraphicFrame, S{0}, S{999}, 1039, S{1});
  m_vValue16[4].m_Param.Set(11040, &m_Data.m_nMarkNo, S{0}, S{119}, 1047, S{1});
  m_vValue8.resize(1);
  m_vValue8[0].m_Param.Set(1256, &m_Data.m_nZ, std::uint8_t{0}, std::uint8_t{7}, 1257, std::uint8_t{1});
  m_vCheck.resize(1 + kBasicGroups);
  m_vCheck[0].m_Param.Set(1051, &m_Data.m_bCondLatch);
  for (int i = 0; i < kBasicGroups; ++i)
    m_vCheck[static_cast<size_t>(1 + i)].m_Param.Set(kFirstInheritBox + i, &m_Data.m_bbInherit[static_cast<size_t>(i)]);
  const WORD buttons[] = {1021, 1022, 1041, 1042, 1043, 1445, 1446};
  m_vButton.resize(std::size(buttons));
  for (size_t i = 0; i < std::size(buttons); ++i) m_vButton[i].m_Param.Set(buttons[i]);
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
  m_Conds.Bind(AppearanceCondListSetup(true), &m_Data.m_vCond);
}

void cItemBasicPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  m_Conds.Register(this);
  RegisterControls(m_vCombo8);
  RegisterControls(m_vCombo16);
  RegisterControls(m_vText);
  RegisterControls(m_vValue16);
  RegisterControls(m_vValue8);
  RegisterControls(m_vCheck);
  RegisterControls(m_vButton);
  RegisterDraw(m_Preview);
  RegisterDraw(m_Sample);
  // The template's box 1032 belongs to no group of this page.
  ShowWindow(GetDlgItem(m_hWnd, 1032), SW_HIDE);
  m_Conds.Ctrl().SelectOnly(0, 0);
  const int source = g_StageEdit.m_nEditSource;
  if (source == kEditCommonPalette || source == kEditProjectDefault) {
    EnableControl(m_vCombo8, 1268, 0);
    EnableControl(m_vCombo16, 1269, 0);
  }
  ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
  DataToControls();
  for (int i = 0; i < kBasicGroups; ++i) EnableInheritGroup(i);
  m_bInit = 1;
  RunChangeHandlers();
}

void cItemBasicPage::EnableInheritGroup(int group) {
  EnableGroupControls(*this, kInheritGroups[group], 7, m_Data.m_bbInherit[static_cast<size_t>(group)] ? 0 : 1);
}

void cItemBasicPage::PullInherited() {
  ControlsToData();
  m_Data.ApplyInherit();
  DataToControls();
}

void cItemBasicPage::RunChangeHandlers(WORD except) {
  if (!m_bInit) return;
  for (const auto& handler : m_vHandler)
    if (handler.m_nKind != kCtrlButton && handler.m_nId != except) (this->*handler.m_pfnHandler)();
}

void cItemBasicPage::OnInheritSource() {
  const int source = m_Data.m_nInheritSource;
  auto* parent = FindControl(m_vCombo16, 1269);
  if (!parent) return;
  if (source == kInheritNone) {
    parent->m_Ctrl.Enable(0);
    m_Data.m_bbInherit.Fill(0);  // the effect page's flags too
    for (int i = 0; i < kBasicGroups; ++i) {
      EnableControl(m_vCheck, kFirstInheritBox + i, 0);
      EnableInheritGroup(i);
    }
    DataToControls();
    RunChangeHandlers(1268);
  } else {
    const bool editable = g_StageEdit.m_nEditSource == kEditPlaced || g_StageEdit.m_nEditSource == kEditStagePalette;
    parent->m_Ctrl.Enable(editable);
    for (int i = 0; i < kBasicGroups; ++i) EnableControl(m_vCheck, kFirstInheritBox + i, 1);
    MakeNumberedNamesFrom1(m_vParentNames, ItemPaletteOf(source));
    parent->m_Ctrl.SetStringList(&m_vParentNames);
    parent->m_Ctrl.DataToCtrl();
  }
  PullInherited();
}

void cItemBasicPage::OnGraphicKind() {
  auto* frame = FindControl(m_vValue16, 1038);
  auto* number = FindControl(m_vValue16, 1036);
  if (!frame || !number) return;
  // An inherited graphic keeps its controls as the group left them.
  if (!m_Data.m_bbInherit[kGraphicGroup]) {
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
      const int last = g_Database.m_vecCharaExcBmp.GetSize() - 1;
      if (last >= 1) number->m_Ctrl.SetRange(1, static_cast<std::int16_t>(last));
      else number->m_Ctrl.SetRange(0, 0);
      EnableWindow(list, FALSE);
    } else {
      frame->m_Ctrl.Enable(0);
      number->m_Ctrl.SetRange(1, 119);
      EnableWindow(list, TRUE);
    }
    frame->m_Ctrl.DataToCtrl();
    number->m_Ctrl.DataToCtrl();
    ControlsToData();
  }
  OnPreview();
}

void cItemBasicPage::OnPreview() {
  DrawPreview(m_Sample);
  DrawPreview(m_Preview);
}

void cItemBasicPage::OnGraphicList() {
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

void cItemBasicPage::OnMarkShow() {
  const int show = m_Data.m_nMarkShow != 0;
  EnableControl(m_vValue16, 11040, show);
  EnableControl(m_vButton, 1445, show);
  OnPreview();
}

void cItemBasicPage::OnMarkList() {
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

void cItemBasicPage::StepItemEntry(int step) {
  cVector<cEdItem>& work = *m_lpWorkPalette;
  int& index = g_StageEdit.m_nPenIndex;
  if (work.GetSize() < 2 || index < 0 || index >= work.GetSize()) return;
  ControlsToData();
  work[static_cast<size_t>(index)] = m_Data;
  AddWrap(index, step, 1, work.GetSize() - 1);
  g_StageEdit.m_lpEditItem = &work[static_cast<size_t>(index)];
  SetEntry(work[static_cast<size_t>(index)]);
  m_Conds.Ctrl().SelectOnly(0, 0);
  DataToControls();
  for (int i = 0; i < kBasicGroups; ++i) EnableInheritGroup(i);
  RunChangeHandlers();
  ShowEntryNumber(m_hWnd, index, true);
  Redraw();
}

void cItemBasicPage::DrawPreview(CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>& area) {
  cGdiSurface& surface = area.m_Ctrl.m_sfBack;
  if (!m_bInit || !surface.m_hDC) return;
  surface.Clear(RGB(0, 0, 0));
  cEdItem shown;
  shown.m_nGraphicKind = m_Data.m_nGraphicKind;
  shown.m_nGraphicNo = m_Data.m_nGraphicNo;
  shown.m_nGraphicFrame = m_Data.m_nGraphicFrame;
  shown.m_nMarkShow = m_Data.m_nMarkShow;
  shown.m_nMarkNo = m_Data.m_nMarkNo;
  DrawItemGraphic(surface, 0, 0, shown, 0);
  area.m_Ctrl.Present();
}

void cItemBasicPage::Redraw() {
  if (m_bInit) OnPreview();
}

void cItemBasicPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit) return;
  const int list = m_Conds.OnCommand(wParam);
  if (list == 2) return;  // a refused paste changes nothing
  if (list == 0) {
    if (IsControlChange(wParam)) ControlsToData();
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    if ((wParam >> 16) == 0 && id >= kFirstInheritBox && id < kFirstInheritBox + kBasicGroups) {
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

void cItemBasicPage::WriteBack() {
  ControlsToData();
  static const cWriteBackTargets<cEdItem> targets{&g_Stage.m_vItem, &g_CommonPalette.m_vItem,
                                                  [] { g_Stage.UpdateItemsFromStage(); },
                                                  [] { g_Stage.UpdateItemsFromCommon(); }, kMaskItem};
  WriteBackEntry(m_Data, m_vWorkPalette, g_StageEdit.m_lpEditItem, g_StageEdit.m_nEditSource,
                 g_StageEdit.m_nPenIndex, targets);
}

LRESULT cItemBasicPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
        for (int i = 0; i < kBasicGroups; ++i) EnableInheritGroup(i);
        RunChangeHandlers();
        ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
      } else if (header->code == PSN_KILLACTIVE) {
        ControlsToData();
      } else if (header->code == PSN_APPLY || header->code == PSN_RESET) {
        if (sheet) g_nItemDataPage = sheet->GetCurPage();
        if (header->code == PSN_APPLY) WriteBack();
      }
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 1;
    }
    case WM_DESTROY:
      m_Conds.Unregister();
      if (g_lpMainWindow) g_lpMainWindow->OnItemDataClosed();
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

cItemDataWindow::cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager && slot) manager->AddSheet(this, slot);
  g_StageEdit.m_lpItemDataWnd = this;
  g_StageEdit.m_lpBlockDataWnd = nullptr;
  g_StageEdit.m_lpCharaDataWnd = nullptr;
}

cItemDataWindow::~cItemDataWindow() {
  DestroySheetWindow();
  SafeDelete(m_lpBasicPage);
  if (g_StageEdit.m_lpItemDataWnd == this) g_StageEdit.m_lpItemDataWnd = nullptr;
}

void cItemDataWindow::Create() {
  m_lpBasicPage = new (std::nothrow) cItemBasicPage(m_lpOwner, m_lpWndManager);
  if (!m_lpBasicPage) {
    ReportOutOfMemory();
    return;
  }
  m_vecPages.push_back(m_lpBasicPage);
  BuildPropertySheet();
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, kCaption);
  SetCurPage(g_nItemDataPage < m_vecPages.GetSize() ? g_nItemDataPage : 0);
}

void OpenItemDataWindow(cItemDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager) {
  if (manager) manager->EnableAll(0);
  SafeDelete(slot);
  slot = new (std::nothrow) cItemDataWindow(1, parent, manager, &slot);
  if (!slot) {
    ReportOutOfMemory();
    return;
  }
  slot->Create();
}
