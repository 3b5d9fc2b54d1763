/*
 * The sword-type tab binds the current record's name, same-as-file check, two bitmap paths and
 * list of positions. Positions are edited in cSwordPosDialog, which the list helpers open for
 * insert or edit. Insert, edit, delete and context-menu commands each end with StoreSwordType when
 * they report a change, so the working copy receives the current record. The dialog binds its
 * controls directly to one cEdSwordPos. Its procedure is routed through a file-level instance
 * pointer that its constructor sets.
 */
#include "editor/database/sword_page.h"

#include <new>

#include "data/database.h"
#include "editor/database/text_helpers.h"

namespace {

constexpr WORD kIdSwordList = 1207;
constexpr WORD kIdBmpLeft = 1208;
constexpr WORD kIdBrowseLeft = 1209;
constexpr WORD kIdBmpRight = 1210;
constexpr WORD kIdBrowseRight = 1211;
constexpr WORD kIdPosList = 1215;
constexpr WORD kIdPosInsert = 1214;
constexpr WORD kIdPosEdit = 1212;
constexpr WORD kIdPosDelete = 1213;
constexpr int kMaxSwordTypes = 128;

cSwordPosDialog* g_lpPosInstance = nullptr;
// Forwards to the most recently constructed position dialog and answers 0 when none is live.
INT_PTR PosDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpPosInstance ? g_lpPosInstance->WndProc(h, m, w, l) : 0;
}

}  // namespace

cSwordTypePage::cSwordTypePage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabSwordType, 222, parent, manager, &g_Database.m_vecSwordType, kIdSwordList, 0, kMaxSwordTypes) {
  BindText(kIdName, &m_CurRecord.m_sName, 12, 1);
  BindCheck(kIdSameAsFile, &m_CurRecord.m_bSameAsFile);
  BindText(kIdBmpLeft, &m_CurRecord.m_sBmpLeft, 260, 0);
  BindText(kIdBmpRight, &m_CurRecord.m_sBmpRight, 260, 0);
  BindButton(kIdCount);
  BindButton(kIdBrowseLeft);
  BindButton(kIdBrowseRight);
  // The list shows m_vecPos of the current record, with each row formatted by PositionRowText.
  m_PosList.m_Param.Set(kIdPosList, nullptr, &m_CurRecord.m_vecPos, nullptr, 1, &PositionRowText, 0, 1, 99, 0, 1, 0);
}

cSwordTypePage::~cSwordTypePage() { SafeDelete(m_lpPosDialog); }

void cSwordTypePage::PositionRowText(cString& text, int, const cEdSwordPos* position) {
  // OptionName turns the direction number into its label. The source position and flips do not
  // appear in the row.
  FormatToString(text, "%s(%d,%d) 横%d 縦%d 時間%d", OptionName(SwordDirectionNames, position->m_nDirection),
                 position->m_nOffsetX, position->m_nOffsetY, position->m_nWidth, position->m_nHeight,
                 position->m_nTime);
}

void cSwordTypePage::RegisterMore() { RegisterList(m_PosList); }

void cSwordTypePage::SetSubListMenus() { m_PosList.m_Ctrl.SetMenus(kRecordListAccel, kRecordListMenu, 1, 1); }

void cSwordTypePage::SelectFirstRows() { m_PosList.m_Ctrl.SetCurIndex(0, 0); }

void cSwordTypePage::UpdateEnables() { SameAsFileRule(kIdBmpLeft); }

int cSwordTypePage::OnPageCommand(WORD id, WORD code) {
  switch (id) {
    case kIdBrowseLeft:
    case kIdBrowseRight:
      if (code != uimsg::kBnClicked) return kCommandDone;
      // A cancelled chooser still counts as done. Only a path that MakeRelativePath rejects
      // returns kCommandEnds.
      return BrowseBitmap(id == kIdBrowseLeft ? kIdBmpLeft : kIdBmpRight) ? kCommandDone : kCommandEnds;
    case kIdPosInsert:
      EditPosition(true);
      return kCommandDone;
    case kIdPosEdit:
      EditPosition(false);
      return kCommandDone;
    case kIdPosList:
      // A selection change is saved. A double click opens the edit dialog, just as the edit button
      // does.
      if (code == uimsg::kLbnSelChange) m_PosList.m_Ctrl.SaveSelection();
      else if (code == LBN_DBLCLK) EditPosition(false);
      return kCommandDone;
    case kIdPosDelete:
      // The record is stored only when DeleteItems reports that rows were removed.
      if (m_PosList.m_Ctrl.DeleteItems(-1, 0)) StoreSwordType();
      return kCommandDone;
    default:
      return kCommandNotMine;
  }
}

bool cSwordTypePage::BrowseBitmap(unsigned pathId) {
  char path[260] = {};
  // A cancelled chooser returns true and leaves the path field unchanged.
  if (!ChooseBitmapFile(m_hWnd, path, sizeof path, "bmp\\sword\\", "ビットマップの選択")) return true;
  if (!MakeRelativePath(path)) return false;
  // The relative path goes into the edit control bound to the chosen path id.
  if (auto* edit = FindControl(m_vText, pathId)) edit->m_Ctrl.SetText(path);
  return true;
}

void cSwordTypePage::EditPosition(bool insert) {
  CTRL_LIST_CLASS<cEdSwordPos>& positions = m_PosList.m_Ctrl;
  auto make = [&](CTRL_CLASS* anchor, int centre) {
    // The lambda is called by the list helpers. It takes the row that is current at that moment,
    // so it edits whichever row InsertAndEdit or EditItem has made current.
    cEdSwordPos* position = &m_CurRecord.m_vecPos.At(positions.GetCurIndex());
    // With nothrow, a failed allocation gives null instead of throwing.
    return new (std::nothrow) cSwordPosDialog(this, m_lpWndManager, anchor, centre, position);
  };
  const int result = insert ? positions.InsertAndEdit(m_lpPosDialog, m_lpWndManager, 0, 1, make)
                            : positions.EditItem(m_lpPosDialog, m_lpWndManager, 0, &positions, 1, make);
  // Only a nonzero result from the helper stores the record; otherwise the working copy keeps its
  // previous content.
  if (result) StoreSwordType();
}

void cSwordTypePage::OnSubListCommand(WPARAM wParam) {
  if (RunSubListCommand(m_PosList.m_Ctrl, wParam)) StoreSwordType();
}

bool cSwordTypePage::OpenSubListMenu(WPARAM wParam, LPARAM lParam) {
  return m_PosList.m_Ctrl.OpenContextMenu(wParam, lParam);
}

// ---- the position dialog ----------------------------------------------------------------

cSwordPosDialog::cSwordPosDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                                 cEdSwordPos* position)
    : cRecordDialog(223, owner, manager, anchor, centre), m_lpPosition(position) {
  // Messages from now on reach this dialog through PosDlgProc.
  g_lpPosInstance = this;
  m_lpfnDlgProc = &PosDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  MakeTableList(m_vDirectionNames, SwordDirectionNames);
  m_vCombo.resize(1);
  m_vCombo[0].m_Param.SetList(1128, &position->m_nDirection, &m_vDirectionNames, 0);
  struct Value {
    WORD id;
    int* value;
    int min, max;
    WORD spin;
  };
  // Each row gives the edit id, the bound field, the range and the spin id. For example, the
  // horizontal offset takes -320..320 and the source X takes 0..639.
  const Value values[] = {
      {1040, &position->m_nOffsetX, -320, 320, 1045}, {1048, &position->m_nOffsetY, -240, 240, 1049},
      {11210, &position->m_nWidth, 0, 640, 11212},    {11211, &position->m_nHeight, 0, 480, 11166},
      {1216, &position->m_nSrcX, 0, 639, 1217},       {1218, &position->m_nSrcY, 0, 479, 1219},
      {1113, &position->m_nTime, 0, 999, 1114},
  };
  for (const Value& v : values) {
    m_vValue.resize(m_vValue.size() + 1);
    m_vValue.back().m_Param.Set(v.id, v.value, v.min, v.max, v.spin, 1);
  }
  m_vCheck.resize(2);
  // The flip check boxes are bound straight to the position's flags.
  m_vCheck[0].m_Param.Set(1053, &position->m_bFlipX);
  m_vCheck[1].m_Param.Set(1055, &position->m_bFlipY);
}

cSwordPosDialog::~cSwordPosDialog() {
  // The pointer is cleared only when no later dialog has replaced it.
  if (g_lpPosInstance == this) g_lpPosInstance = nullptr;
}

void cSwordPosDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  // The controls are registered before DataToControls fills them from the position.
  RegisterControls(m_vValue);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCombo);
  DataToControls();
  m_bInit = 1;
}
