// Page "4" of the system settings window (status window, menus, option
// choices and description) and the option description dialog.
#include <new>

#include "data/helpers.h"
#include "data/system.h"
#include "editor/system/system_pages.h"

namespace {

// One item of the status window: show, symbol and text, and the digits edit
// (items 0, 1 and 4) or the show-value box, threshold and unit (2 and 3).
struct StatusItems {
  // A zero `digits` marks an item without a digits edit; the constructor and UpdateEnables both
  // test it to choose the bar controls instead.
  WORD show, symbol, text;
  WORD digits, digitsSpin;
  // Upper bound of the digits value: 9 for items 0 and 1, 2 for item 4.
  unsigned maxDigits;
  WORD showValue, level, levelSpin, unit;
};
// Row i binds s.m_vStatusItems entry i; rows 2 and 3 have zero digits and so take the show-value,
// threshold and unit branch.
constexpr StatusItems kStatusItems[kStatusItemCount] = {
    {1358, 1359, 1002, 1360, 1373, 9, 0, 0, 0, 0},
    {1361, 1362, 1003, 1363, 1323, 9, 0, 0, 0, 0},
    {1364, 1365, 1004, 0, 0, 0, 1369, 1392, 1327, 1463},
    {1367, 1368, 1005, 0, 0, 0, 1391, 1393, 1328, 1464},
    {1370, 1371, 1006, 1372, 1326, 2, 0, 0, 0, 0},
};
constexpr int kStatusTextLimit = 5;

// Show box and text edit of one menu entry; position i in a table binds entry i of that menu's
// vector in the record.
struct MenuItems {
  WORD show, text;
};
constexpr MenuItems kTitleMenu[kTitleMenuCount] = {{1374, 1007}, {1375, 1008}, {1376, 1009}, {1377, 1010},
                                                   {1378, 1011}, {1379, 1012}, {1383, 1016}};
constexpr MenuItems kMapMenu[kMapMenuCount] = {{1380, 1013}, {1381, 1014}, {1382, 1015}, {1390, 1023}};
constexpr MenuItems kOptionMenu[kOptionMenuCount] = {{1384, 1017}, {1385, 1018}, {1386, 1019}, {1387, 1020},
                                                     {1388, 1021}, {1389, 1022}, {1394, 1031}, {1395, 1032},
                                                     {1397, 1036}, {1398, 1037}};
// The title and world-map menus share the 10-character limit; option entries allow 19.
constexpr int kTitleTextLimit = 10;
constexpr int kOptionTextLimit = 19;
// The option entry "ランキング登録", whose show box governs the ranking kinds.
constexpr WORD kRankingEntryBox = 1388;

// Text edits of the ranking, auto-save and replay-order choice names, bound in order to the
// record's vectors with a 15-character limit.
constexpr WORD kRankingKinds[kRankingKindCount] = {1024, 1025, 1026, 1027};
constexpr WORD kAutoSaveKinds[kAutoSaveKindCount] = {1028, 1029, 1030};
constexpr WORD kReplayOrderKinds[kReplayOrderKindCount] = {1033, 1034, 1035};
constexpr int kKindTextLimit = 15;

constexpr WORD kShowDescription = 1396;
constexpr WORD kEditDescription = 1507;

// The option description dialog.
constexpr WORD kDescriptionDialog = 287;
constexpr WORD kDescriptionEdit = 1506;
constexpr WORD kDescriptionOk = 1000;
constexpr WORD kDescriptionCancel = 1001;
constexpr WORD kDescriptionDefault = 1508;
constexpr int kDescriptionRows = 12;
constexpr int kDescriptionColumns = 38;

// DescriptionProc is a free function with no object of its own, so it forwards through this
// pointer. The constructor sets it and the destructor clears it. With no dialog alive, messages
// return 0.
cOptionDescriptionDialog* g_lpDescriptionInstance = nullptr;
INT_PTR DescriptionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpDescriptionInstance ? g_lpDescriptionInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}

}  // namespace

// ---- page "4" ---------------------------------------------------------------------

cSystemMenuPage::cSystemMenuPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(3, kSystemPageDialogs[3], parent, manager, false) {
  cEdSystem& s = g_System;
  // Filled before binding, since the unit combos receive the address of this list.
  FillUnitList();
  for (int i = 0; i < kStatusItemCount; ++i) {
    const StatusItems& items = kStatusItems[i];
    cEdStatusItem& item = s.m_vStatusItems.At(i);
    BindCheck(items.show, &item.m_bShow);
    BindCheck(items.symbol, &item.m_bSymbol);
    BindText(items.text, &item.m_strLabel, kStatusTextLimit, 1);
    // Digit items take a value from 1 to maxDigits. The others take a show-value box, a threshold
    // from 0 to 999999 and the unit combo.
    if (items.digits) {
      BindValue(items.digits, &item.m_nDigits, 1, items.maxDigits, items.digitsSpin);
    } else {
      BindCheck(items.showValue, &item.m_bShowNumber);
      BindValue(items.level, &item.m_nBarLevel, 0, 999999, items.levelSpin);
      BindCombo(items.unit, &item.m_nBarUnit, &m_vUnitNames);
    }
  }
  struct Menu {
    const MenuItems* items;
    int count;
    cVector<cCmd>* entries;
    int limit;
  };
  // Pairs each menu's control table with its record vector and text limit, so one loop binds all
  // three menus; i runs over the table's count in both.
  const Menu menus[] = {{kTitleMenu, kTitleMenuCount, &s.m_vTitleMenu, kTitleTextLimit},
                        {kMapMenu, kMapMenuCount, &s.m_vMapMenu, kTitleTextLimit},
                        {kOptionMenu, kOptionMenuCount, &s.m_vOptionMenu, kOptionTextLimit}};
  for (const Menu& menu : menus) {
    for (int i = 0; i < menu.count; ++i) {
      cCmd& entry = menu.entries->At(i);
      BindCheck(menu.items[i].show, &entry.m_bEnabled);
      BindText(menu.items[i].text, &entry.m_strText, menu.limit, 1);
    }
  }
  BindCheck(1366, &s.m_bTitlePicture);
  BindCheck(kShowDescription, &s.m_bShowDescription);
  BindButton(kEditDescription);
  for (int i = 0; i < kRankingKindCount; ++i) BindText(kRankingKinds[i], &s.m_vRankingKinds.At(i), kKindTextLimit, 1);
  for (int i = 0; i < kAutoSaveKindCount; ++i)
    BindText(kAutoSaveKinds[i], &s.m_vAutoSaveKinds.At(i), kKindTextLimit, 1);
  for (int i = 0; i < kReplayOrderKindCount; ++i)
    BindText(kReplayOrderKinds[i], &s.m_vReplayOrderKinds.At(i), kKindTextLimit, 1);
}

void cSystemMenuPage::FillUnitList() {
  // Cleared first so a second call does not double the list; choice 0 is the blank unit, choice 1
  // the percentage.
  m_vUnitNames.clear();
  m_vUnitNames.push_back(cString("  "));
  m_vUnitNames.push_back(cString("％"));
}

void cSystemMenuPage::UpdateEnables() {
  for (const StatusItems& items : kStatusItems) {
    // Reads the controls, not the record, so enables follow edits not yet applied.
    const bool shown = IsTicked(items.show);
    EnableItem(items.symbol, shown);
    // A symbol takes the place of the text.
    EnableItem(items.text, shown && !IsTicked(items.symbol));
    if (items.digits) EnableItem(items.digits, shown);
  }
  for (const MenuItems* menu : {kTitleMenu, kMapMenu, kOptionMenu}) {
    // The count is chosen by comparing the pointer with each table's address.
    const int count = menu == kTitleMenu ? kTitleMenuCount : menu == kMapMenu ? kMapMenuCount : kOptionMenuCount;
    for (int i = 0; i < count; ++i) EnableItem(menu[i].text, IsTicked(menu[i].show));
  }
  // Only the ranking names follow the ranking entry's box; the auto-save and replay-order names
  // stay enabled.
  const bool ranking = IsTicked(kRankingEntryBox);
  for (WORD text : kRankingKinds) EnableItem(text, ranking);
  EnableItem(kEditDescription, IsTicked(kShowDescription));
}

bool cSystemMenuPage::OnPageCommand(WPARAM wParam) {
  // Other ids return false so the caller handles them; this button returns true even when the
  // dialog could not be made.
  if (LOWORD(wParam) != kEditDescription) return false;
  CTRL_CLASS* anchor = FindRegistered(kEditDescription);
  // The dialog is placed against the button's registered control; a failed allocation is reported
  // as lack of memory.
  auto* dialog = new (std::nothrow) cOptionDescriptionDialog(this, m_lpWndManager, anchor);
  if (!dialog) {
    ReportOutOfMemory();
    return true;
  }
  // Blocks until the dialog closes, then deletes it; its OK writes straight into
  // g_System.m_strDescription, not into a page control.
  dialog->DoModal(0);
  SafeDelete(dialog);
  return true;
}

// ---- option description -------------------------------------------------------------

cOptionDescriptionDialog::cOptionDescriptionDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor)
    : DLG_CLASS(kDescriptionDialog, parent, 1, manager, anchor, 0) {
  g_lpDescriptionInstance = this;
  m_lpfnDlgProc = &DescriptionProc;
  m_vText.resize(1);
  CTRL_TEXT_PARAM& param = m_vText[0].m_Param;
  param.Set(kDescriptionEdit, &g_System.m_strDescription, kDescriptionColumns, 1);
  // Rows of at most 38 characters, at most 12 of them, each row ended by a
  // line break in the text.
  param.m_nMaxLines = kDescriptionRows;
  // 12 × (38 + 1) + 1 = 469: one place per row beyond its 38 columns, and one more at the end.
  param.m_nBufSize = kDescriptionRows * (kDescriptionColumns + 1) + 1;
}

cOptionDescriptionDialog::~cOptionDescriptionDialog() {
  // Cleared only while it still points here, so a newer dialog that replaced it keeps its routing.
  if (g_lpDescriptionInstance == this) g_lpDescriptionInstance = nullptr;
}

void cOptionDescriptionDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  // Controls must be registered before DataToControls can fill them from the record; m_bInit is
  // set last, once they hold the record's text.
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vText);
  DataToControls();
  m_bInit = 1;
}

LRESULT cOptionDescriptionDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message goes through HandleMessage first; WM_CLOSE and WM_INITDIALOG then return 1
  // whatever it gave.
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CLOSE:
      // The window's close button ends the dialog with 0, as Cancel does, so the record keeps its
      // text.
      Close(0);
      return 1;
    case WM_INITDIALOG:
      return 1;
    default:
      return handled;
  }
}

void cOptionDescriptionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kDescriptionOk:
      // The record changes here at once, before any apply of the sheet.
      ControlsToData();
      Close(IDOK);
      break;
    case kDescriptionCancel:
      Close(0);
      break;
    case kDescriptionDefault:
      // A freshly made cEdSystem supplies the default text; only the edit changes, and the record
      // follows only if OK comes after.
      if (auto* text = FindControl(m_vText, kDescriptionEdit)) text->m_Ctrl.SetText(cEdSystem().m_strDescription.GetStr());
      break;
    default:
      break;
  }
}
