/*
 * Builds the dialogs of command kinds 25-31, 35 and 36 and registers their makers. For a new
 * command each constructor calls NewInstantCommand and writes defaults, then binds parameter slots
 * to controls, filling combo lists from database tables with MakeNumberedNames. The graphic dialog
 * keeps a preview in area 1070 and redraws it after every control change and after the graphic
 * chooser. The item dialog refills its item list from the palette chosen. The music dialog plays
 * the chosen track through g_Bgm and stops it when the dialog ends through 1000 or 1001.
 * EditingFlowCommand reads the stage editor's data windows and g_lpEditCmdFlow to tell whether the
 * command belongs to a flow.
 */
#include "editor/commands/look_dialogs.h"

#include "data/chara.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/palette_entry.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/database/graphic_dialog.h"
#include "editor/mapview/map_drawing.h"
#include "media/bgm.h"

namespace {

constexpr int kGraphicExclusive = 4;  // "専用bmp"


const cVector<cEdItem>& ItemsOfPalette(int palette) {
  // Palette 1 gives the stage's items, and any other value gives the common palette's items.
  return palette == 1 ? g_Stage.m_vItem : g_CommonPalette.m_vItem;
}

}  // namespace

bool EditingFlowCommand() {
  // This is true whenever the character data window is open. With only the item data window open,
  // it is true only while EditFlows has g_lpEditCmdFlow set.
  return g_StageEdit.m_lpCharaDataWnd != nullptr ||
         (g_StageEdit.m_lpItemDataWnd != nullptr && g_lpEditCmdFlow != nullptr);
}

// ---- kind 26: graphic -----------------------------------------------------------------

cCmdChangeGraphicDialog::cCmdChangeGraphicDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                                 cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    // A new graphic change starts as a character graphic, number 1, shift 0.
    p[0] = kGraphicChara;
    p[1] = 1;
    p[2] = 0;
  }
  BindCombo(1254, &p[0], GraphicKindNames);
  BindValue(1036, &p[1], 1, 999, 1037);
  BindValue(1038, &p[2], -999, 999, 1039);
  BindButton(1446);
  m_Preview.m_Param.Set(1070, 32, 32, 155, 12);
}

void cCmdChangeGraphicDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  RegisterDraw(m_Preview);
  DrawPreview();
}

void cCmdChangeGraphicDialog::OnControlChange() {
  auto* number = FindControl(m_vValue32, 1036);
  auto* shift = FindControl(m_vValue32, 1038);
  if (!number || !shift) return;
  const int kind = ChoiceOf(1254);
  // Ranges follow the kind. Character graphics take numbers 1-119 and shifts of ±19. Exclusive
  // bitmaps take 1 up to the last index of the database's bitmap table and shifts of ±239, with
  // the chooser button off. Other kinds keep 1-119 and disable the shift.
  if (kind == kGraphicChara) {
    shift->m_Ctrl.Enable(1);
    shift->m_Ctrl.SetRange(-19, 19);
    number->m_Ctrl.SetRange(1, 119);
    Enable(1446, 1);
  } else if (kind == kGraphicExclusive) {
    shift->m_Ctrl.Enable(1);
    shift->m_Ctrl.SetRange(-239, 239);
    number->m_Ctrl.SetRange(1, g_Database.m_vecCharaExcBmp.GetSize() - 1);
    Enable(1446, 0);
  } else {
    shift->m_Ctrl.Enable(0);
    number->m_Ctrl.SetRange(1, 119);
    Enable(1446, 1);
  }
  // Each control is notified after its range changes and before DrawPreview reads the values.
  number->m_Ctrl.OnChange();
  shift->m_Ctrl.OnChange();
  DrawPreview();
}

void cCmdChangeGraphicDialog::DrawPreview() {
  cGdiSurface& surface = m_Preview.m_Ctrl.m_sfBack;
  // Nothing is drawn before m_bInit is set or while the surface has no DC. OnInitDialog and Redraw
  // draw the preview again later.
  if (!m_bInit || !surface.m_hDC) return;
  surface.Clear(0);
  // A scratch character carries only the three graphic fields the controls show.
  cEdChara chara;
  chara.m_nGraphicKind = static_cast<std::uint8_t>(ChoiceOf(1254));
  chara.m_nGraphicNo = static_cast<std::int16_t>(ValueOf(1036));
  chara.m_nGraphicShift = static_cast<std::int16_t>(ValueOf(1038));
  DrawCharaGraphic(surface, 0, 0, chara, 0);
  m_Preview.m_Ctrl.Present();
}

void cCmdChangeGraphicDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if ((wParam & 0xFFFF) == 1446) {
    DLG_CLASS::OnCommand(wParam, lParam);
    // The chooser starts from the current number. Only a confirmed pick is written back, and the
    // preview redraws either way.
    std::int16_t picked = static_cast<std::int16_t>(ValueOf(1036));
    if (OpenGraphicDialogForKind(&picked, ChoiceOf(1254), this, Ctrl(1446)))
      if (auto* number = FindControl(m_vValue32, 1036)) number->m_Ctrl.SetValue(picked);
    DrawPreview();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kinds 27, 28, 30, 31: a database entry --------------------------------------------------

cCmdListChoiceDialog::cCmdListChoiceDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  // The command's kind chooses which of the four layouts this shared dialog builds.
  const int kind = cmd.CharaKind();
  if (IsNew()) {
    NewInstantCommand(cmd);
    // A new anime set starts at choice 0, and the other three kinds start at 1.
    p[0] = kind == kCmdAnimeSet ? 0 : 1;
  }
  switch (kind) {
    case kCmdAnimeSet:
      MakeNumberedNames(BindComboList(1223, &p[0]), g_Database.m_vecAnimeSet, nullptr, 0, 3, 1);
      break;
    case kCmdAnime:
      MakeNumberedNames(BindComboList(1263, &p[0], 1), g_Database.m_vecAnime, nullptr, 1, 3, 0);
      BindCheck(1496, &p[1]);
      break;
    default: {
      // Character and screen effects share one layout with the "なし" entry and differ only in combo
      // id and database table.
      const bool chara = kind == kCmdCharaEffect;
      cVector<cString>& lines = BindComboList(chara ? 1264 : 1235, &p[0]);
      if (chara) MakeNumberedNames(lines, g_Database.m_vecCharaEffect, "なし", 0, 3, 0);
      else MakeNumberedNames(lines, g_Database.m_vecScrEffect, "なし", 0, 3, 0);
      BindCombo(1178, &p[1], EffectRunModeNames);
      BindCheck(1168, &p[2]);
      break;
    }
  }
}

// ---- kind 29: effect -----------------------------------------------------------------------

cCmdPlayEffectDialog::cCmdPlayEffectDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    // A new effect starts at choice 1, with p[6] checked and p[7] at 100, inside its 1-1000 range.
    p[0] = 1;
    p[6] = 1;
    p[7] = 100;
  }
  MakeNumberedNames(BindComboList(1230, &p[0]), g_Database.m_vecEffect, "エフェクトの消去", 0, 3, 0);
  BindCombo(1232, &p[1], DisplayPosNames);
  BindValue(1206, &p[2], 0, 16383, 1207);
  BindValue(1210, &p[3], 0, 16383, 1211);
  BindValue(1040, &p[4], -999, 999, 1045);
  BindValue(1048, &p[5], -999, 999, 1049);
  BindCheck(1181, &p[6]);
  BindValue(1208, &p[7], 1, 1000, 1209);
  BindCheck(1231, &p[8]);
  BindCombo(1499, &p[9], BlockDotUnitNames);
}

void cCmdPlayEffectDialog::OnControlChange() {
  // Choice 0 disables every other control.
  if (ChoiceOf(1230) == 0) {
    for (WORD id : {1232, 1499, 1206, 1210, 1040, 1048, 1208, 1181, 1231}) Enable(id, 0);
    return;
  }
  for (WORD id : {1232, 1040, 1048, 1208, 1181, 1231}) Enable(id, 1);
  // Position choices 3 and above use unit, X and Y. Choice 2, for example, leaves those three
  // disabled.
  const int byCoordinates = ChoiceOf(1232) >= 3;
  for (WORD id : {1499, 1206, 1210}) Enable(id, byCoordinates);
}

// p[8], the check 1231, is the parameter handed to StoreAndCloseParallelUnlessWaiting.
void cCmdPlayEffectDialog::OnOk() { StoreAndCloseParallelUnlessWaiting(8); }

// ---- kind 25: item ------------------------------------------------------------------------

cCmdGetItemDialog::cCmdGetItemDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                     cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    p[0] = 0;
    p[1] = 1;
  }
  // When editing the common palette, only the common-palette choices are offered.
  BindCombo(1408, &p[0], g_StageEdit.m_nEditSource == kEditCommonPalette ? CommonPaletteOnlyNames : PaletteNames);
  m_lpItemList = &BindComboList(1409, &p[1], 1);
  // Only palettes 0 and 1 have item names, so any other choice leaves the list unfilled.
  if (p[0] == 0 || p[0] == 1) MakeNumberedNamesFrom1(*m_lpItemList, ItemsOfPalette(p[0]));
  BindStatic(1450);
}

void cCmdGetItemDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  // The static 1450 is shown only when the command belongs to a flow.
  Show(1450, EditingFlowCommand() ? 1 : 0);
}

void cCmdGetItemDialog::OnControlChange() {
  const int palette = ChoiceOf(1408);
  // The item list is refilled on each control change so that it matches the palette now chosen.
  if (palette == 0 || palette == 1) FillComboNumbered(m_vCombo32, 1409, *m_lpItemList, ItemsOfPalette(palette));
}

// ---- kinds 35 and 36: sound and music ------------------------------------------------------

cCmdPlaySoundDialog::cCmdPlaySoundDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                         cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    NewInstantCommand(cmd);
    cmd.m_vParam[0] = 1;
  }
  MakeNumberedNames(BindComboList(1131, &cmd.m_vParam[0], 1), g_Database.m_vecSound, nullptr, 1, 3, 0);
  BindQuiet();
  m_bSoundPreview = 1;
}

cCmdPlayBgmDialog::cCmdPlayBgmDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                     cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    NewInstantCommand(cmd);
    cmd.m_vParam[0] = 1;
  }
  MakeNumberedNames(BindComboList(11222, &cmd.m_vParam[0]), g_Database.m_vecBgm, "BGMの停止", 0, 3, 0);
  BindCheck(1168, &cmd.m_vParam[1]);
  BindButton(1309);
}

void cCmdPlayBgmDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  // Ending the dialog through 1000 or 1001 stops any track started by the play button.
  if (id == 1000 || id == 1001) g_Bgm.Stop();
  if (id == 1309 && HIWORD(wParam) == BN_CLICKED) {
    DLG_CLASS::OnCommand(wParam, lParam);
    const int index = ChoiceOf(11222);
    // Index 0 and indexes past the table play nothing.
    if (index <= 0 || index >= g_Database.m_vecBgm.GetSize()) return;
    const cEdBgm& bgm = g_Database.m_vecBgm[static_cast<size_t>(index)];
    // The track goes into slot 0 with the entry's path and volume. A failed Play shows an error
    // box.
    g_Bgm.SetTrack(0, bgm.m_sPath.GetStr(), bgm.m_nVolume);
    if (!g_Bgm.Play(0, 0, 1, 0, 1)) ErrorBoxF("読み込み失敗！");
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

void RegisterLookDialogs() {
  SetCmdKindDialogMaker(25, &MakeKindDialog<cCmdGetItemDialog>);
  SetCmdKindDialogMaker(26, &MakeKindDialog<cCmdChangeGraphicDialog>);
  SetCmdKindDialogMaker(27, &MakeKindDialog<cCmdChangeAnimeSetDialog>);
  SetCmdKindDialogMaker(28, &MakeKindDialog<cCmdPlayAnimeDialog>);
  SetCmdKindDialogMaker(29, &MakeKindDialog<cCmdPlayEffectDialog>);
  SetCmdKindDialogMaker(30, &MakeKindDialog<cCmdPlayCharaEffectDialog>);
  SetCmdKindDialogMaker(31, &MakeKindDialog<cCmdPlayScreenEffectDialog>);
  SetCmdKindDialogMaker(35, &MakeKindDialog<cCmdPlaySoundDialog>);
  SetCmdKindDialogMaker(36, &MakeKindDialog<cCmdPlayBgmDialog>);
}
