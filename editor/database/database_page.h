// The pattern every page of the database window follows.  A page edits a
// working copy of one database list (m_vecWork) through a numbered list on
// its left and, on its right, controls bound to the current-record buffer
// (m_CurRecord), which holds a copy of the entry selected in the list.
// Every value change is stored back into the working copy at once; the
// database list itself takes the working copy only when the sheet is
// applied (CommitList).  Under the list, "新規" appends a default entry,
// "クリア" resets the marked entries and "データ数" resizes the list at its
// end; entries are never inserted into or removed from the middle, so the
// number other records refer to an entry by never changes.  Every command
// ends with PSM_CHANGED to the sheet.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/fileutil.h"
#include "editor/database/text_helpers.h"
#include "ui/controls/combo.h"
#include "ui/controls/ctrl.h"
#include "ui/controls/draw.h"
#include "ui/controls/editval.h"
#include "ui/controls/slider.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"
#include "ui/sheet/input_dialogs.h"

class cDatabaseWindow;

// The tabs of the database window, in the order of the database's list
// files, then the world chips.
enum : int {
  kTabAnimeSet = 0,
  kTabAnime = 1,
  kTabCharaExcBmp = 2,
  kTabSwordType = 3,
  kTabEffect = 4,
  kTabCharaEffect = 5,
  kTabScrEffect = 6,
  kTabPicture = 7,
  kTabSound = 8,
  kTabBgm = 9,
  kTabWorldChip = 10,
  kDatabaseTabCount = 11,
};

// Item ids the pages share.
constexpr WORD kIdName = 1002;
constexpr WORD kIdPath = 1003;
constexpr WORD kIdSameAsFile = 14390;
constexpr WORD kIdCount = 11071;
constexpr WORD kIdBrowse = 1055;
constexpr WORD kIdNew = 1066;
constexpr WORD kIdClear = 1056;
constexpr WORD kIdSample = 1070;

// The keyboard table and pop-up menu of the database lists, and of the
// record lists inside an entry (frames, steps, positions), which also offer
// insertion and deletion.
constexpr WORD kDatabaseListAccel = 105;
constexpr WORD kDatabaseListMenu = 112;
constexpr WORD kRecordListAccel = 108;
constexpr WORD kRecordListMenu = 115;

// The paste of RunDatabaseListCommand: the copied entries replace those from
// the current row on; the current row stays and is the only marked one.  A
// beep, and nothing changed, without a current row or without copied
// entries; a beep when the maximum cut the paste short.
template <class T>
int PasteOverEntries(CTRL_LIST_CLASS<T>& list) {
  const int row = list.GetCurRow();
  cVector<T>* entries = list.m_lpVecBuf;
  if (row < 0 || !entries || list.m_vecCopy.empty()) {
    MessageBeep(MB_OK);
    return 0;
  }
  int index = list.m_nFirst + row;
  for (const T& copied : list.m_vecCopy) {
    if (index < entries->GetSize()) {
      entries->At(index) = copied;
    } else if (entries->GetSize() < list.m_nFirst + list.m_nMaxCount) {
      entries->push_back(copied);
      if (list.m_bMultiSel) {
        list.m_vecSelMark.push_back(0);
        list.m_vecPrevSelMark.push_back(0);
      }
    } else {
      MessageBeep(MB_OK);
      break;
    }
    ++index;
  }
  list.SelectOnly(row, 1);
  list.FillList();
  list.RestoreView();
  return 1;
}

// Runs a keyboard or pop-up command of a database list while the list has
// the focus, keeping every entry's number: cut copies the marked entries and
// resets them to defaults, paste overwrites the entries from the current
// row on with the copied ones (those beyond the last entry are appended, up
// to the list's maximum).  Copy, append ("新規") and clear are the list's
// own.  1 when the command was one of the list's and acted.
template <class T>
int RunDatabaseListCommand(CTRL_LIST_CLASS<T>& list, WPARAM wParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (id == 0 || GetFocus() != list.m_hWnd) return 0;
  int slot = -1;
  for (int i = 0; i < 7 && slot < 0; ++i)
    if (list.m_wAccelId[i] == id || list.m_wPopupId[i] == id) slot = i;
  if (slot == 0) {
    if (!list.CopyItems()) return 0;
    return list.ClearItems();
  }
  if (slot == 2) return PasteOverEntries(list);
  if (slot < 0) return 0;
  return list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam) ? 1 : 0;
}

// The page base: the control lists every page fills, the dialog procedure
// of its tab, and what the window calls on its pages.
class cDatabasePageBase : public DLG_CLASS {
 public:
  template <class V>
  using ValueList = cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<V>, CTRL_EDITVAL_PARAM<V>>>;
  template <class V>
  using ComboList = cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<V>, CTRL_COMBO_PARAM<V>>>;
  using TextList = cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>>;
  using CheckList = cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>>;
  using ButtonList = cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>>;
  using StaticList = cVector<CTRL_ENTRY<CTRL_STATIC_CLASS, CTRL_ID_PARAM>>;
  using SliderList = cVector<CTRL_ENTRY<CTRL_SLIDER_CLASS, CTRL_SLIDER_PARAM>>;

  // `tab` chooses the page's dialog procedure (one per tab).
  cDatabasePageBase(int tab, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager);
  ~cDatabasePageBase() override;

  // The database list becomes the working copy when the page's window
  // exists (a page never shown commits nothing).
  virtual void CommitList() = 0;
  // The animated sample of tabs 0 and 1 (advance: count one idle step).
  virtual void DrawSample(int advance) { (void)advance; }

  int m_nTab;
  cDatabaseWindow* m_lpDatabaseWindow = nullptr;

  TextList m_vText;
  ValueList<int> m_vValue;
  ValueList<unsigned short> m_vShortValue;
  ValueList<unsigned int> m_vUIntValue;
  CheckList m_vCheck;
  ComboList<int> m_vCombo;
  ComboList<std::uint8_t> m_vByteCombo;
  ButtonList m_vButton;
  StaticList m_vStatic;
  SliderList m_vSlider;

 protected:
  // Bindings made by the constructors; the controls are attached when the
  // page's window is made.
  void BindText(unsigned id, cString* text, int limit, int charCount);
  template <class V>
  void BindValue(ValueList<V>& list, unsigned id, V* value, V min, V max, unsigned spin) {
    list.resize(list.size() + 1);
    list.back().m_Param.Set(id, value, min, max, spin, static_cast<V>(1));
  }
  void BindCheck(unsigned id, int* flag);
  void BindButton(unsigned id);
  void BindStatic(unsigned id);
  // The name (12 characters), "ファイル名と同じ", the path and its browse
  // button, and "データ数", of the pages that name a file.
  void BindNamedFile(cString* name, int* sameAsFile, cString* path);
  // The sample drawing area (the dialog's m_Draw): width and height in
  // pixels, x and y in dialog units (-1: the template's place).
  void BindSample(unsigned id, int width, int height, int x, int y);

  // Attaches every control list in a fixed order (text edits, value edits,
  // check boxes, combo boxes, buttons, statics, sliders, the sample).
  void RegisterControlLists();
  // The registered control of the id; a missing one is reported.
  CTRL_CLASS* FindRegistered(unsigned id);
  bool IsTicked(unsigned id);
  void EnableItem(unsigned id, bool enable);
  void ShowItem(unsigned id, bool show);
  // The sheet enables its Apply button.
  void SendChanged();
  // The "ファイル名と同じ" rule: while the check box is on, the name edit is
  // disabled and shows the file name of the path edit `pathId` without
  // folder and extension (a name without extension leaves the name).
  void SameAsFileRule(unsigned pathId);
  // The sample area is drawable (the page is initialised and the area has
  // its buffer).
  bool SampleReady() const;
};


// What happens to a command of a page after the page's own handling.
enum : int {
  kCommandNotMine = 0,  // the pattern handles it
  kCommandDone = 1,     // handled; the pattern's common steps follow
  kCommandEnds = 2,     // handled; nothing more (no change, no PSM_CHANGED)
};

template <class T>
class cDatabasePage : public cDatabasePageBase {
 public:
  using ListEntry = CTRL_ENTRY<CTRL_LIST_CLASS<T>, CTRL_LIST_PARAM<T>>;

  cVector<T>* m_lpSource;
  cVector<T> m_vecWork;
  T m_CurRecord;
  ListEntry m_List;
  int m_nFirst;     // entries not shown before row 0 (1: the none entry)
  int m_nMaxCount;  // entries the user sees at most

  // `first` is the number of leading entries not shown.  A list shorter than
  // first + 1 is enlarged with default entries, so that row 0 always edits
  // an entry.
  cDatabasePage(int tab, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, cVector<T>* source,
                unsigned listId, int first, int maxCount)
      : cDatabasePageBase(tab, resId, parent, manager), m_lpSource(source), m_nFirst(first), m_nMaxCount(maxCount) {
    if (m_lpSource->GetSize() < first + 1) m_lpSource->resize(static_cast<size_t>(first + 1));
    m_vecWork = *m_lpSource;
    m_List.m_Param.Set(listId, m_lpSource, &m_vecWork, &m_CurRecord, 1, &RowText, 1, 1, maxCount, first, 1, 0);
  }

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnInitDialog(wParam, lParam);
    RegisterList(m_List);
    RegisterControlLists();
    RegisterMore();
    m_List.m_Ctrl.SetMenus(kDatabaseListAccel, kDatabaseListMenu, 0, 1);
    SetSubListMenus();
    LoadCurrent();
    m_List.m_Ctrl.SetCurIndex(0, 1);
    SelectFirstRows();
    DataToControls();
    AfterFirstShow();
    m_bInit = 1;
  }

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Notices the page's own showing of data causes, also while its window
    // is being made, are no commands.
    if (m_bUpdating || !m_bInit) return;
    if (!AcceptCommand(wParam)) return;
    DLG_CLASS::OnCommand(wParam, lParam);
    if (IsFocusNotice(wParam, lParam)) {
      RedrawList();
      return;
    }
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    const WORD code = static_cast<WORD>((wParam >> 16) & 0xFFFF);
    const int handled = OnPageCommand(id, code);
    if (handled == kCommandEnds) return;
    if (handled == kCommandNotMine && !OnPatternCommand(id, code)) return;
    if (RunDatabaseListCommand(m_List.m_Ctrl, wParam)) ShowEntry();
    else OnSubListCommand(wParam);
    UpdateEnables();
    if (IsControlChange(wParam)) StoreControls();
    AfterCommand(wParam);
    RedrawList();
    SendChanged();
  }

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    int result = HandleMessage(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_CONTEXTMENU:
        // A right click over the page's list, or over a list of the entry.
        if (m_List.m_Ctrl.OpenContextMenu(wParam, lParam) || OpenSubListMenu(wParam, lParam)) result = 1;
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only the sheet's notices (the sheet is the page's parent).
        if (!header || header->hwndFrom != GetParent(hwnd)) break;
        if (header->code == static_cast<UINT>(-200)) {  // PSN_SETACTIVE
          LoadCurrent();
          result = 1;
        } else if (OnSheetNotice(hwnd, header->code)) {
          result = 1;
        }
        break;
      }
      case WM_DESTROY:
        OnPageDestroyed();
        result = 1;
        break;
      case WM_INITDIALOG:
        result = 1;
        break;
      default:
        break;
    }
    if (result) AfterMessage();
    return result;
  }

  void CommitList() override {
    if (m_hWnd) m_List.m_Ctrl.CtrlToData();
  }

  // m_CurRecord = the working entry of the current row, or the first entry
  // shown when no entry row is current.
  void LoadCurrent() {
    const int index = m_List.m_Ctrl.m_hWnd ? m_List.m_Ctrl.GetCurIndex() : -1;
    m_CurRecord = m_vecWork.At(index >= 0 ? index : m_nFirst);
  }

  // The numbered row of an entry: its name.
  static void RowText(cString& text, int, const T* element) { FormatToString(text, "%s", element->m_sName.GetStr()); }

 protected:
  // Lists and controls beyond the common lists (sub-lists, drawing areas).
  virtual void RegisterMore() {}
  virtual void SetSubListMenus() {}
  virtual void SelectFirstRows() {}
  // After DataToControls in OnInitDialog, before the page counts as
  // initialised: the pattern's enabling rule.
  virtual void AfterFirstShow() { UpdateEnables(); }
  // The page's own ids (see kCommandDone and kCommandEnds).
  virtual int OnPageCommand(WORD id, WORD code) {
    (void)id;
    (void)code;
    return kCommandNotMine;
  }
  // Keyboard and pop-up commands of the lists inside an entry.
  virtual void OnSubListCommand(WPARAM) {}
  // The controls show the entry that became current.
  virtual void ShowEntry() { RefreshControlsExcept(&m_List.m_Ctrl); }
  virtual void UpdateEnables() { SameAsFileRule(kIdPath); }
  // Last step of an initialised page's command handling.
  virtual void AfterCommand(WPARAM) {}
  // The pop-up menu of a list inside the entry asked for by a right click
  // (WM_CONTEXTMENU); false when the click was over none of them.
  virtual bool OpenSubListMenu(WPARAM, LPARAM) { return false; }
  // A notice of the sheet other than PSN_SETACTIVE; true when handled.
  virtual bool OnSheetNotice(HWND, UINT) { return false; }
  virtual void OnPageDestroyed() {}
  // After every message the page handled.
  virtual void AfterMessage() {}

  // The pattern's own ids; false when the command ends at once.
  bool OnPatternCommand(WORD id, WORD code) {
    CTRL_LIST_CLASS<T>& list = m_List.m_Ctrl;
    if (id == kIdNew) {
      if (list.AppendItem()) ShowEntry();
    } else if (id == kIdClear) {
      if (list.ClearItems()) ShowEntry();
    } else if (id == kIdCount) {
      AskCount();
    } else if (id == list.m_nCtrlId && code == uimsg::kLbnSelChange) {
      list.SaveSelection();
      ShowEntry();
    } else if (id == kIdBrowse && code == uimsg::kBnClicked) {
      return BrowseInto(kIdPath);
    }
    return true;
  }

  // Every registered control but the lists stores into m_CurRecord, and the
  // current working entry becomes a copy of it.
  void StoreControls() {
    for (CTRL_CLASS* ctrl : m_vecCtrl)
      if (ctrl->m_nCtrlKind != kCtrlList) ctrl->CtrlToData();
    m_List.m_Ctrl.StoreCurrentRecord();
  }

  // "データ数": the number of entries shown, asked for and set.
  void AskCount() {
    int count = m_vecWork.GetSize() - m_nFirst;
    if (!InputValue(this, m_lpWndManager, &count, 1, m_nMaxCount, "データ数", FindRegistered(kIdCount), 1)) return;
    if (m_List.m_Ctrl.SetItemCount(count)) ShowEntry();
  }

  // The file chooser of the page's browse button; the chosen file's path,
  // relative to the project folder, goes into the path edit `pathId`.
  // False (nothing stored) when no relative path exists.
  bool BrowseInto(unsigned pathId) {
    char path[260] = {};
    if (!ChooseBrowsed(path, sizeof path)) return true;
    if (!MakeRelativePath(path)) return false;
    if (auto* edit = FindControl(m_vText, pathId)) edit->m_Ctrl.SetText(path);
    AfterBrowse();
    return true;
  }
  // The chooser of the page (its start folder, title, filter, extension);
  // pages without a path have none.
  virtual int ChooseBrowsed(char* path, int size) {
    (void)path;
    (void)size;
    return 0;
  }
  virtual void AfterBrowse() {}

  // Runs the keyboard or pop-up command of a list inside an entry; true when
  // it acted.
  template <class E>
  static bool RunSubListCommand(CTRL_LIST_CLASS<E>& list, WPARAM wParam) {
    return list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam);
  }
};

// The file choosers of the pages with a path.
int ChooseBitmapFile(HWND owner, char* path, int size, const char* folder, const char* title);
int ChooseWaveFile(HWND owner, char* path, int size);
int ChooseMusicFile(HWND owner, char* path, int size);
