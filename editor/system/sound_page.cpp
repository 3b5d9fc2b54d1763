// Page "3" of the system settings window: stock, system sounds, music of
// the game's screens and the bitmap format.
#include "data/database.h"
#include "data/fileutil.h"
#include "data/system.h"
#include "editor/system/system_pages.h"
#include "media/bgm.h"
#include "ui/files/choosers.h"
#include "ui/files/mci_player.h"

namespace {

// The stock box of each hero property; its reset box is kStockResetFirst + i.
constexpr WORD kStockBoxes[kStockCount] = {1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335,
                                           1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344,
                                           1345, 1346, 1347, 1348, 1408, 1416, 1417};
// Reset box of stock i is 1457 + i; the last stock (i = 24, box 1417) has reset box 1481.
constexpr WORD kStockResetFirst = 1457;

struct SoundItems {
  WORD edit, browse, play;
};
constexpr SoundItems kSoundItems[kSystemSoundCount] = {
    {1355, 1356, 1357}, {1358, 1359, 1360}, {1361, 1362, 1363}, {1364, 1365, 1366}, {1367, 1368, 1369},
    {1370, 1371, 1372}, {1373, 1374, 1375}, {1376, 1377, 1378}, {1379, 1380, 1381}, {1382, 1383, 1384},
    {1385, 1386, 1387}, {1388, 1389, 1390}, {1391, 1392, 1393}, {1394, 1395, 1396}, {1397, 1398, 1399},
    {1400, 1401, 1402}, {1405, 1406, 1407},
};
// Path limit passed to BindText for each sound file edit.
constexpr int kSoundPathBytes = 260;

struct BgmItems {
  WORD combo, play, loop;
};
// Play and combo ids are not in a fixed order (row 1: combo 1352, play 1351), so lookups go
// through this table.
constexpr BgmItems kBgmItems[kBgmCount] = {
    {1349, 1350, 1453}, {1352, 1351, 1454}, {1354, 1353, 1455},
    {1404, 1403, 1456}, {1418, 1419, 1482}, {1420, 1421, 1483},
};

constexpr WORD kBitmapFormat = 1409;
struct ColourItems {
  WORD edit, spin;
};
// Red, green and blue edits with their spins; UpdateEnables enables the edits only for bitmap
// choice 1.
constexpr ColourItems kKeyColour[3] = {{1410, 1411}, {1412, 1413}, {1414, 1415}};

}  // namespace

cSystemSoundPage::cSystemSoundPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(2, kSystemPageDialogs[2], parent, manager, false) {
  cEdSystem& s = g_System;
  for (int i = 0; i < kStockCount; ++i) {
    BindCheck(kStockBoxes[i], &s.m_vStock.At(i));
    BindCheck(kStockResetFirst + i, &s.m_vStockReset.At(i));
  }
  for (int i = 0; i < kSystemSoundCount; ++i) {
    BindText(kSoundItems[i].edit, &s.m_vSoundFiles.At(i), kSoundPathBytes, 0);
    BindButton(kSoundItems[i].browse);
    BindButton(kSoundItems[i].play);
  }
  // Filled before binding, since each music combo receives this list's address.
  FillBgmNames();
  for (int i = 0; i < kBgmCount; ++i) {
    BindCombo(kBgmItems[i].combo, &s.m_vBgm.At(i), &m_vBgmNames);
    BindButton(kBgmItems[i].play);
    BindCheck(kBgmItems[i].loop, &s.m_vBgmLoop.At(i));
  }
  MakeTableList(m_vBitmapFormats, BitmapDepthNames);
  BindCombo(kBitmapFormat, &s.m_nBitmapDepth, &m_vBitmapFormats);
  BindValue(kKeyColour[0].edit, &s.m_nKeyR, kKeyColour[0].spin);
  BindValue(kKeyColour[1].edit, &s.m_nKeyG, kKeyColour[1].spin);
  BindValue(kKeyColour[2].edit, &s.m_nKeyB, kKeyColour[2].spin);
}

void cSystemSoundPage::FillBgmNames() { MakeNumberedNames(m_vBgmNames, g_Database.m_vecBgm, "なし", 0, 3, 0); }

bool cSystemSoundPage::OnPageCommand(WPARAM wParam) {
  // Only a plain click (no notification code) works the buttons.
  if (HIWORD(wParam) != 0) return false;
  const WORD id = LOWORD(wParam);
  for (int i = 0; i < kBgmCount; ++i) {
    if (kBgmItems[i].play != id) continue;
    PlayBgmPreview(i);
    return true;
  }
  for (int i = 0; i < kSystemSoundCount; ++i) {
    if (kSoundItems[i].browse == id) {
      BrowseSound(i);
      return true;
    }
    if (kSoundItems[i].play == id) {
      PlaySoundPreview(i);
      return true;
    }
  }
  return false;
}

void cSystemSoundPage::PlayBgmPreview(int entry) { PlayBgmChoice(ComboChoice(kBgmItems[entry].combo)); }

void cSystemSoundPage::BrowseSound(int entry) {
  // The dialog starts in the "wave\\" folder; the filter is Windows' pairs of description and
  // pattern, ended by a double null.
  ChooseRelativeFile(kSoundItems[entry].edit, "wave\\", "効果音の選択", "WaveFile ( *.wav )\0*.wav\0\0", "wav");
}

void cSystemSoundPage::PlaySoundPreview(int entry) {
  // Nothing happens when the edit is not registered or is empty; the text is read from the
  // control, so an unapplied path is played.
  auto* text = FindControl(m_vText, kSoundItems[entry].edit);
  if (!text) return;
  cString path;
  text->m_Ctrl.GetText(path);
  if (path.IsEmpty()) return;
  // A file that cannot be played shows an error box.
  if (!g_MciPlayer.PlayFile(m_hWnd, 0, path.std().data(), 0)) ErrorBoxF("読み込み失敗！");
}

void cSystemSoundPage::UpdateEnables() {
  const bool trueColour = ComboChoice(kBitmapFormat) == 1;
  for (const ColourItems& colour : kKeyColour) EnableItem(colour.edit, trueColour);
  // Reset box i is enabled only while stock box i is ticked; for example, 1327 controls 1457.
  for (int i = 0; i < kStockCount; ++i) EnableItem(kStockResetFirst + i, IsTicked(kStockBoxes[i]));
}
