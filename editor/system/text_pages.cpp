// Pages "5" (terms) and "6" (System.ini keys and defaults) of the system
// settings window.
#include "data/system.h"
#include "editor/system/system_pages.h"

namespace {

// The edit of each term and its limit in characters.
struct TermEdit {
  WORD edit;
  int limit;
};
constexpr TermEdit kTermEdits[kTermCount] = {
    {1375, 8},  {1376, 8},  {1377, 8},  {1378, 8},  {1379, 12}, {1380, 8},  {1381, 8},  {1382, 8},
    {1383, 8},  {1384, 8},  {1385, 16}, {1386, 16}, {1387, 16}, {1388, 16}, {1389, 16}, {1390, 16},
    {1391, 30}, {1392, 16}, {1393, 16}, {1394, 16}, {1395, 16}, {1396, 16}, {1397, 16}, {1398, 16},
    {1399, 16}, {1400, 16}, {1401, 16}, {1402, 16}, {1403, 16}, {1404, 20}, {1405, 20}, {1406, 20},
    {1407, 20}, {1408, 20}, {1409, 20}, {1410, 12}, {1411, 12}, {1412, 12}, {1413, 12},
};

// Each System.ini key: its name edit, its value item and the value's spin
// (0: none).
constexpr WORD kIniKeyEdits[kIniKeyCount] = {1418, 1419, 1420, 1421, 1422, 1432, 1435, 1438, 1441, 1444, 1447};
constexpr WORD kIniValueEdits[kIniKeyCount] = {1423, 1426, 1428, 1430, 1425, 1433, 1436, 1439, 1442, 1445, 1448};
constexpr WORD kIniValueSpins[kIniKeyCount] = {1424, 1427, 1429, 1431, 1434, 1437, 1440, 1443, 0, 1446, 1449};
constexpr int kIniKeyBytes = 64;
constexpr int kIniTextBytes = 260;
constexpr unsigned kIniNumberMax = 99;
constexpr std::uint32_t kIniKindText = 1;

}  // namespace

// ---- page "5" ---------------------------------------------------------------------

cSystemTermsPage::cSystemTermsPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(4, kSystemPageDialogs[4], parent, manager, false) {
  for (int i = 0; i < kTermCount; ++i) BindText(kTermEdits[i].edit, &g_System.m_vTerms.At(i), kTermEdits[i].limit, 1);
}

// ---- page "6" ---------------------------------------------------------------------

cSystemIniPage::cSystemIniPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(5, kSystemPageDialogs[5], parent, manager, false) {
  cEdSystem& s = g_System;
  // Integer values first, then every key name, then the text values: the
  // value item of each key is bound as the key's stored kind asks.
  for (int i = 0; i < kIniKeyCount; ++i) {
    cEdIniKey& key = s.m_vIniKeys.At(i);
    if (key.m_nValueKind != kIniKindText) BindValue(kIniValueEdits[i], &key.m_nNumber, 0, kIniNumberMax, kIniValueSpins[i]);
  }
  for (int i = 0; i < kIniKeyCount; ++i) BindText(kIniKeyEdits[i], &s.m_vIniKeys.At(i).m_strKey, kIniKeyBytes, 0);
  for (int i = 0; i < kIniKeyCount; ++i) {
    cEdIniKey& key = s.m_vIniKeys.At(i);
    if (key.m_nValueKind == kIniKindText) BindText(kIniValueEdits[i], &key.m_strDefaultText, kIniTextBytes, 0);
  }
  MakeTableList(m_vD3DDepths, D3DBppNames);
  MakeTableList(m_vDDDepths, DDBppNames);
  BindCombo(1466, &s.m_nD3DBpp0, &m_vD3DDepths);
  BindCombo(1467, &s.m_nDDBpp0, &m_vDDDepths);
  BindCheck(1497, &s.m_bFreeStageToTitle);
}

void cSystemIniPage::RegisterMore() {
  // A text value has no use for the spin its item may have in the dialog.
  for (int i = 0; i < kIniKeyCount; ++i)
    if (kIniValueSpins[i] && g_System.m_vIniKeys.At(i).m_nValueKind == kIniKindText)
      ShowWindow(GetDlgItem(m_hWnd, kIniValueSpins[i]), SW_HIDE);
}
