/*
 * Implements the four-page character data window and its basic, display and ability pages. Each
 * page constructor maps control IDs to handlers, loads the opening entry and binds the controls to
 * the page's own working copy. Each page covers its own range of inheritance flags and enables
 * groups according to who controls the character. When a page is left, SyncPages copies its entry
 * into every other page so all four stay on one character. The window creates the pages, shares
 * the basic page's work palette and clears its global pointer on destruction.
 */
#include "editor/entries/chara_data.h"

#include <new>

#include "data/database.h"
#include "data/helpers.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/palette_entry.h"
#include "data/paths.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/flow_page.h"
#include "editor/mapview/map_drawing.h"

namespace {
constexpr char kCaption[] = "キャラデータ";

// Basic page: flags 0 to 8.
constexpr int kBasicGroups = 9;
// Row k holds the control IDs tied to inheritance flag k of this page, zero-padded to seven.
constexpr WORD kBasicInherit[kBasicGroups][7] = {
    {1002}, {1256, 1257}, {1261}, {1263}, {1044, 1041, 1042, 1043, 1255, 1051}, {1052}, {1259},
    {1040, 1046, 1053}, {1048, 1050, 1055},
};
// Row 1 holds the control kind and player controls; GroupLocked keeps this group fixed for placed
// and default characters.
constexpr int kControlGroup = 1;

// Display page: flags 9 to 22.
constexpr int kDisplayFirst = 9;
constexpr int kDisplayGroups = 14;
// Row k covers flag kDisplayFirst + k; for example, row 6, the mark controls, is flag 15.
constexpr WORD kDisplayInherit[kDisplayGroups][7] = {
    {1254, 1036, 1446, 1038}, {1263}, {1256}, {1258}, {1270, 1452, 1186}, {1264, 1179}, {1260, 11040, 1445},
    {1059}, {1265}, {1261, 1271}, {1262}, {1266}, {1061}, {1267, 1268},
};
// These are the groups the display handlers test with Inherited before acting.
constexpr int kDisplayGraphicGroup = 0;
constexpr int kDisplayMarkGroup = 6;
constexpr int kDisplayBlockGroup = 10;
constexpr int kDisplayViewGroup = 13;

// Ability page: flags 23 to 35.
constexpr int kAbilityFirst = 23;
constexpr int kAbilityGroups = 13;
constexpr WORD kAbilityInherit[kAbilityGroups][7] = {
    {1061}, {1063}, {1231}, {1065}, {1067}, {1230}, {1081}, {1069}, {1259}, {1257, 1078}, {1180, 1079}, {1071}, {1077},
};
// Row 10 holds the group box and the group number edit.
constexpr int kAbilityGroupGroup = 10;

bool IsFixedControlSource() {
  return g_StageEdit.m_nEditSource == kEditPlaced || g_StageEdit.m_nEditSource == kEditProjectDefault;
}

// Reads the live control's enabled state rather than m_Data, so a handler can tell whether earlier
// enable passes switched the control off.
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }

void AddDefaultFlowIfNone(cEdChara& chara) {
  // An entry that already has flows is left unchanged; only an empty flow list gets one default
  // flow.
  if (!chara.m_vFlow.empty()) return;
  cEdFlow flow;
  flow.SetDefault();
  chara.m_vFlow.push_back(flow);
}
}  // namespace

template <class Page>
void cCharaPage<Page>::OnLeave() {
  // Create sets m_lpWindow only for the basic, display and ability pages; without it, leaving a
  // page passes nothing on.
  if (m_lpWindow) m_lpWindow->SyncPages(this->m_Data, m_nPageIndex);
}

// ---- basic page -----------------------------------------------------------

cCharaBasicPage::cCharaBasicPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cCharaPage(140, parent, manager, 0, 0, kBasicGroups, kBasicInherit) {
  m_vHandler = {
      H{kCtrlButton, 1021, &cCharaBasicPage::OnStepPrev},
      H{kCtrlButton, 1022, &cCharaBasicPage::OnStepNext},
      H{kCtrlCombo, 1268, &cCharaBasicPage::OnInheritSourceChange},
      H{kCtrlCombo, 1269, &cCharaBasicPage::OnParentChange},
      H{kCtrlCombo, 1256, &cCharaBasicPage::OnControlKindChange},
      H{kCtrlCheck, 1052, &cCharaBasicPage::OnFacingChange},
      H{kCtrlEditVal, 1259, &cCharaBasicPage::OnNothing},
  };
  m_lpConds = &m_Conds;
  // The entry is loaded before the default flow is added and the controls are bound, so the
  // controls start from the completed copy.
  if (const cEdChara* entry = OpeningEntry()) SetEntry(*entry);
  // A character always has a flow: the working copy gets a default one, so
  // that only Apply stores it in the record.
  AddDefaultFlowIfNone(m_Data);
  BindControls();
}

void cCharaBasicPage::BindControls() {
  NamesOf(m_vControlNames, ControlNames);
  NamesOf(m_vPlayerNames, PlayerNoNames);
  NamesOf(m_vJudgeNames, CondJudgeNames);
  BindInheritance();
  AddText(1002, &m_Data.m_strName, 20);
  AddCombo8(1256, &m_Data.m_nControl, &m_vControlNames);
  AddCombo8(1257, &m_Data.m_nPlayerNo, &m_vPlayerNames);
  AddValue8(1261, &m_Data.m_nFaction, 0, 7, 1262);
  AddValue8(1263, &m_Data.m_nCharaId, 0, 99, 1264);
  AddCombo8(1255, &m_Data.m_nCondType, &m_vJudgeNames);
  AddCheck(1051, &m_Data.m_bCondLatch);
  AddCheck(1052, &m_Data.m_bFaceRight);
  AddValue8(1259, &m_Data.m_nCloneCount, 0, 32, 1260);
  AddValue16(1040, &m_Data.m_nOffsetX, -640, 640, 1045);
  AddValue16(1046, &m_Data.m_nCloneStepX, -640, 640, 1047);
  AddCheck(1053, &m_Data.m_bFlipOffsetX);
  AddValue16(1048, &m_Data.m_nOffsetY, -640, 640, 1049);
  AddValue16(1050, &m_Data.m_nCloneStepY, -640, 640, 1054);
  AddCheck(1055, &m_Data.m_bFlipOffsetY);
  BindInheritBoxes();
  AddButtons({1021, 1022, 1041, 1042, 1043});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Conds.Bind(AppearanceCondListSetup(false), &m_Data.m_vCond);
}

void cCharaBasicPage::InitPage() {
  // One player only: the number is kept but not offered.
  ShowWindow(GetDlgItem(m_hWnd, 1257), SW_HIDE);
  EnableWindow(GetDlgItem(m_hWnd, 1257), FALSE);
}

bool cCharaBasicPage::GroupLocked(int k) const {
  // A placed character and the project's default one keep who controls them.
  return k == kControlGroup && IsFixedControlSource();
}

void cCharaBasicPage::UpdateDependents() {
  // Change handlers run first and the computer-only groups 4 and 6 are applied after them, so
  // those groups' enable state comes last.
  RunChangeHandlers();
  UpdateComputerOnlyControls();
}

void cCharaBasicPage::OnInheritSourceChange() {
  ChangeInheritSource();
  // For placed and default characters the control group's inheritance box is disabled, so their
  // control kind cannot be switched to inherited.
  if (IsFixedControlSource()) EnableControl(m_vCheck, InheritBoxId(kControlGroup), 0);
  UpdateComputerOnlyControls();
}

void cCharaBasicPage::OnParentChange() {
  PullInherited();
  UpdateComputerOnlyControls();
}

void cCharaBasicPage::OnControlKindChange() {
  // Only a change on an enabled control combo recomputes the computer-only groups.
  if (Enabled(m_hWnd, 1256)) UpdateComputerOnlyControls();
}

// Each page draws the same character graphic from its own working copy.
void cCharaBasicPage::DrawEntry(cGdiSurface& surface) { DrawCharaGraphic(surface, 0, 0, m_Data, 0); }

// ---- display page ---------------------------------------------------------

cCharaDisplayPage::cCharaDisplayPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cCharaPage(200, parent, manager, 1, kDisplayFirst, kDisplayGroups, kDisplayInherit) {
  m_vHandler = {
      H{kCtrlButton, 1021, &cCharaDisplayPage::OnStepPrev},
      H{kCtrlButton, 1022, &cCharaDisplayPage::OnStepNext},
      H{kCtrlCombo, 1254, &cCharaDisplayPage::OnGraphicKindChange},
      H{kCtrlEditVal, 1036, &cCharaDisplayPage::OnPreview},
      H{kCtrlButton, 1446, &cCharaDisplayPage::OnGraphicList},
      H{kCtrlEditVal, 1038, &cCharaDisplayPage::OnPreview},
      H{kCtrlCombo, 1260, &cCharaDisplayPage::OnMarkChange},
      H{kCtrlEditVal, 11040, &cCharaDisplayPage::OnPreview},
      H{kCtrlButton, 1445, &cCharaDisplayPage::OnMarkList},
      H{kCtrlCombo, 1265, &cCharaDisplayPage::OnPreview},
      H{kCtrlCombo, 1261, &cCharaDisplayPage::OnPreview},
      H{kCtrlCombo, 1262, &cCharaDisplayPage::OnPreview},
      H{kCtrlCombo, 1267, &cCharaDisplayPage::OnViewChange},
  };
  if (const cEdChara* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

void cCharaDisplayPage::BindControls() {
  NamesOf(m_vGraphicNames, GraphicKindNames);
  // Animation sets numbered from 01 for entry 0; character effects with
  // "なし" for entry 0.
  MakeNumberedNames(m_vAnimeSetNames, g_Database.m_vecAnimeSet, nullptr, 0, 2, 1);
  MakeNumberedNames(m_vEffectNames, g_Database.m_vecCharaEffect, "なし", 0, 3, 0);
  NamesOf(m_vOnOffNames, OnOffNames);
  NamesOf(m_vRunNames, EffectRunModeNames);
  NamesOf(m_vMarkNames, MarkShowNames);
  NamesOf(m_vFlyingNames, FlyingNames);
  NamesOf(m_vInvincibleNames, InvincibleNames);
  m_vColorNames.clear();
  // Copying stops at kColorNameCount or at the first empty name, whichever comes first, so the
  // table needs no end marker.
  for (int i = 0; i < kColorNameCount && !ColorNames[i].IsEmpty(); ++i) m_vColorNames.push_back(ColorNames[i]);
  NamesOf(m_vGiantNames, GiantNames);
  NamesOf(m_vSightNames, SightShapeNames);

  AddCombo8(1254, &m_Data.m_nGraphicKind, &m_vGraphicNames);
  AddValue16(1036, &m_Data.m_nGraphicNo, 1, 999, 1037);
  AddValue16(1038, &m_Data.m_nGraphicShift, -999, 999, 1039);
  AddCombo16(1263, &m_Data.m_nAnimeSet, &m_vAnimeSetNames);
  AddValue8(1256, &m_Data.m_nZ, 0, 7, 1257);
  AddCombo8(1258, &m_Data.m_bTransparent, &m_vOnOffNames);
  AddCombo16(1270, &m_Data.m_nStartEffect, &m_vEffectNames);
  AddCombo8(1452, &m_Data.m_nStartEffectRun, &m_vRunNames);
  AddCheck(1186, &m_Data.m_bStartEffectLoop);
  AddCombo16(1264, &m_Data.m_nDeathEffect, &m_vEffectNames);
  AddCombo8(1179, &m_Data.m_nDeathEffectRun, &m_vRunNames);
  AddCombo8(1260, &m_Data.m_nMarkShow, &m_vMarkNames);
  AddValue16(11040, &m_Data.m_nMarkNo, 0, 119, 1047);
  AddCheck(1059, &m_Data.m_bFixedDir);
  AddCombo8(1265, &m_Data.m_nFlying, &m_vFlyingNames);
  AddCombo8(1261, &m_Data.m_nInvincible, &m_vInvincibleNames);
  AddCombo8(1271, &m_Data.m_nInvincibleEffect, &m_vColorNames);
  AddCombo8(1262, &m_Data.m_bBlock, &m_vOnOffNames);
  AddCombo8(1266, &m_Data.m_nGiant, &m_vGiantNames, 1);  // stored as position + 1
  AddCheck(1061, &m_Data.m_bScrollSync);
  AddCombo8(1267, &m_Data.m_nSightShape, &m_vSightNames);
  AddValue8(1268, &m_Data.m_nSightRange, 0, 40, 1269);
  BindInheritBoxes();
  AddButtons({1021, 1022, 1445, 1446});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
  m_Sample.m_Param.Set(1070, 32, 32, -1, -1);
}

void cCharaDisplayPage::UpdateDependents() {
  // Group 10, the block combo, is enabled only for computer characters unless it is inherited.
  // Then the inheritance boxes follow the source, and the change handlers adjust the rest.
  ApplyComputerOnly({kDisplayBlockGroup});
  EnableBoxesBySource();
  RunChangeHandlers();
}

void cCharaDisplayPage::OnGraphicKindChange() {
  // A disabled combo in a group that is not inherited does nothing. An inherited group only
  // refreshes the preview. An enabled combo that is not inherited refits the graphic ranges first.
  if (!Enabled(m_hWnd, 1254) && !Inherited(kDisplayGraphicGroup)) return;
  if (!Inherited(kDisplayGraphicGroup)) ApplyGraphicKind(m_Data.m_nGraphicKind, -19, 19, -239, 239);
  OnPreview();
}

void cCharaDisplayPage::OnMarkChange() {
  if (Inherited(kDisplayMarkGroup) || !Enabled(m_hWnd, 1260)) return;
  ApplyMarkShow(m_Data.m_nMarkShow);
}

void cCharaDisplayPage::OnViewChange() {
  if (Inherited(kDisplayViewGroup)) return;
  // A computer character has no view of its own; a player's range applies
  // to every view but the whole screen.
  const bool player = m_Data.m_nControl == 0;
  EnableControl(m_vCombo8, 1267, player);
  EnableControl(m_vValue8, 1268, player && m_Data.m_nSightShape != 0);
}

void cCharaDisplayPage::DrawEntry(cGdiSurface& surface) { DrawCharaGraphic(surface, 0, 0, m_Data, 0); }

// ---- ability page ---------------------------------------------------------

cCharaAbilityPage::cCharaAbilityPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cCharaPage(143, parent, manager, 2, kAbilityFirst, kAbilityGroups, kAbilityInherit) {
  m_vHandler = {
      H{kCtrlButton, 1021, &cCharaAbilityPage::OnStepPrev}, H{kCtrlButton, 1022, &cCharaAbilityPage::OnStepNext},
      H{kCtrlCombo, 1257, &cCharaAbilityPage::OnNothing},   H{kCtrlCheck, 1180, &cCharaAbilityPage::OnHasGroupChange},
      H{kCtrlCheck, 1077, &cCharaAbilityPage::OnNothing},
  };
  if (const cEdChara* entry = OpeningEntry()) SetEntry(*entry);
  BindControls();
}

void cCharaAbilityPage::BindControls() {
  NamesOf(m_vHitRangeNames, BodyHitRangeNames);
  MakeNumberedNames(m_vEffectNames, g_Database.m_vecEffect, "なし", 0, 2, 0);
  NamesOf(m_vActRangeNames, ActRangeNames);
  NamesOf(m_vActCondNames, ActCondModeNames);
  AddValue32(1061, &m_Data.m_nHP, 1, 999999, 1062);
  AddValue32(1063, &m_Data.m_nSP, 0, 999999, 1064);
  AddCombo8(1231, &m_Data.m_nBodyHitRange, &m_vHitRangeNames);
  AddValue32(1065, &m_Data.m_nBodyPower, -999999, 999999, 1066);
  AddValueS8(1067, &m_Data.m_nBodyImpact, 0, 20, 1068);
  AddCombo16(1230, &m_Data.m_nBodyEffect, &m_vEffectNames);
  AddValue32(1081, &m_Data.m_nDefence, 0, 999999, 1082);
  AddValue8(1069, &m_Data.m_nImpactResist, 0, 20, 1070);
  AddValue16(1259, &m_Data.m_nStopEase, 0, 200, 1260);
  AddCombo8(1257, &m_Data.m_nActRange, &m_vActRangeNames);
  AddCombo8(1078, &m_Data.m_nActCondMode, &m_vActCondNames);
  AddCheck(1180, &m_Data.m_bGroup);
  AddValue16(1079, &m_Data.m_nGroupNo, 0, 59, 1080);
  AddValue32(1071, &m_Data.m_nScore, -999999, 999999, 1072);
  AddCheck(1077, &m_Data.m_bHoldItem);
  BindInheritBoxes();
  AddButtons({1021, 1022});
  m_Preview.m_Param.Set(1060, 32, 32, -1, -1);
}

void cCharaAbilityPage::InitPage() {
  // "EX" and "お金" of the template are not used.
  for (int id : {1073, 1074, 1075, 1076}) ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE);
}

void cCharaAbilityPage::UpdateDependents() {
  // A player character has no action condition, group, score or item taking.
  ApplyComputerOnly({9, 10, 11, 12});
  EnableBoxesBySource();
  RunChangeHandlers();
}

void cCharaAbilityPage::OnHasGroupChange() {
  if (Inherited(kAbilityGroupGroup) || !Enabled(m_hWnd, 1180)) return;
  // The group number is editable only while the group box is ticked. An inherited group, or a
  // disabled box, leaves both controls as earlier passes set them.
  EnableControl(m_vValue16, 1079, m_Data.m_bGroup != 0);
}

void cCharaAbilityPage::DrawEntry(cGdiSurface& surface) { DrawCharaGraphic(surface, 0, 0, m_Data, 0); }

// ---- the window -----------------------------------------------------------

cCharaDataWindow::cCharaDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager,
                                   cCharaDataWindow** slot)
    : cPropSheet(modeless, parent, manager) {
  m_lpListKey = this;
  if (manager && slot) manager->AddSheet(this, slot);
  BecomeCurrentDataWindow(this, g_StageEdit.m_lpCharaDataWnd);
}

cCharaDataWindow::~cCharaDataWindow() {
  // Pages are freed after the sheet window, in the reverse of their creation order.
  DestroySheetWindow();
  SafeDelete(m_lpFlowPage);
  SafeDelete(m_lpAbilityPage);
  SafeDelete(m_lpDisplayPage);
  SafeDelete(m_lpBasicPage);
  // Later dialogs ask which data window is open: a closed one is none.
  if (g_StageEdit.m_lpCharaDataWnd == this) g_StageEdit.m_lpCharaDataWnd = nullptr;
}

void cCharaDataWindow::Create() {
  m_lpBasicPage = new (std::nothrow) cCharaBasicPage(m_lpOwner, m_lpWndManager);
  if (!m_lpBasicPage) {
    ReportOutOfMemory();
    return;
  }
  // The basic page is checked first because the other pages copy from it. A later failure is
  // reported once, and the pages allocated so far are left for the destructor to free.
  m_lpDisplayPage = new (std::nothrow) cCharaDisplayPage(m_lpOwner, m_lpWndManager);
  m_lpAbilityPage = new (std::nothrow) cCharaAbilityPage(m_lpOwner, m_lpWndManager);
  m_lpFlowPage = new (std::nothrow) cCharaFlowPage(m_lpOwner, m_lpWndManager);
  if (!m_lpDisplayPage || !m_lpAbilityPage || !m_lpFlowPage) {
    ReportOutOfMemory();
    return;
  }
  // This order fixes the indexes SyncPages uses: 0 basic, 1 display, 2 ability, 3 flow.
  for (auto* page : std::initializer_list<DLG_CLASS*>{m_lpBasicPage, m_lpDisplayPage, m_lpAbilityPage, m_lpFlowPage})
    m_vecPages.push_back(page);
  // The flow page gets no window pointer; it reports through m_fnOnLeave instead.
  m_lpBasicPage->m_lpWindow = m_lpDisplayPage->m_lpWindow = m_lpAbilityPage->m_lpWindow = this;
  // The later pages step through the basic page's work palette and start
  // from its working copy.
  m_lpDisplayPage->m_lpWorkPalette = m_lpAbilityPage->m_lpWorkPalette = &m_lpBasicPage->m_vWorkPalette;
  m_lpFlowPage->m_lpWorkPalette = &m_lpBasicPage->m_vWorkPalette;
  // The flow page passes index 3, so the sync does not overwrite its own copy.
  m_lpFlowPage->m_fnOnLeave = [this](const cEdChara& entry) { SyncPages(entry, 3); };
  // Every other page starts from the basic page's copy, so all four open on the same entry,
  // default flow included.
  SyncPages(m_lpBasicPage->m_Data, 0);
  BuildPropertySheet();
  if (!m_hSheetWnd) return;
  SetWindowTextA(m_hSheetWnd, kCaption);
  // A remembered page index at or beyond the page count falls back to the first page.
  SetCurPage(g_nCharaDataPage < m_vecPages.GetSize() ? g_nCharaDataPage : 0);
}

void cCharaDataWindow::SyncPages(const cEdChara& entry, int from) {
  // Syncs a copy, so the default flow can be added without changing the caller's entry.
  cEdChara synced = entry;
  AddDefaultFlowIfNone(synced);
  // The page at index `from` is skipped, so the page being left keeps its own copy; for example,
  // from 2 updates pages 0, 1 and 3.
  if (from != 0 && m_lpBasicPage) m_lpBasicPage->SetEntry(synced);
  if (from != 1 && m_lpDisplayPage) m_lpDisplayPage->SetEntry(synced);
  if (from != 2 && m_lpAbilityPage) m_lpAbilityPage->SetEntry(synced);
  if (from != 3 && m_lpFlowPage) m_lpFlowPage->SetEntry(synced);
}

void OpenCharaDataWindow(cCharaDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager, bool disableOthers) {
  OpenEntryWindow(slot, parent, manager, disableOthers);
}
