/*
 * Edits a copy of one world-map event. The list control is given both the event's page vector and
 * m_Page, the working page the other controls bind to. StoreCurrentRecord writes m_Page back into
 * the selected page. A control change goes through StorePage. Choosing, inserting or deleting a
 * page goes through the list, and ShowPage then refills the other controls. UpdateEnables switches
 * controls by event type, and DrawGraphicSample paints the page's cell of the world-event sheet.
 * Accept writes the copy back, with an undo level, only when it is new or changed. Variable
 * renames go straight to the shared variable table and are saved at once.
 */
#include "editor/worldmap/world_event_dialog.h"

#include <algorithm>

#include "data/cond.h"
#include "data/paths.h"
#include "data/valinfo.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/tools/bitmap_convert.h"
#include "editor/worldmap/worldmap_window.h"
#include "ui/files/choosers.h"
#include "ui/sheet/input_dialogs.h"

namespace {

// The dialog procedure gets no object, so the constructor stores the dialog here and the
// destructor clears it.
cWorldEventDialog* g_lpInstance = nullptr;
INT_PTR EventDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpInstance ? g_lpInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}

// Control ids.
constexpr WORD kNameEdit = 1002;
constexpr WORD kPageList = 1254;
constexpr WORD kInsertPage = 1066;
constexpr WORD kDeletePage = 1067;
constexpr WORD kTypeCombo = 1033;
constexpr WORD kGraphicCombo = 1032;
constexpr WORD kSample = 1070;
constexpr WORD kWorldNumberEdit = 1245;
constexpr WORD kWorldNumberSpin = 1246;
constexpr WORD kPassableCheck = 1036;
constexpr WORD kPlayableCheck = 1037;
constexpr WORD kGameClearCombo = 1244;
constexpr WORD kAppearWorldEdit = 1242;
constexpr WORD kAppearWorldSpin = 1243;
constexpr WORD kAppearVarCombo = 1249;
constexpr WORD kAppearVarRename = 1250;
constexpr WORD kAppearValueEdit = 1251;
constexpr WORD kAppearValueSpin = 1252;
constexpr WORD kCompareCombo = 1253;
constexpr WORD kTotalScoreEdit = 1256;
constexpr WORD kTotalScoreSpin = 1257;
constexpr WORD kVariationCheck = 1038;
constexpr WORD kVariationVarCombo = 1258;
constexpr WORD kVariationVarRename = 1259;
constexpr WORD kVariationValueEdit = 1260;
constexpr WORD kVariationValueSpin = 1261;
constexpr WORD kWorldNameEdit = 1255;
constexpr WORD kStageEdit = 1247;
constexpr WORD kStageBrowse = 1248;
constexpr WORD kPageListAccelerators = 108;
constexpr WORD kPageListMenu = 115;

// Length limits passed to the name, path and variable-name inputs.
constexpr int kNameLength = 20;
constexpr int kPathLength = 260;
constexpr int kVarNameLength = 12;
constexpr std::uint32_t kMaxWorldNumber = 999;
constexpr int kMaxValue = 999999;
// The sheet is cut into 32-pixel squares: each row is one graphic, and the column depends on the
// world number.
constexpr int kCell = 32;
// The sample's place in dialog units, as in the template: given here because
// a drawing area that takes its size keeps its place only when told it.
constexpr int kSampleX = 290, kSampleY = 16;

// The list's slots: cut, copy, paste, (no append), insert, (no clear), delete.
constexpr WORD kPageAccelIds[7] = {40009, 40001, 40007, 0, 40033, 0, 40032};
constexpr WORD kPagePopupIds[7] = {40038, 40039, 40040, 0, 40042, 0, 40043};

void PageText(cString& text, int, const cEdWorldEventPage* page) {
  // A page's list line shows only its world number, e.g. "ワールド番号 3".
  FormatToString(text, "ワールド番号 %d", static_cast<int>(page->m_nWorldNumber));
}

void TableToList(cVector<cString>& out, const char* const* table) {
  out.clear();
  // The table must end with an entry whose first character is '\0'; that entry is not copied.
  for (int i = 0; table[i][0] != '\0'; ++i) out.push_back(cString(table[i]));
}

// The page's flags as the check boxes bind them (the same bytes).
int* AsInt(std::uint32_t* flag) { return reinterpret_cast<int*>(flag); }

void EnableItem(HWND dialog, WORD id, int flag) { EnableWindow(GetDlgItem(dialog, id), flag); }

}  // namespace

// Entry 0 of g_vGValInfo is never listed. The appear list starts with "変数条件なし", so its line i is
// variable i. The variation list has no such line, so its line i is variable i + 1. Each line is
// the zero-padded number and the name, e.g. "005 Name".
void MakeVariableLines(cVector<cString>& appearLines, cVector<cString>& variationLines) {
  appearLines.clear();
  variationLines.clear();
  appearLines.push_back(cString("変数条件なし"));
  for (int i = 1; i < g_vGValInfo.GetSize(); ++i) {
    cString number;
    FormatZeroPadded(number, i, 3);
    cString line;
    FormatToString(line, "%s %s", number.GetStr(), g_vGValInfo[static_cast<size_t>(i)].m_strName.GetStr());
    appearLines.push_back(line);
    variationLines.push_back(line);
  }
}

cWorldEventDialog::cWorldEventDialog(WND_BASE_CLASS* owner, cWndManager* manager,
                                     const WorldEventEditContext& context, CTRL_CLASS* anchor, int centre)
    : DLG_CLASS(kWorldEventDialog, owner, 1, manager, anchor, centre), m_Context(context) {
  g_lpInstance = this;
  m_lpfnDlgProc = &EventDlgProc;
  // With a null event the copy keeps its default values, and Accept later has nothing to write to.
  if (m_Context.lpEvent) m_Event = *m_Context.lpEvent;
  // An event with no pages is given one, so m_Page can always start as page 0.
  if (m_Event.m_vPages.empty()) m_Event.m_vPages.resize(1);
  m_Page = m_Event.m_vPages[0];
  TableToList(m_vTypeNames, WorldEventTypeNames);
  TableToList(m_vGameClearNames, GameClearActionNames);
  TableToList(m_vCompareNames, CompareNames);
  FillGraphicList();
  FillVariableLists();

  // The list keeps the page count between kWorldEventMinPages and kWorldEventMaxPages.
  m_PageList.m_Param.Set(kPageList, nullptr, &m_Event.m_vPages, &m_Page, 0, &PageText, 1, kWorldEventMinPages,
                         kWorldEventMaxPages, 0, 1, 0);
  m_vText.resize(3);
  m_vText[0].m_Param.Set(kNameEdit, &m_Event.m_strName, kNameLength, 1);
  m_vText[1].m_Param.Set(kWorldNameEdit, &m_Page.m_strWorldName, kNameLength, 1);
  m_vText[2].m_Param.Set(kStageEdit, &m_Page.m_strStartStage, kPathLength, 1);
  m_vNumber.resize(2);
  // World numbers run from 0 to 999; the three signed values run from -999999 to 999999.
  m_vNumber[0].m_Param.Set(kWorldNumberEdit, &m_Page.m_nWorldNumber, 0u, kMaxWorldNumber, kWorldNumberSpin, 1u);
  m_vNumber[1].m_Param.Set(kAppearWorldEdit, &m_Page.m_nAppearWorld, 0u, kMaxWorldNumber, kAppearWorldSpin, 1u);
  m_vValue.resize(3);
  m_vValue[0].m_Param.Set(kAppearValueEdit, &m_Page.m_nAppearValue, -kMaxValue, kMaxValue, kAppearValueSpin, 1);
  m_vValue[1].m_Param.Set(kTotalScoreEdit, &m_Page.m_nAppearTotalScore, -kMaxValue, kMaxValue, kTotalScoreSpin, 1);
  m_vValue[2].m_Param.Set(kVariationValueEdit, &m_Page.m_nVariationValue, -kMaxValue, kMaxValue,
                          kVariationValueSpin, 1);
  m_vCheck.resize(3);
  m_vCheck[0].m_Param.Set(kPassableCheck, AsInt(&m_Page.m_bPassableBeforeClear));
  m_vCheck[1].m_Param.Set(kPlayableCheck, AsInt(&m_Page.m_bPlayableAfterClear));
  m_vCheck[2].m_Param.Set(kVariationCheck, AsInt(&m_Page.m_bVariation));
  m_vCombo.resize(6);
  m_vCombo[0].m_Param.SetList(kTypeCombo, &m_Page.m_nEventType, &m_vTypeNames, 0);
  m_vCombo[1].m_Param.SetList(kGraphicCombo, &m_Page.m_nGraphic, &m_vGraphicNames, 0);
  m_vCombo[2].m_Param.SetList(kGameClearCombo, &m_Page.m_nGameClear, &m_vGameClearNames, 0);
  m_vCombo[3].m_Param.SetList(kAppearVarCombo, &m_Page.m_nAppearVar, &m_vAppearVarNames, 0);
  m_vCombo[4].m_Param.SetList(kCompareCombo, &m_Page.m_nAppearCompare, &m_vCompareNames, 0);
  m_vCombo[5].m_Param.SetList(kVariationVarCombo, &m_Page.m_nVariationVar, &m_vVariationVarNames, 1);
  m_vButton.resize(3);
  m_vButton[0].m_Param.Set(kStageBrowse);
  m_vButton[1].m_Param.Set(kAppearVarRename);
  m_vButton[2].m_Param.Set(kVariationVarRename);
  // A 32x32 drawing area placed at the sample's dialog-unit position.
  m_Draw.m_Param.Set(kSample, kCell, kCell, kSampleX, kSampleY);
}

cWorldEventDialog::~cWorldEventDialog() {
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

void cWorldEventDialog::FillGraphicList() {
  // A sheet that is missing or shorter than one cell gives 0 rows here.
  const int rows = g_aEditorBitmaps[kBmpWorldEvent].surface.m_nHeight / kCell;
  m_vGraphicNames.clear();
  // There is at least one entry, numbered from 1: a sheet height of 96 gives "1", "2" and "3", and
  // a height of 0 gives "1".
  for (int i = 1; i <= std::max(rows, 1); ++i) {
    cString text;
    FormatToString(text, "%d", i);
    m_vGraphicNames.push_back(text);
  }
}

void cWorldEventDialog::FillVariableLists() { MakeVariableLines(m_vAppearVarNames, m_vVariationVarNames); }

void cWorldEventDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterList(m_PageList);
  m_PageList.m_Ctrl.SetAccelerators(kPageListAccelerators, kPageAccelIds);
  m_PageList.m_Ctrl.SetPopupMenu(kPageListMenu, kPagePopupIds);
  RegisterControls(m_vText);
  RegisterControls(m_vNumber);
  RegisterControls(m_vValue);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCombo);
  RegisterControls(m_vButton);
  RegisterDraw(m_Draw);
  // Page 0, which the constructor copied into m_Page, is selected before the controls are filled.
  m_PageList.m_Ctrl.SelectOnly(0, 1);
  DataToControls();
  // Set before UpdateEnables and DrawGraphicSample, because both return at once without it.
  m_bInit = 1;
  UpdateEnables();
  DrawGraphicSample();
}

CTRL_CLASS* cWorldEventDialog::Button(WORD id) {
  auto* entry = FindControl(m_vButton, id);
  return entry ? &entry->m_Ctrl : nullptr;
}

void cWorldEventDialog::UpdateEnables() {
  if (!m_bInit || !m_hWnd) return;
  // Variable 0 means no variable condition, so the value and the comparison are then off.
  const int chosen = m_Page.m_nAppearVar != 0;
  EnableControl(m_vValue, kAppearValueEdit, chosen);
  EnableControl(m_vCombo, kCompareCombo, chosen);
  const std::uint32_t type = m_Page.m_nEventType;
  // Type 0 turns every control on, and types 1 and 2 turn them off; any other type leaves the
  // controls as they were.
  if (type == 0) {
    const int variation = m_Page.m_bVariation != 0;
    EnableControl(m_vNumber, kWorldNumberEdit, 1);
    EnableControl(m_vText, kWorldNameEdit, 1);
    EnableControl(m_vText, kStageEdit, 1);
    EnableItem(m_hWnd, kStageBrowse, 1);
    EnableControl(m_vCheck, kVariationCheck, 1);
    EnableControl(m_vCombo, kVariationVarCombo, variation);
    EnableItem(m_hWnd, kVariationVarRename, variation);
    EnableControl(m_vValue, kVariationValueEdit, variation);
    EnableControl(m_vCheck, kPassableCheck, 1);
    EnableControl(m_vCheck, kPlayableCheck, 1);
    EnableControl(m_vCombo, kGameClearCombo, 1);
  } else if (type == 1 || type == 2) {
    // Roads and walls carry no world: their number is 0.
    if (m_Page.m_nWorldNumber != 0) {
      m_Page.m_nWorldNumber = 0;
      // The page, the edit box and the list's record are all set, so the page vector agrees with
      // what is shown.
      if (auto* entry = FindControl(m_vNumber, kWorldNumberEdit)) entry->m_Ctrl.SetValue(0);
      m_PageList.m_Ctrl.StoreCurrentRecord();
    }
    EnableControl(m_vNumber, kWorldNumberEdit, 0);
    EnableControl(m_vText, kWorldNameEdit, 0);
    EnableControl(m_vText, kStageEdit, 0);
    EnableItem(m_hWnd, kStageBrowse, 0);
    EnableControl(m_vCheck, kVariationCheck, 0);
    EnableControl(m_vCombo, kVariationVarCombo, 0);
    EnableItem(m_hWnd, kVariationVarRename, 0);
    EnableControl(m_vValue, kVariationValueEdit, 0);
    EnableControl(m_vCheck, kPassableCheck, 0);
    EnableControl(m_vCheck, kPlayableCheck, 0);
    EnableControl(m_vCombo, kGameClearCombo, 0);
  }
}

void cWorldEventDialog::DrawGraphicSample() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& back = m_Draw.m_Ctrl.m_sfBack;
  back.Clear(RGB(0, 0, 0));
  const cGdiSurface& sheet = g_aEditorBitmaps[kBmpWorldEvent].surface;
  // The right picture stands for an event without a number (cleared from the start).
  const int sx = m_Page.m_nWorldNumber == 0 ? kCell : 0;
  const int sy = kCell * static_cast<int>(m_Page.m_nGraphic);
  // Graphic 2 gives sy = 64 and needs a sheet at least 96 pixels high; a row past the sheet leaves
  // the sample black.
  if (sheet.m_hDC && sy + kCell <= sheet.m_nHeight) back.Blt(0, 0, kCell, kCell, sheet, sx, sy, 0);
  m_Draw.m_Ctrl.Present();
}

void cWorldEventDialog::StorePage() {
  // The list is skipped, so its selection is not taken as page data. The page is copied into the
  // list's record only after every control has written into it.
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl != &m_PageList.m_Ctrl) ctrl->CtrlToData();
  m_PageList.m_Ctrl.StoreCurrentRecord();
}

void cWorldEventDialog::ShowPage() {
  // The list is left out, so refilling the controls does not reset its selection.
  DataToControlsExcept(&m_PageList.m_Ctrl);
  DrawGraphicSample();
}

LRESULT cWorldEventDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_CONTEXTMENU:
      // A menu asked for over the page list is handled by the list.
      if (m_PageList.m_Ctrl.OpenContextMenu(wParam, lParam)) return 1;
      break;
    default:
      break;
  }
  // Redraw is called only for handled messages, and only while the window exists.
  if (handled && m_hWnd) Redraw();
  return handled ? 1 : 0;
}

void cWorldEventDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // Notices of the items while the dialog is being made, or while the
  // controls are being filled, change nothing.
  if (!m_bInit || m_bUpdating) return;
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  CTRL_LIST_CLASS<cEdWorldEventPage>& list = m_PageList.m_Ctrl;

  // A change in any control except the page list stores the page first, so the commands below see
  // current values; the list's own notices are handled in the switch.
  if (IsControlChange(wParam) && id != kPageList) StorePage();
  switch (id) {
    case IDOK:
    case 1000:
      Accept();
      return;
    case IDCANCEL:
    case 1001:
      Close(0);
      return;
    case kGraphicCombo:
    case kWorldNumberEdit:
      DrawGraphicSample();
      break;
    case kStageBrowse:
      if (code == BN_CLICKED) ChooseStageFile();
      break;
    case kAppearVarRename:
      if (code == BN_CLICKED) RenameVariable(kAppearVarCombo, kAppearVarRename);
      break;
    case kVariationVarRename:
      if (code == BN_CLICKED) RenameVariable(kVariationVarCombo, kVariationVarRename);
      break;
    case kPageList:
      if (code == LBN_SELCHANGE) {
        // The newly chosen page becomes m_Page, and ShowPage shows it.
        list.SaveSelection();
        ShowPage();
      }
      break;
    case kInsertPage:
      if (code == BN_CLICKED) {
        list.InsertItem();
        ShowPage();
      }
      break;
    case kDeletePage:
      if (code == BN_CLICKED) {
        list.DeleteItems(-1, 0);
        list.SaveSelection();
        ShowPage();
      }
      break;
    default:
      // The page list's cut, copy, paste, insert and delete come here from its accelerators or its
      // pop-up menu.
      if (list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam)) {
        list.SaveSelection();
        ShowPage();
      }
      break;
  }
  if (id != kWorldNumberEdit) UpdateEnables();
  list.RestoreView();
}

void cWorldEventDialog::Accept() {
  // The last edit is stored first, so the copy compared and written below is complete.
  StorePage();
  cEdWorldEvent* target = m_Context.lpEvent;
  // An unchanged existing record is left alone: no undo level, the map not
  // marked.  A new record always counts: its opener places or keeps it.
  if (target && (m_Context.bNew || !(m_Event == *target))) {
    PushWorldMapUndo();
    *target = m_Event;
    g_StageEdit.m_bWorldMapModified = 1;
  }
  Close(IDOK);
}

void cWorldEventDialog::ChooseStageFile() {
  char buffer[MAX_PATH] = {};
  if (!ChooseOpenFile(m_hWnd, buffer, MAX_PATH, "data\\stg4", "ステージファイルの選択",
                      "StageFile ( *.stg4_* )\0*.stg4_*\0", "stg4_*", 0, nullptr))
    return;
  cString path = buffer;
  // A stage on another drive cannot be made relative, and the choice is dropped.
  if (!MakeProjectRelative(path)) return;  // another drive
  m_Page.m_strStartStage = path;
  if (auto* entry = FindControl(m_vText, kStageEdit)) entry->m_Ctrl.DataToCtrl();
  // The chosen path goes into the edit box and into the list's record, keeping the page vector in
  // step.
  m_PageList.m_Ctrl.StoreCurrentRecord();
}

void cWorldEventDialog::RenameVariable(WORD comboId, WORD buttonId) {
  auto* combo = FindControl(m_vCombo, comboId);
  if (!combo) return;
  const int line = static_cast<int>(SendMessageA(combo->m_Ctrl.m_hWnd, CB_GETCURSEL, 0, 0));
  // No selection counts as variable 0. Variable 0, which means no condition, and numbers past the
  // table beep and rename nothing.
  const int variable = line < 0 ? 0 : static_cast<int>(combo->m_Ctrl.GetCurData());
  if (variable <= 0 || variable >= g_vGValInfo.GetSize()) {
    MessageBeep(MB_OK);
    return;
  }
  cString name = g_vGValInfo[static_cast<size_t>(variable)].m_strName;
  if (!InputText(this, m_lpWndManager, &name, kVarNameLength, 1, "変数名の入力", Button(buttonId), 0)) return;
  g_vGValInfo[static_cast<size_t>(variable)].m_strName = name;
  // Both combo lists are rebuilt from the new names, and ShowPage selects the page's values again.
  FillVariableLists();
  for (WORD id : {kAppearVarCombo, kVariationVarCombo})
    if (auto* entry = FindControl(m_vCombo, id)) entry->m_Ctrl.Refill();
  ShowPage();
  // The table is saved at once, so a rename stays even when the event dialog is later cancelled.
  if (!SaveGValInfo()) ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[kPathGValInfo].c_str());
}
