/*
 * Builds the stage settings sheet from three pages and holds its first page, "基本設定", with the
 * stage name and size, scroll limits, timing, music, display flags, ranking switches and the list
 * of background layers. Width and height are edited in page-local copies, so the stage's size
 * changes only in Apply, which calls SetSize after clearing the undo history and checking free
 * memory. The other bindings reach the record through ControlsToData. While the user types, the
 * page works out the memory a resize needs and the hidden scroll widths from what the edits show.
 * Background layers are edited in a cStageBackDialog made on demand for the list's current row and
 * kept in m_lpBackDialog. The sheet's OK or Apply reaches OnApplyNotice on the basic page, which
 * applies all three pages in order and marks the stage modified.
 */
#include "editor/settings/stage_settings.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "data/database.h"
#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/paths.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "media/bgm.h"
#include "ui/sheet/input_dialogs.h"

namespace {

constexpr WORD kBasicPageDialog = 144;
constexpr WORD kAdvancedPageDialog = 241;
constexpr WORD kHitRangePageDialog = 242;

constexpr WORD kWidthEdit = 11210;
constexpr WORD kHeightEdit = 11211;
constexpr WORD kMemoryText = 1427;
constexpr WORD kUndoDepthText = 1428;
constexpr WORD kBgmCombo = 11222;
constexpr WORD kBgmPlay = 1217;
constexpr WORD kNoClearWait = 1285;
constexpr WORD kTimeLimit = 1269;
constexpr WORD kBackList = 1222;
constexpr WORD kBackInsert = 1219;
constexpr WORD kBackEdit = 1220;
constexpr WORD kBackDelete = 1221;
constexpr WORD kBackAccelerators = 108;
constexpr WORD kBackPopupMenu = 115;
// The list's slots: cut, copy, paste, append, insert, clear, delete.
constexpr WORD kBackAccelIds[7] = {40009, 40001, 40007, 0, 40033, 0, 40032};
// In both slot tables, 0 marks a slot that has no command.
constexpr WORD kBackPopupIds[7] = {40038, 40039, 40040, 0, 40042, 0, 40043};
// The most background layers a stage holds.
constexpr int kMaxBackLayers = 100;

// Smallest stage size Apply accepts; ShowHiddenWidths also uses these to bound the left and top
// limits.
constexpr int kMinWidth = 20;
constexpr int kMinHeight = 15;

// The scroll limits: their check box, value edit and hidden-width static.
struct ScrollLimit {
  // check turns the limit on, edit holds it, and hidden shows how many blocks the limit hides;
  // rows run left, right, top, bottom, the order ShowHiddenWidths fills.
  WORD check, edit, hidden;
};
constexpr ScrollLimit kScrollLimits[4] = {
    {1265, 11214, 1429}, {1266, 11216, 1430}, {1267, 11218, 1431}, {1268, 11220, 1432}};
// Only as many ranking boxes as the stage's ranking vector holds, up to kRankingCount, are bound
// or enabled.
constexpr WORD kRankingBoxes[kRankingCount] = {1316, 1317, 1318, 1319, 1320};

}  // namespace

// Row text of the background list: a shown-at-start mark, then the colour number for a colour
// layer or the image path otherwise. A null layer leaves text untouched, and the index is not
// used.
void BackLayerText(cString& text, int, const cEdStageBack* layer) {
  if (!layer) return;
  const char* shown = layer->m_bShowAtStart ? "○" : "‐";
  if (layer->m_bByColour)
    FormatToString(text, "%s 色番号%d", shown, layer->m_nColour);
  else
    FormatToString(text, "%s %s", shown, layer->m_strImage.GetStr());
}

// ---- page "基本設定" ----------------------------------------------------------------

cStageBasicPage::cStageBasicPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSettingsPage(kBasicPageDialog, parent, manager) {
  cEdStage& s = g_Stage;
  // Width and height are bound to these copies, not to the stage, so a new size reaches the stage
  // only through SetSize in Apply.
  m_nWidth = s.m_nWidth;
  m_nHeight = s.m_nHeight;
  MakeTableList(m_vResizeX, ExpandXNames);
  MakeTableList(m_vResizeY, ExpandYNames);
  MakeTableList(m_vScrollModes, ScrollModeNames);
  MakeNumberedNames(m_vBgmNames, g_Database.m_vecBgm, "なし", 0, 3, 0);
  BindText(1002, &s.m_strName, 30, 1);
  BindValue(kWidthEdit, &m_nWidth, 1, kMaxStageSize, 11212);
  BindValue(kHeightEdit, &m_nHeight, 1, kMaxStageSize, 11166);
  // The resize directions live in EditConfig, not in the stage; Apply saves that file.
  BindCombo(1286, &EditConfig.m_nResizeDirX, &m_vResizeX);
  BindCombo(1287, &EditConfig.m_nResizeDirY, &m_vResizeY);
  BindCheck(1265, &s.m_bScrollMinXOn);
  BindValue(11214, &s.m_nScrollMinX, 0, 492, 11215);
  BindCheck(1266, &s.m_bScrollMaxXOn);
  BindValue(11216, &s.m_nScrollMaxX, 19, 511, 11217);
  BindCheck(1267, &s.m_bScrollMinYOn);
  BindValue(11218, &s.m_nScrollMinY, 0, 497, 11219);
  BindCheck(1268, &s.m_bScrollMaxYOn);
  BindValue(11220, &s.m_nScrollMaxY, 14, 511, 11221);
  BindCombo(1263, &s.m_nScrollModeX, &m_vScrollModes);
  BindValue(1256, &s.m_nAutoSpeedX, -480, 480, 1257);
  BindCombo(1264, &s.m_nScrollModeY, &m_vScrollModes);
  BindValue(1259, &s.m_nAutoSpeedY, -480, 480, 1260);
  BindCheck(kTimeLimit, &s.m_bTimeLimit);
  BindValue(1258, &s.m_nTimeLimit, 1, 999, 1261);
  BindValue(1262, &s.m_nWarnTime, 0, 999, 1270);
  BindValue(11223, &s.m_dGravity, 0.1, 1.0, 11168, 0.1);
  BindValue(1273, &s.m_nHeroDamageWait, 0, 9999, 1274);
  BindValue(1275, &s.m_nHeroSameWait, 1, 9999, 1276);
  BindValue(1277, &s.m_nEnemyDamageWait, 0, 9999, 1278);
  BindValue(1279, &s.m_nEnemySameWait, 1, 9999, 1280);
  BindCheck(1284, &s.m_bStatusWindow);
  BindCombo(kBgmCombo, &s.m_nBgm, &m_vBgmNames);
  BindButton(kBgmPlay);
  BindCheck(1448, &s.m_bBgmLoop);
  BindCheck(1449, &s.m_bBgmKeep);
  BindCheck(kNoClearWait, &s.m_bNoClearWait);
  BindCheck(1289, &s.m_bReplaySave);
  BindCheck(1271, &s.m_bStockLoad);
  BindCheck(1272, &s.m_bStockSave);
  BindCheck(1281, &s.m_bShowStageNo);
  BindCheck(1288, &s.m_bShowReady);
  BindCheck(1282, &s.m_bShowClear);
  BindCheck(1283, &s.m_bShowGameOver);
  // Bounded by both the box array and the stage's vector, so neither is indexed past its end.
  const int ranking = std::min(kRankingCount, s.m_vRanking.GetSize());
  for (int i = 0; i < ranking; ++i) BindCheck(kRankingBoxes[i], &s.m_vRanking.At(i));
  for (WORD id : {kBackInsert, kBackEdit, kBackDelete}) BindButton(id);
  // The list is given the stage's layer vector, m_CurBack, BackLayerText for its rows and
  // kMaxBackLayers.
  m_BackList.m_Param.Set(kBackList, nullptr, &s.m_vBack, &m_CurBack, 0, &BackLayerText, 0, 0, kMaxBackLayers, 0, 0,
                         1);
}

cStageBasicPage::~cStageBasicPage() { SafeDelete(m_lpBackDialog); }

void cStageBasicPage::RegisterMore() {
  RegisterList(m_BackList);
  m_BackList.m_Ctrl.SetAccelerators(kBackAccelerators, kBackAccelIds);
  m_BackList.m_Ctrl.SetPopupMenu(kBackPopupMenu, kBackPopupIds);
  if (g_Stage.m_vBack.GetSize() > 0) m_BackList.m_Ctrl.SetCurIndex(0, 1);
  // Memory and hidden widths are first shown here, once the edits hold the record's values; after
  // that they are shown again after each relevant change.
  ShowMemory();
  ShowHiddenWidths();
}

// The value the int edit of the id shows now, or 0 when the id is not bound as an int value.
int cStageBasicPage::EnteredValue(unsigned id) {
  if (auto* entry = FindControl(m_vIntValue, id)) return entry->m_Ctrl.GetValue();
  return 0;
}

void cStageBasicPage::UpdateEnables() {
  for (const ScrollLimit& limit : kScrollLimits) {
    const bool on = IsTicked(limit.check);
    EnableItem(limit.edit, on);
    // The hidden-width static has no binding, so it is enabled through its window directly.
    EnableWindow(GetDlgItem(m_hWnd, limit.hidden), on ? TRUE : FALSE);
  }
  const bool timed = IsTicked(kTimeLimit);
  EnableItem(1258, timed);
  EnableItem(1262, timed);
  const bool ranking = !IsTicked(kNoClearWait);
  const int boxes = std::min(kRankingCount, g_Stage.m_vRanking.GetSize());
  for (int i = 0; i < boxes; ++i) EnableItem(kRankingBoxes[i], ranking);
}

void cStageBasicPage::ShowMemory() {
  const int width = EnteredValue(kWidthEdit), height = EnteredValue(kHeightEdit);
  // Memory for one undo level at the entered size; the need shown is two such levels.
  const std::uint64_t level = cStageEditState::UndoLevelSize(width, height);
  const std::uint64_t need = 2 * level;
  // What the history holds now comes free when the stage is resized.
  const std::uint64_t available =
      cStageEditState::UndoLevelSize(g_Stage.m_nWidth, g_Stage.m_nHeight) + QueryFreeMemory();
  char text[64];
  std::snprintf(text, sizeof text, "%9u KB\r\n%9u KB\r\n", static_cast<unsigned>(need / 1024),
                static_cast<unsigned>(std::min<std::uint64_t>(available / 1024, 0xFFFFFFFFu)));
  SetDlgItemTextA(m_hWnd, kMemoryText, text);
  // Undo levels that fit in what remains after those two levels. For example, level 100, available
  // 1000 and need 200 give (1000 - 200) / 100 = 8. A zero level, or too little memory, gives 0.
  const std::uint64_t largest = available > need && level > 0 ? (available - need) / level : 0;
  // The notice appears only when fewer levels fit than the stage keeps, e.g. "※元に戻せる回数 10 → 8";
  // otherwise the text is cleared.
  if (largest < static_cast<std::uint64_t>(std::max(g_Stage.m_nUndoLevels, 0)))
    std::snprintf(text, sizeof text, "※元に戻せる回数 %d → %d", g_Stage.m_nUndoLevels, static_cast<int>(largest));
  else
    text[0] = '\0';
  SetDlgItemTextA(m_hWnd, kUndoDepthText, text);
}

void cStageBasicPage::ShowHiddenWidths() {
  const int w = EnteredValue(kWidthEdit), h = EnteredValue(kHeightEdit);
  // Each limit is first cut to what the entered size allows: with width 100, a left limit of 90
  // counts as min(90, 100 - 20) = 80 hidden blocks.
  const int left = std::min(EnteredValue(11214), w - kMinWidth);
  const int right = std::min(EnteredValue(11216), w - 1);
  const int top = std::min(EnteredValue(11218), h - kMinHeight);
  const int bottom = std::min(EnteredValue(11220), h - 1);
  // Right and bottom hide what lies past the limit: width 100 and a right limit of 89 hide 100 -
  // 89 - 1 = 10 blocks.
  const int hidden[4] = {left, w - right - 1, top, h - bottom - 1};
  for (int i = 0; i < 4; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "隠れる幅 %d(bl)", hidden[i]);
    SetDlgItemTextA(m_hWnd, kScrollLimits[i].hidden, text);
  }
}

bool cStageBasicPage::OnPageCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Refreshes only once the page is initialised. Width or height redo the memory figures, and
  // these or any limit check or edit redo the hidden widths.
  if (m_bInit && IsControlChange(wParam)) {
    if (id == kWidthEdit || id == kHeightEdit) ShowMemory();
    bool limits = id == kWidthEdit || id == kHeightEdit;
    for (const ScrollLimit& limit : kScrollLimits) limits = limits || id == limit.check || id == limit.edit;
    if (limits) ShowHiddenWidths();
  }
  // The list's accelerators and popup items are tried before anything else.
  if (m_BackList.m_Ctrl.OnAccelCommand(wParam) || m_BackList.m_Ctrl.OnPopupCommand(wParam)) return true;
  // The row the user picked becomes the list's current row (the view is
  // restored from it after every command).
  if (id == kBackList && code == LBN_SELCHANGE) m_BackList.m_Ctrl.SaveSelection();
  if (id == kBackList && code == LBN_DBLCLK) {
    EditBack();
    return true;
  }
  if (code != 0) return false;
  switch (id) {
    case kBgmPlay:
      // Plays the position the combo shows, so a choice can be heard before it is applied.
      PlayBgmChoice(ComboChoice(kBgmCombo));
      return true;
    case kBackInsert:
      InsertBack();
      return true;
    case kBackEdit:
      EditBack();
      return true;
    case kBackDelete:
      m_BackList.m_Ctrl.DeleteItems(-1, 0);
      return true;
    default:
      return false;
  }
}

LRESULT cStageBasicPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU && m_BackList.m_Ctrl.OpenContextMenu(wParam, lParam)) return 1;
  return cSettingsPage::WndProc(hwnd, message, wParam, lParam);
}

void cStageBasicPage::EditBack() {
  // The lambda makes the dialog for the current row; with no valid current row it returns null.
  m_BackList.m_Ctrl.EditItem(m_lpBackDialog, m_lpWndManager, 1, &m_BackList.m_Ctrl, 1,
                             [&](CTRL_CLASS* anchor, int centre) -> cStageBackDialog* {
                               const int index = m_BackList.m_Ctrl.GetCurIndex();
                               if (index < 0 || index >= g_Stage.m_vBack.GetSize()) return nullptr;
                               return new (std::nothrow)
                                   cStageBackDialog(this, m_lpWndManager, anchor, centre, &g_Stage.m_vBack.At(index));
                             });
}

void cStageBasicPage::InsertBack() {
  m_BackList.m_Ctrl.InsertAndEdit(m_lpBackDialog, m_lpWndManager, 1, 1,
                                  [&](CTRL_CLASS* anchor, int centre) -> cStageBackDialog* {
                                    const int index = m_BackList.m_Ctrl.GetCurIndex();
                                    if (index < 0 || index >= g_Stage.m_vBack.GetSize()) return nullptr;
                                    // The inserted row is reset to its defaults before the dialog
                                    // shows it.
                                    g_Stage.m_vBack.At(index).SetDefault();
                                    return new (std::nothrow) cStageBackDialog(this, m_lpWndManager, anchor, centre,
                                                                               &g_Stage.m_vBack.At(index));
                                  });
}

void cStageBasicPage::Apply() {
  // The resize directions are saved first; then ControlsToData fills the record and the size
  // copies.
  EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
  ControlsToData();
  // Sizes below 20 by 15 are raised, e.g. an entered width of 10 becomes 20.
  m_nWidth = std::max(m_nWidth, kMinWidth);
  m_nHeight = std::max(m_nHeight, kMinHeight);
  if (m_nWidth != g_Stage.m_nWidth || m_nHeight != g_Stage.m_nHeight) {
    // The undo history is cleared on any size change, even when the resize then fails or is
    // refused.
    g_StageEdit.ClearHistory();
    const std::uint64_t need = cStageEditState::UndoLevelSize(m_nWidth, m_nHeight);
    const bool grows = m_nWidth > g_Stage.m_nWidth || m_nHeight > g_Stage.m_nHeight;
    // Shrinking always proceeds; growing needs free memory of at least two undo levels of the new
    // size.
    if (!grows || QueryFreeMemory() >= 2 * need) {
      ShowBusyNotice(this, m_lpWndManager, "サイズを変更しています...", "ステージサイズの変更", this, 1, 1);
      const int resized = g_Stage.SetSize(m_nWidth, m_nHeight, static_cast<int>(EditConfig.m_nResizeDirX),
                                          static_cast<int>(EditConfig.m_nResizeDirY));
      CloseBusyNotice();
      // The stage is left as it was: the editor goes on with it.
      if (!resized) ErrorBoxF("サイズの変更に失敗しました！");
    } else {
      ErrorBoxF("メモリ不足により、サイズの変更に失敗しました！");
    }
  }
  // The edits show the size the stage has now.
  m_nWidth = g_Stage.m_nWidth;
  m_nHeight = g_Stage.m_nHeight;
  for (WORD id : {kWidthEdit, kHeightEdit})
    if (auto* entry = FindControl(m_vIntValue, id)) entry->m_Ctrl.DataToCtrl();
  ShowMemory();
  ShowHiddenWidths();
}

bool cStageBasicPage::OnApplyNotice() {
  // Applies every page of the sheet and then marks the stage modified; the notice always reports
  // success.
  if (auto* sheet = static_cast<cStageSettingsWindow*>(m_lpPropSheet)) sheet->Apply();
  g_StageEdit.m_bModified = 1;
  return true;
}

void cStageBasicPage::OnPageDestroyed() {
  g_Bgm.Stop();
  EditorServices().OnStageSettingsClosed();
}

// ---- sheet ------------------------------------------------------------------------

void cStageSettingsWindow::Create() {
  // Each page is made only if the one before it was, so after a failure the rest stay null and
  // BuildWithPages sees it.
  m_lpBasicPage = new (std::nothrow) cStageBasicPage(m_lpOwner, m_lpWndManager);
  m_lpAdvancedPage = m_lpBasicPage ? new (std::nothrow) cStageAdvancedPage(m_lpOwner, m_lpWndManager) : nullptr;
  m_lpHitRangePage = m_lpAdvancedPage ? new (std::nothrow) cStageHitRangePage(m_lpOwner, m_lpWndManager) : nullptr;
  BuildWithPages({m_lpBasicPage, m_lpAdvancedPage, m_lpHitRangePage}, "ステージの設定");
}

void cStageSettingsWindow::Apply() {
  // The basic page goes first (config, record, resize), then the other two pages write their
  // controls into the record.
  m_lpBasicPage->Apply();
  m_lpAdvancedPage->ControlsToData();
  m_lpHitRangePage->ControlsToData();
}

void OpenStageSettings(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  OpenSettingsSheet<cStageSettingsWindow>(mainWindow, manager, slot);
}
