// Pages "高度な設定" and "高度な設定2" of the stage settings window and the
// background layer dialog.
#include <cstdio>

#include "data/fileutil.h"
#include "data/stage.h"
#include "editor/settings/stage_settings.h"
#include "ui/controls/gdi_surface.h"

namespace {

// Dialog resources passed to cSettingsPage for the advanced page, the hit range page and the
// background layer dialog.
constexpr WORD kAdvancedPageDialog = 241;
constexpr WORD kHitRangePageDialog = 242;
constexpr WORD kBackDialog = 136;

// Twenty vanish switches, four per sub record (left, right, top, bottom), so they cover m_Sub[0]
// to m_Sub[4]. The check, margin edit and spin of switch i sit at the first id plus i.
constexpr int kVanishSwitches = 20;
constexpr WORD kFirstVanishCheck = 1434;
constexpr WORD kFirstVanishValue = 11223;
constexpr WORD kFirstVanishSpin = 11168;

// One hit range: its row label, width and height edits, position combo
// (0: none), members and default.
struct HitRange {
  // Dialog ids of the row. position is 0 for rows that have no position combo, and pos is then
  // null.
  WORD label, width, height, position;
  int cEdStage::*w;
  int cEdStage::*h;
  int cEdStage::*pos;
  int maxSize;
  int defW, defH, defPos;  // defPos -1: no position
};
constexpr HitRange kHitRanges[] = {
    {12862, 1312, 11232, 1314, &cEdStage::m_nHeroWalkBlockW, &cEdStage::m_nHeroWalkBlockH,
     &cEdStage::m_nHeroWalkBlockPos, 32, 16, 24, 1},
    {12863, 1315, 11237, 1317, &cEdStage::m_nHeroFlyBlockW, &cEdStage::m_nHeroFlyBlockH,
     &cEdStage::m_nHeroFlyBlockPos, 32, 16, 16, 0},
    {12860, 1270, 11224, 1286, &cEdStage::m_nHeroWalkCharaW, &cEdStage::m_nHeroWalkCharaH,
     &cEdStage::m_nHeroWalkCharaPos, 32, 16, 24, 1},
    {12861, 1304, 11230, 1306, &cEdStage::m_nHeroFlyCharaW, &cEdStage::m_nHeroFlyCharaH,
     &cEdStage::m_nHeroFlyCharaPos, 32, 16, 16, 0},
    {1287, 1272, 11225, 0, &cEdStage::m_nHeroItemW, &cEdStage::m_nHeroItemH, nullptr, 32, 16, 16, -1},
    {1290, 1276, 11226, 0, &cEdStage::m_nHeroShotW, &cEdStage::m_nHeroShotH, nullptr, 32, 12, 8, -1},
    {1326, 1320, 11238, 1322, &cEdStage::m_nEnemyWalkBlockW, &cEdStage::m_nEnemyWalkBlockH,
     &cEdStage::m_nEnemyWalkBlockPos, 32, 16, 24, 1},
    {1327, 1323, 11239, 1325, &cEdStage::m_nEnemyFlyBlockW, &cEdStage::m_nEnemyFlyBlockH,
     &cEdStage::m_nEnemyFlyBlockPos, 32, 16, 16, 0},
    {1291, 1280, 11227, 1310, &cEdStage::m_nEnemyWalkCharaW, &cEdStage::m_nEnemyWalkCharaH,
     &cEdStage::m_nEnemyWalkCharaPos, 32, 12, 24, 1},
    {1308, 1307, 11231, 1311, &cEdStage::m_nEnemyFlyCharaW, &cEdStage::m_nEnemyFlyCharaH,
     &cEdStage::m_nEnemyFlyCharaPos, 32, 12, 16, 0},
    {1292, 1288, 11229, 0, &cEdStage::m_nEnemyShotW, &cEdStage::m_nEnemyShotH, nullptr, 32, 30, 30, -1},
    {1293, 1282, 11228, 0, &cEdStage::m_nItemCharaW, &cEdStage::m_nItemCharaH, nullptr, 32, 28, 28, -1},
    {1300, 1284, 11233, 0, &cEdStage::m_nHeroShotCharaW, &cEdStage::m_nHeroShotCharaH, nullptr, 16, 16, 16, -1},
    {1301, 1294, 11234, 0, &cEdStage::m_nHeroShotShotW, &cEdStage::m_nHeroShotShotH, nullptr, 16, 16, 16, -1},
    {1302, 1296, 11235, 0, &cEdStage::m_nEnemyShotCharaW, &cEdStage::m_nEnemyShotCharaH, nullptr, 16, 16, 16, -1},
    {1303, 1298, 11236, 0, &cEdStage::m_nEnemyShotShotW, &cEdStage::m_nEnemyShotShotH, nullptr, 16, 16, 16, -1},
};

// How the hero's block, character, item and shot ranges are shown.
struct RangeDisplay {
  WORD show, colour;
  int cEdStage::*showMember;
  int cEdStage::*colourMember;
};
// Each display pairs a show combo with a colour combo.
constexpr RangeDisplay kRangeDisplays[] = {
    {1318, 1319, &cEdStage::m_nBlockRangeShow, &cEdStage::m_nBlockRangeColour},
    {1268, 1269, &cEdStage::m_nCharaRangeShow, &cEdStage::m_nCharaRangeColour},
    {1274, 1275, &cEdStage::m_nItemRangeShow, &cEdStage::m_nItemRangeColour},
    {1278, 1279, &cEdStage::m_nShotRangeShow, &cEdStage::m_nShotRangeColour},
};

// Maps switch i to a side flag: i / 4 picks the sub record and i % 4 the side, so i = 6 gives
// m_Sub[1].m_bVanishTop.
int* VanishSwitch(int i) {
  cEdStageSub& sub = g_Stage.m_Sub[i / 4];
  int* members[4] = {&sub.m_bVanishLeft, &sub.m_bVanishRight, &sub.m_bVanishTop, &sub.m_bVanishBottom};
  return members[i % 4];
}
// The same mapping for the margin of switch i, so a switch and its margin edit always belong to
// the same side of the same sub record.
int* VanishMargin(int i) {
  cEdStageSub& sub = g_Stage.m_Sub[i / 4];
  int* members[4] = {&sub.m_nMarginLeft, &sub.m_nMarginRight, &sub.m_nMarginTop, &sub.m_nMarginBottom};
  return members[i % 4];
}

// The background dialog's items.
constexpr WORD kByColour = 1250;
constexpr WORD kColourNumber = 1251;
constexpr WORD kColourPreview = 1255;
constexpr WORD kImagePath = 1253;
constexpr WORD kImageBrowse = 1254;
constexpr WORD kScrollX = 1256, kScrollY = 1259;
constexpr WORD kAutoX = 1258, kAutoY = 1261;
constexpr WORD kAutoSpeedX = 1262, kAutoSpeedY = 1264;

}  // namespace

// ---- page "高度な設定" ----------------------------------------------------------------

cStageAdvancedPage::cStageAdvancedPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSettingsPage(kAdvancedPageDialog, parent, manager) {
  cEdStage& s = g_Stage;
  // The option lists are members, so the combos can keep pointing at them for the page's life.
  MakeTableList(m_vHitLevels, HitLevelNames);
  MakeTableList(m_vPrecisions, ShotPrecisionNames);
  BindValue(11222, &s.m_nFrameRate, 30, 120, 11167);
  // Offset 1: combo position p is stored as p + 1, so the first hit level is stored as 1.
  BindCombo(1271, &s.m_nHitLevel, &m_vHitLevels, 1);
  BindCombo(1279, &s.m_nShotPrecision, &m_vPrecisions);
  BindCheck(1272, &s.m_bUseZ);
  BindCheck(1273, &s.m_bNoOffscreenDamage);
  // Each switch binds its check and a 0 to 99 margin edit with its spin.
  for (int i = 0; i < kVanishSwitches; ++i) {
    BindCheck(kFirstVanishCheck + i, VanishSwitch(i));
    BindValue(kFirstVanishValue + i, VanishMargin(i), 0, 99, kFirstVanishSpin + i);
  }
}

void cStageAdvancedPage::UpdateEnables() {
  // Reads the ticks the controls show, so a margin edit follows its check before anything is
  // applied.
  for (int i = 0; i < kVanishSwitches; ++i) EnableItem(kFirstVanishValue + i, IsTicked(kFirstVanishCheck + i));
}

// ---- page "高度な設定2" ---------------------------------------------------------------

cStageHitRangePage::cStageHitRangePage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSettingsPage(kHitRangePageDialog, parent, manager) {
  cEdStage& s = g_Stage;
  MakeTableList(m_vPositions, RangePosNames);
  MakeTableList(m_vShows, RangeShowNames);
  MakeTableList(m_vColours, RangeColourNames);
  for (const HitRange& r : kHitRanges) {
    BindValue(r.width, &(s.*r.w), 1, r.maxSize, 0);
    BindValue(r.height, &(s.*r.h), 1, r.maxSize, 0);
    // Rows with position 0 bind no combo, so their null pos pointer is never dereferenced.
    if (r.position) BindCombo(r.position, &(s.*r.pos), &m_vPositions);
  }
  for (const RangeDisplay& d : kRangeDisplays) {
    BindCombo(d.show, &(s.*d.showMember), &m_vShows);
    BindCombo(d.colour, &(s.*d.colourMember), &m_vColours);
  }
}

// Appends each row's defaults to the label the dialog resource holds, e.g. the hero walk block row
// gets " (16,24," plus RangePosShortNames[1] and ")". Rows with defPos -1 get only width and
// height.
void cStageHitRangePage::RegisterMore() {
  for (const HitRange& r : kHitRanges) {
    char label[128] = {};
    GetDlgItemTextA(m_hWnd, r.label, label, sizeof label);
    char text[192];
    if (r.defPos >= 0)
      std::snprintf(text, sizeof text, "%s (%d,%d,%s)", label, r.defW, r.defH, RangePosShortNames[r.defPos]);
    else
      std::snprintf(text, sizeof text, "%s (%d,%d)", label, r.defW, r.defH);
    SetDlgItemTextA(m_hWnd, r.label, text);
  }
}

void cStageHitRangePage::UpdateEnables() {
  // A colour combo is enabled only while its show combo is away from position 0.
  for (const RangeDisplay& d : kRangeDisplays) EnableItem(d.colour, ComboChoice(d.show) != 0);
}

// ---- the background dialog --------------------------------------------------------

cStageBackDialog::cStageBackDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                                   cEdStageBack* layer)
    : cSettingsPage(kBackDialog, parent, 0, manager, anchor, centre), m_lpLayer(layer) {
  // Binds straight to the layer record handed over by the basic page's list; controls reach it
  // only through ControlsToData on OK.
  BindCheck(1182, &layer->m_bShowAtStart);
  BindText(kImagePath, &layer->m_strImage, MAX_PATH, 0);
  BindButton(kImageBrowse);
  BindCheck(kByColour, &layer->m_bByColour);
  // Colour numbers 16 to 207 with a spin; Redraw looks the shown number up in g_EditorPalette.
  BindValue(kColourNumber, &layer->m_nColour, 16, 207, 1252);
  BindCheck(1181, &layer->m_bFront);
  // Scroll and auto speed edits step by 0.01, within ±640 horizontally and ±480 vertically.
  BindValue(kScrollX, &layer->m_dScrollX, -640.0, 640.0, 1257, 0.01);
  BindValue(kScrollY, &layer->m_dScrollY, -480.0, 480.0, 1260, 0.01);
  BindCheck(kAutoX, &layer->m_bAutoScrollX);
  BindValue(kAutoSpeedX, &layer->m_dAutoSpeedX, -640.0, 640.0, 1263, 0.01);
  BindCheck(kAutoY, &layer->m_bAutoScrollY);
  BindValue(kAutoSpeedY, &layer->m_dAutoSpeedY, -480.0, 480.0, 1265, 0.01);
  BindButton(IDOK);
  BindButton(IDCANCEL);
  m_Draw.m_Param.Set(kColourPreview, 32, 32, -1, -1);
}

void cStageBackDialog::RegisterMore() { RegisterDraw(m_Draw); }

void cStageBackDialog::UpdateEnables() {
  // Colour mode enables only the colour number. Image mode enables path, browse, scrolls and auto
  // checks, and each auto speed also needs its auto check.
  const bool colour = IsTicked(kByColour);
  EnableItem(kColourNumber, colour);
  for (WORD id : {kImagePath, kImageBrowse, kScrollX, kScrollY, kAutoX, kAutoY}) EnableItem(id, !colour);
  EnableItem(kAutoSpeedX, !colour && IsTicked(kAutoX));
  EnableItem(kAutoSpeedY, !colour && IsTicked(kAutoY));
}

void cStageBackDialog::Redraw() {
  // Drawing needs both the page's initialisation and the preview's window; before either, the call
  // returns without drawing.
  if (!m_bInit || !IsWindow(m_Draw.m_Ctrl.m_hWnd)) return;
  int number = 0;
  // Takes the number the edit shows, not the layer's, so the preview follows typing; without the
  // entry it falls back to 0.
  if (auto* entry = FindControl(m_vIntValue, kColourNumber)) number = entry->m_Ctrl.GetValue();
  const EditorPaletteEntry& c = g_EditorPalette[number & 0xFF];
  m_Draw.m_Ctrl.m_sfBack.Clear(RGB(c.red, c.green, c.blue));
  InvalidateRect(m_Draw.m_Ctrl.m_hWnd, nullptr, FALSE);
}

bool cStageBackDialog::OnPageCommand(WPARAM wParam) {
  // Only notification code 0 (button clicks and menu commands) is handled here; other codes go on
  // to the page's change handling.
  if (HIWORD(wParam) != 0) return false;
  switch (LOWORD(wParam)) {
    case IDOK:
      // OK copies every control into the layer before closing; Cancel closes without writing and
      // leaves the layer as it was.
      ControlsToData();
      Close(IDOK);
      return true;
    case IDCANCEL:
      Close(0);
      return true;
    case kImageBrowse:
      ChooseRelativeFile(kImagePath, "bmp\\back\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0\0", "bmp");
      return true;
    default:
      return false;
  }
}
