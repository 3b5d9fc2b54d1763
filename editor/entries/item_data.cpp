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
// The groups of this page; flags 8 to 12 are the effect page's.
constexpr int kBasicGroups = 8;
constexpr int kGraphicGroup = 4;

constexpr WORD kInheritGroups[kBasicGroups][7] = {
    {1002}, {1044, 1041, 1042, 1043, 1255, 1051}, {1040}, {1048}, {1254, 1036, 1446, 1038}, {1256}, {1258},
    {1260, 11040, 1445},
};

}  // namespace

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
  m_lpConds = &m_Conds;
  if (const cEdItem* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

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
  AddValue16(1040, &m_Data.m_nOffsetX, -640, 640, 1045);
  AddValue16(1048, &m_Data.m_nOffsetY, -640, 640, 1049);
  AddValue16(1036, &m_Data.m_nGraphicNo, 1, 999, 1037);
  AddValue16(1038, &m_Data.m_nGraphicFrame, 0, 999, 1039);
  AddValue16(11040, &m_Data.m_nMarkNo, 0, 119, 1047);
  AddValue8(1256, &m_Data.m_nZ, 0, 7, 1257);
  AddCheck(1051, &m_Data.m_bCondLatch);
  BindInheritBoxes();
  AddButtons({1021, 1022, 1041, 1042, 1043, 1445, 1446});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
  m_Conds.Bind(AppearanceCondListSetup(true), &m_Data.m_vCond);
}

void cItemBasicPage::InitPage() {
  // The template's box 1032 belongs to no group of this page.
  ShowWindow(GetDlgItem(m_hWnd, 1032), SW_HIDE);
}

void cItemBasicPage::OnGraphicKind() {
  // An inherited graphic keeps its controls as the group left them.
  if (!Inherited(kGraphicGroup)) ApplyGraphicKind(m_Data.m_nGraphicKind, 0, 39, 0, 239);
  OnPreview();
}

void cItemBasicPage::DrawEntry(cGdiSurface& surface) {
  cEdItem shown;
  shown.m_nGraphicKind = m_Data.m_nGraphicKind;
  shown.m_nGraphicNo = m_Data.m_nGraphicNo;
  shown.m_nGraphicFrame = m_Data.m_nGraphicFrame;
  shown.m_nMarkShow = m_Data.m_nMarkShow;
  shown.m_nMarkNo = m_Data.m_nMarkNo;
  DrawItemGraphic(surface, 0, 0, shown, 0);
}

cItemDataWindow::cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager && slot) manager->AddSheet(this, slot);
  BecomeCurrentDataWindow(this, g_StageEdit.m_lpItemDataWnd);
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
  OpenEntryWindow(slot, parent, manager);
}
