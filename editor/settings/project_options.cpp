/*
 * Builds the two settings pages over g_PrjOption and the sheet that holds them. Each page
 * constructor only records bindings from dialog controls to record fields; the controls are
 * registered and filled later, when the page's dialog is initialised. An apply on either page
 * calls the sheet's Apply, which copies the controls of every page back into the record and writes
 * it. The default-entry buttons point g_StageEdit's edit target of a kind at the record's default
 * entry before opening that kind's data window, so that window edits the record directly.
 */
#include "editor/settings/project_options.h"

#include <new>

#include "data/helpers.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"

namespace {

constexpr WORD kGeneralPageDialog = 193;
constexpr WORD kInheritPageDialog = 146;

constexpr WORD kBrowseGame = 1371;
constexpr WORD kGamePath = 1372;
constexpr WORD kAutoGamePath = 1373;
constexpr WORD kStartBackup = 1502;
constexpr WORD kBackupHours = 1503;
// The buttons that open the data window of the default block, character
// and item entry.
constexpr WORD kDefaultEntryButtons[3] = {1430, 1431, 1432};

// Rows of each kind: block, character, item.
constexpr int kInheritRows[3] = {11, 37, 13};

// Called only from the general page's WM_DESTROY, so the services hear of the closing once per
// sheet, not once per page.
void ProjectOptionsClosed() {
  EditorServices().OnProjectOptionsClosed();
}

}  // namespace

// clang-format off
const int kInheritBoxes[kInheritBoxCount + 1] = {
    // block: "ステージ", "コモン→配置", "ステージ→配置"
    1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 11301, 1366,
    1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1328, 1367,
    1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 11300, 1365,
    // character
    1268, 1269, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285,
    1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1299, 1301, 1303, 1369, 1371,
    1375,
    1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347,
    1348, 1349, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324, 1325, 1326, 1327, 1329, 1370, 1373, 1374,
    1376,
    1197, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214,
    1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1300, 1302, 1368, 1372,
    1377,
    // item
    1229, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1363,
    1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1364,
    1242, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1362,
    -1,
};
// clang-format on

// [case][kind]
const WORD kInheritSourceCombos[3][3] = {{1255, 1266, 1230}, {1304, 1305, 1306}, {1256, 1267, 1254}};

// ---- page "全般" -------------------------------------------------------------------

cProjectGeneralPage::cProjectGeneralPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSettingsPage(kGeneralPageDialog, parent, manager) {
  cEdPrjOption& o = g_PrjOption;
  // Fills the choices from OldStageSaveNames; combo 1436 stores the chosen index in
  // m_nOldStageSave.
  MakeTableList(m_vOldStageChoices, OldStageSaveNames);
  // Binding the buttons registers them as controls; their clicks arrive through OnPageCommand.
  for (WORD id : kDefaultEntryButtons) BindButton(id);
  BindCheck(kAutoGamePath, &o.m_bAutoGamePath);
  BindText(kGamePath, &o.m_strGamePath, MAX_PATH, 0);
  BindButton(kBrowseGame);
  BindCombo(1436, &o.m_nOldStageSave, &m_vOldStageChoices);
  BindCheck(kStartBackup, &o.m_bStartBackup);
  // Backup hours are kept within 0..999, with control 1505 as the spin button of the edit box.
  BindValue(kBackupHours, &o.m_nBackupHours, 0, 999, 1505);
}

cProjectGeneralPage::~cProjectGeneralPage() {
  // A data window still open on a default entry goes with its owner page.
  SafeDelete(m_lpBlockDataWnd);
  SafeDelete(m_lpCharaDataWnd);
  SafeDelete(m_lpItemDataWnd);
}

void cProjectGeneralPage::RegisterMore() {}

// The edit source and the kind's edit pointer in g_StageEdit are set before the window opens, so
// the window works on g_PrjOption's default entry rather than on a palette entry.
void cProjectGeneralPage::OpenDefaultEntry(int kind) {
  g_StageEdit.m_nEditSource = kEditProjectDefault;
  g_StageEdit.m_nPenIndex = 0;
  // Nothing is disabled for it: the options sheet stays usable beside it.
  constexpr bool kDisableOthers = false;
  // Any kind other than 0 or 1 opens the item window.
  if (kind == 0) {
    g_StageEdit.m_lpEditBlock = &g_PrjOption.m_DefBlock;
    OpenBlockDataWindow(m_lpBlockDataWnd, this, m_lpWndManager, kDisableOthers);
  } else if (kind == 1) {
    g_StageEdit.m_lpEditChara = &g_PrjOption.m_DefChara;
    OpenCharaDataWindow(m_lpCharaDataWnd, this, m_lpWndManager, kDisableOthers);
  } else {
    g_StageEdit.m_lpEditItem = &g_PrjOption.m_DefItem;
    OpenItemDataWindow(m_lpItemDataWnd, this, m_lpWndManager, kDisableOthers);
  }
}

// The game path is typed only while the automatic path is off, and the hours are editable only
// while the start-up backup is on; this runs at initialisation, on each page activation and after
// each control change.
void cProjectGeneralPage::UpdateEnables() {
  EnableItem(kGamePath, !IsTicked(kAutoGamePath));
  EnableItem(kBackupHours, IsTicked(kStartBackup));
}

bool cProjectGeneralPage::OnPageCommand(WPARAM wParam) {
  // Only notification code 0, which is BN_CLICKED for buttons, gets through; focus and other
  // notices from the same controls are ignored.
  if (HIWORD(wParam) != 0) return false;
  for (int kind = 0; kind < 3; ++kind)
    if (LOWORD(wParam) == kDefaultEntryButtons[kind]) {
      OpenDefaultEntry(kind);
      return true;
    }
  // Any other command is left to the base class, which has already handled it.
  if (LOWORD(wParam) != kBrowseGame) return false;
  // The game program built for this system has no ".exe": every file can
  // be shown as well.
  ChooseRelativeFile(kGamePath, ".\\", "ゲームプログラムの選択",
                     "ExeFile ( *.exe )\0*.exe\0All Files ( * )\0*\0\0", nullptr);
  return true;
}

// Saving goes through the sheet, which gathers every page and not just this one; a page not yet
// attached to a sheet counts as a failed save.
bool cProjectGeneralPage::OnApplyNotice() {
  auto* sheet = static_cast<cProjectOptionsWindow*>(m_lpPropSheet);
  return sheet && sheet->Apply();
}

// Only this page reports the closing, so the inherit page has no such hook.
void cProjectGeneralPage::OnPageDestroyed() { ProjectOptionsClosed(); }

// ---- page "継承のデフォルト" -------------------------------------------------------------

cInheritDefaultsPage::cInheritDefaultsPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSettingsPage(kInheritPageDialog, parent, manager) {
  cEdPrjOption& o = g_PrjOption;
  // Both source combos store their chosen index, except the stage case: its table maps item 1,
  // "ステージパレット", to the stored value 2, while item 0 stays 0.
  m_vPaletteSources.push_back(cString("継承しない"));
  m_vPaletteSources.push_back(cString("コモンパレット"));
  m_vStagePaletteSources.push_back(cString("継承しない"));
  m_vStagePaletteSources.push_back(cString("ステージパレット"));
  m_vStagePaletteValues.push_back(0);
  m_vStagePaletteValues.push_back(2);
  // Each case c and kind binds combo kInheritSourceCombos[c][kind] to
  // m_nDefInheritSource[c][kind], which the combo reads and writes as an int.
  for (int c = 0; c < kDefInheritCaseCount; ++c) {
    for (int kind = 0; kind < 3; ++kind) {
      int* source = reinterpret_cast<int*>(&o.m_nDefInheritSource[c][kind]);
      if (c == kDefInheritFromStage)
        BindCombo(kInheritSourceCombos[c][kind], source, &m_vStagePaletteSources, 0, &m_vStagePaletteValues);
      else
        BindCombo(kInheritSourceCombos[c][kind], source, &m_vPaletteSources);
    }
  }
  // A flag set shorter than its column (a damaged file) is reported and
  // the boxes are left unbound, so that the record stays as it was.
  bool whole = true;
  // Every case of a kind needs at least kInheritRows[kind] flags; for example, a block flag set of
  // 10 for 11 rows makes the whole page unbound.
  for (int kind = 0; kind < 3; ++kind)
    for (int c = 0; c < kDefInheritCaseCount; ++c)
      whole = whole && o.m_vDefInheritCheck[c][kind].GetSize() >= kInheritRows[kind];
  // next walks kInheritBoxes in the table's own order: kind, then case, then row. Block uses 3 ×
  // 11 = 33 boxes, character 3 × 37 = 111 and item 3 × 13 = 39, which gives 183, the
  // kInheritBoxCount.
  int next = 0;
  if (whole) {
    for (int kind = 0; kind < 3; ++kind)
      for (int c = 0; c < kDefInheritCaseCount; ++c)
        for (int row = 0; row < kInheritRows[kind]; ++row)
          BindCheck(static_cast<unsigned>(kInheritBoxes[next++]), &o.m_vDefInheritCheck[c][kind].At(row));
  }
  // The binding counts only if the walk ends exactly on the -1 terminator. When whole is false,
  // next stays 0, and the first box id is not -1, so this is false as well.
  m_bBound = whole && kInheritBoxes[next] == -1;
  if (!m_bBound) {
    ErrorBoxF("継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
    ReportLogF("継承データの数が一致しません！");
    // This runs in the constructor, before the bound lists are registered at initialisation, so
    // emptying m_vByteCheck keeps those entries from being registered; the source combos stay
    // bound.
    m_vByteCheck.clear();
  }
}

// Runs after the bound controls are registered and before they are filled from the record.
void cInheritDefaultsPage::RegisterMore() {
  if (m_bBound) return;
  // Unbound boxes would show and take marks that go nowhere.
  for (int i = 0; kInheritBoxes[i] != -1; ++i) EnableWindow(GetDlgItem(m_hWnd, kInheritBoxes[i]), FALSE);
}

bool cInheritDefaultsPage::OnApplyNotice() {
  auto* sheet = static_cast<cProjectOptionsWindow*>(m_lpPropSheet);
  return sheet && sheet->Apply();
}

// ---- sheet ------------------------------------------------------------------------

void cProjectOptionsWindow::Create() {
  // If the first page cannot be made, the second is not tried; BuildWithPages then sees the null
  // page and reports lack of memory.
  m_lpGeneralPage = new (std::nothrow) cProjectGeneralPage(m_lpOwner, m_lpWndManager);
  m_lpInheritPage = m_lpGeneralPage ? new (std::nothrow) cInheritDefaultsPage(m_lpOwner, m_lpWndManager) : nullptr;
  BuildWithPages({m_lpGeneralPage, m_lpInheritPage}, "プロジェクトオプション");
}

// Returns true only when the file was written. A false result makes the page answer PSN_APPLY so
// that the sheet stays open.
bool cProjectOptionsWindow::Apply() {
  for (DLG_CLASS* page : m_vecPages) page->ControlsToData();
  if (g_PrjOption.Save(ProjectPaths[kPathPrjOption].c_str())) return true;
  // After an error stop the record layer refuses every write and the editor
  // is closing: nothing more is said.
  if (!g_bErrorStop) ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[kPathPrjOption].c_str());
  return false;
}

void OpenProjectOptions(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot) {
  OpenSettingsSheet<cProjectOptionsWindow>(mainWindow, manager, slot);
}
