// Pages "7" to "10" of the system settings window: the compatibility
// switches, one check box each, bound through one table.
#include "data/system.h"
#include "editor/system/system_pages.h"

// One row per switch, 49 in all: 17 on sheet page 0, 15 on page 1, 15 on page 2 and 2 on page 3.
// Box ids repeat across pages (1495 to 1502 appear on more than one), which works only because
// each page has its own dialog template.
const CompatSwitch kCompatSwitches[kCompatSwitchCount] = {
    {0, 1358, &cEdSystem::m_bCompat212},          {0, 1359, &cEdSystem::m_bCompat260},
    {0, 1364, &cEdSystem::m_bCompat523},          {0, 1365, &cEdSystem::m_bCompat554},
    {0, 1366, &cEdSystem::m_bCompat616},          {0, 1367, &cEdSystem::m_bCompat668},
    {0, 1368, &cEdSystem::m_bCompat676},          {0, 1369, &cEdSystem::m_bCompat694},
    {0, 1370, &cEdSystem::m_bCompat696},          {0, 1371, &cEdSystem::m_bCompat720},
    {0, 1372, &cEdSystem::m_bCompat722},          {0, 1373, &cEdSystem::m_bCompat732},
    {0, 1374, &cEdSystem::m_bCompat734},          {0, 1375, &cEdSystem::m_bCompat747},
    {0, 1376, &cEdSystem::m_bCompat751},          {0, 1377, &cEdSystem::m_bCompat759Trigger},
    {0, 1378, &cEdSystem::m_bCompat759Shot},      {1, 1485, &cEdSystem::m_bCompat759Move},
    {1, 1486, &cEdSystem::m_bCompat772},          {1, 1487, &cEdSystem::m_bCompat780},
    {1, 1488, &cEdSystem::m_bCompat781},          {1, 1489, &cEdSystem::m_bCompat782},
    {1, 1490, &cEdSystem::m_bCompat792},          {1, 1491, &cEdSystem::m_bCompat804},
    {1, 1492, &cEdSystem::m_bCompat807},          {1, 1493, &cEdSystem::m_bCompat816},
    {1, 1494, &cEdSystem::m_bCompat817},          {1, 1495, &cEdSystem::m_bCompat818},
    {1, 1496, &cEdSystem::m_bCompat821},          {1, 1497, &cEdSystem::m_bCompat825},
    {1, 1498, &cEdSystem::m_bCompat829},          {1, 1499, &cEdSystem::m_bCompat832},
    {2, 1495, &cEdSystem::m_bCompat836},          {2, 1496, &cEdSystem::m_bCompat837},
    {2, 1497, &cEdSystem::m_bCompat840},          {2, 1498, &cEdSystem::m_bCompat844HeroJump},
    {2, 1499, &cEdSystem::m_bCompat844EnemyJump}, {2, 1500, &cEdSystem::m_bCompat844JumpHeight},
    {2, 1501, &cEdSystem::m_bCompat844Carry},     {2, 1502, &cEdSystem::m_bCompat860},
    {2, 1503, &cEdSystem::m_bCompat873},          {2, 1504, &cEdSystem::m_bCompat890Warp},
    {2, 1505, &cEdSystem::m_bCompat890Status},    {2, 1506, &cEdSystem::m_bCompat890Code},
    {2, 1507, &cEdSystem::m_bCompat896},          {2, 1508, &cEdSystem::m_bCompat903},
    {2, 1509, &cEdSystem::m_bCompat911},          {3, 1501, &cEdSystem::m_bCompat912},
    {3, 1502, &cEdSystem::m_bCompat980},
};

// Compatibility page `sheetPage` sits at tab 6 + sheetPage and uses that entry's template. For
// example, sheetPage 2 gives tab 8 and dialog 284. All four pages apply the sheet.
cSystemCompatPage::cSystemCompatPage(int sheetPage, WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(6 + sheetPage, kSystemPageDialogs[6 + sheetPage], parent, manager, true) {
  // Every page walks the whole table and keeps only its own rows. The member pointer picks that
  // switch's field in the one g_System record, and the box is bound to that field's address.
  for (const CompatSwitch& s : kCompatSwitches)
    if (s.page == sheetPage) BindCheck(s.box, &(g_System.*s.member));
}
