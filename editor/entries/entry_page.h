// What the pages of the palette-entry data windows share: the change-handler
// table matched against every command, the inheritance boxes with the
// controls each one disables, option tables as combo texts, the number
// label of entry stepping, write-back by edit source, and the page frame
// (cEntryPage) that the block, item and character pages are made from.
#pragma once

#include <initializer_list>
#include <new>

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/database.h"
#include "data/helpers.h"
#include "data/item.h"
#include "editor/core/stage_edit.h"
#include "editor/database/graphic_dialog.h"
#include "editor/database/text_helpers.h"
#include "editor/flow/cond_list.h"
#include "ui/controls/combo.h"
#include "ui/controls/draw.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

// A handler of the page run when its control changes: a button or check box
// on BN_CLICKED, a value or text edit on EN_CHANGE, a combo or list on the
// selection change.  Kinds are the framework's control kinds.
template <class Page>
struct cCtrlHandler {
  int m_nKind;
  WORD m_nId;
  void (Page::*m_pfnHandler)();

  bool IsFor(WPARAM wParam) const {
    if (static_cast<WORD>(wParam & 0xFFFF) != m_nId) return false;
    const UINT code = static_cast<UINT>(wParam >> 16);
    switch (m_nKind) {
      case kCtrlButton:
      case kCtrlCheck: return code == 0;
      case kCtrlEditVal:
      case kCtrlText: return code == 0x300;
      case kCtrlCombo:
      case kCtrlList: return code == 1;
      default: return false;
    }
  }
};

// An option table (ended by an empty text) as the strings a combo shows.
void NamesOf(cVector<cString>& out, const char* const* table);
// "No.%d" in the label, or the label hidden with the stepping buttons when
// the entry is not one of a palette (placed objects, project defaults).
void ShowEntryNumber(HWND page, int index, bool stepping);

// Enables or disables the controls of one inheritance group (ids up to the
// first 0); a value edit takes its spin button along.  An id the page has
// not registered is reported.
void EnableGroupControls(DLG_CLASS& page, const WORD* ids, int count, int enable);

// Sends PSM_CHANGED for the page to its sheet (enables Apply).
void TellChanged(const DLG_CLASS& page);

// Where Apply writes a working entry, by the edit source in g_StageEdit:
// the placed object (one undo step of `layerMask` first), the stage or the
// common palette list (the whole work palette, the entry at m_nPenIndex
// being the working one; the stage then re-applies inheritance from that
// list), or the project's default entry.
template <class Entry>
struct cWriteBackTargets {
  cVector<Entry>* stageList;
  cVector<Entry>* commonList;
  void (*fromStage)();
  void (*fromCommon)();
  int layerMask;
};
void MarkPlacedEdited(int layerMask);
void MarkPaletteEdited(bool common);
template <class Entry>
void WriteBackEntry(const Entry& data, cVector<Entry>& work, Entry* edited, int source, int index,
                    const cWriteBackTargets<Entry>& to) {
  switch (source) {
    case 0:
      MarkPlacedEdited(to.layerMask);
      if (edited) *edited = data;
      break;
    case 1:
    case 2:
      if (index < 0 || index >= work.GetSize()) return;
      work[static_cast<size_t>(index)] = data;
      *(source == 1 ? to.stageList : to.commonList) = work;
      (source == 1 ? to.fromStage : to.fromCommon)();
      MarkPaletteEdited(source == 2);
      break;
    default:
      if (edited) *edited = data;
      break;
  }
}

// Opens a data window of class W (constructed with the modeless flag, the
// parent, the window manager and its slot) on what g_StageEdit names: the
// other modeless windows are disabled (unless `disableOthers` is false: the
// project options keep their sheet usable beside the window), the window
// held in `slot` goes, the new one is made in it.
template <class W>
void OpenEntryWindow(W*& slot, WND_BASE_CLASS* parent, cWndManager* manager, bool disableOthers = true) {
  if (manager && disableOthers) manager->EnableAll(0);
  SafeDelete(slot);
  slot = new (std::nothrow) W(1, parent, manager, &slot);
  if (!slot) {
    ReportOutOfMemory();
    return;
  }
  slot->Create();
}
// The window becomes g_StageEdit's current data window (`current` is the
// pointer of its kind); the other two kinds have none.
void BecomeCurrentDataWindow(cPropSheet* window, cPropSheet*& current);

// The remembered tab of each kind of data window (0 at start).
extern int g_nBlockDataPage;
extern int g_nCharaDataPage;
extern int g_nItemDataPage;

// ---- the page frame shared by the block, item and character pages --------

// What differs between the kinds of entry: where the edited record is named,
// the real palette lists, where Apply writes, the remembered tab and the main
// window's closed-handler.
template <class Entry>
struct cEntryKind;

template <>
struct cEntryKind<cEdBlock> {
  static constexpr int kInheritCount = kBlockInheritCount;
  static cEdBlock*& Edited();
  static cVector<cEdBlock>& Stage();
  static cVector<cEdBlock>& Common();
  static const cWriteBackTargets<cEdBlock>& Targets();
  static int& RememberedPage() { return g_nBlockDataPage; }
  static void Closed();
};
template <>
struct cEntryKind<cEdItem> {
  static constexpr int kInheritCount = kItemInheritCount;
  static cEdItem*& Edited();
  static cVector<cEdItem>& Stage();
  static cVector<cEdItem>& Common();
  static const cWriteBackTargets<cEdItem>& Targets();
  static int& RememberedPage() { return g_nItemDataPage; }
  static void Closed();
};
template <>
struct cEntryKind<cEdChara> {
  static constexpr int kInheritCount = kCharaInheritCount;
  static cEdChara*& Edited();
  static cVector<cEdChara>& Stage();
  static cVector<cEdChara>& Common();
  static const cWriteBackTargets<cEdChara>& Targets();
  static int& RememberedPage() { return g_nCharaDataPage; }
  static void Closed();
};

// The edit source of g_StageEdit is a stage or common palette entry.
bool IsPaletteSource();
// The box of a page's k-th inheritance group: 1024 on, then 11036 and 1041
// (the ids the templates free for the 13th and 14th box).
WORD InheritBoxId(int k);
// Whether the command is a click on one of a page's `count` inheritance
// boxes; the group's page index goes to `group`.
bool IsInheritBoxClick(WPARAM wParam, int count, int* group);

// One page of a data window.  `Page` derives from it (its handlers are
// members of Page); `Entry` is the record kind edited.  The frame holds the
// working copy, the work palette of entry stepping (the window's first page
// owns it), one control vector per kind, the change-handler table, and runs
// the messages every page shares: initialisation, the inheritance boxes,
// stepping, the sheet's notifications and, on the first page, write-back,
// the condition list and the close report.
template <class Page, class Entry>
class cEntryPage : public DLG_CLASS {
 public:
  using Kind = cEntryKind<Entry>;
  using Combo8 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>;
  using Combo16 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::int16_t>, CTRL_COMBO_PARAM<std::int16_t>>;
  using Value8 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint8_t>, CTRL_EDITVAL_PARAM<std::uint8_t>>;
  using ValueS8 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int8_t>, CTRL_EDITVAL_PARAM<std::int8_t>>;
  using Value16 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>;
  using Value32 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int32_t>, CTRL_EDITVAL_PARAM<std::int32_t>>;
  using Text = CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>;
  using Check = CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>;
  using Button = CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>;
  using Draw = CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>;

  // `firstGroup` is the inheritance flag of the page's first box, `groups`
  // its `groupCount` control lists (ids up to the first 0).  The first page
  // takes the work palette from the edit source and the edited record.
  cEntryPage(WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, bool firstPage, int firstGroup, int groupCount,
             const WORD (*groups)[7])
      : DLG_CLASS(resId, parent, 2, manager),
        m_bFirstPage(firstPage),
        m_nFirstGroup(firstGroup),
        m_nGroupCount(groupCount),
        m_lpGroups(groups) {
    s_lpInstance = this;
    m_lpfnDlgProc = &PageProc;
    InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
    m_lpWorkPalette = &m_vWorkPalette;
    if (!firstPage) return;
    if (g_StageEdit.m_nEditSource == kEditStagePalette) m_vWorkPalette = Kind::Stage();
    if (g_StageEdit.m_nEditSource == kEditCommonPalette) m_vWorkPalette = Kind::Common();
  }
  ~cEntryPage() override {
    if (s_lpInstance == this) s_lpInstance = nullptr;
  }

  // The entry the page opens on: a palette entry through the work palette
  // (so that stepping away and back keeps what was typed), else the edited
  // record; null when there is none.
  const Entry* OpeningEntry() const {
    const int index = g_StageEdit.m_nPenIndex;
    if (IsPaletteSource() && index >= 0 && index < m_lpWorkPalette->GetSize())
      return &(*m_lpWorkPalette)[static_cast<size_t>(index)];
    return Kind::Edited();
  }

  void SetEntry(const Entry& entry) {
    m_Data = entry;
    if (m_Data.m_bbInherit.GetSize() < Kind::kInheritCount) m_Data.m_bbInherit.resize(Kind::kInheritCount, 0);
    if (m_bInit && m_lpConds) {
      m_lpConds->m_List.m_Ctrl.m_vecSelMark.clear();
      AttachList(m_lpConds->m_List);
    }
    if (m_bInit) OnEntrySet();
  }

  void EnableInheritGroup(int k) {
    const int enable = m_Data.m_bbInherit[static_cast<size_t>(m_nFirstGroup + k)] || GroupLocked(k) ? 0 : 1;
    EnableGroupControls(*this, m_lpGroups[k], 7, enable);
  }
  void EnableInheritGroups() {
    for (int k = 0; k < m_nGroupCount; ++k) EnableInheritGroup(k);
  }
  bool Inherited(int k) const { return m_Data.m_bbInherit[static_cast<size_t>(m_nFirstGroup + k)] != 0; }

  void PullInherited() {
    ControlsToData();
    m_Data.ApplyInherit();
    DataToControls();
  }

  // Every handler but the buttons' (and the one of `except`), to bring the
  // dependent controls in line after data was loaded.
  void RunChangeHandlers(WORD except = 0) {
    if (!m_bInit) return;
    for (const auto& handler : m_vHandler)
      if (handler.m_nKind != kCtrlButton && handler.m_nId != except) (static_cast<Page*>(this)->*handler.m_pfnHandler)();
  }

  // The controls shown again from m_Data with every rule applied.
  void Reload() {
    DataToControls();
    EnableInheritGroups();
    UpdateDependents();
  }

  // Moves to the previous (-1) or next (+1) entry of the work palette,
  // wrapping within 1 .. count - 1; the entry left keeps what was typed.
  void StepEntry(int step) {
    cVector<Entry>& work = *m_lpWorkPalette;
    int& index = g_StageEdit.m_nPenIndex;
    if (work.GetSize() < 2 || index < 0 || index >= work.GetSize()) return;
    ControlsToData();
    work[static_cast<size_t>(index)] = m_Data;
    AddWrap(index, step, 1, work.GetSize() - 1);
    Kind::Edited() = &work[static_cast<size_t>(index)];
    SetEntry(work[static_cast<size_t>(index)]);
    OnEntryStepped();
    if (m_lpConds) m_lpConds->Ctrl().SelectOnly(0, 0);
    Reload();
    ShowEntryNumber(m_hWnd, index, true);
    Redraw();
  }

  void DrawPreview(Draw& area) {
    cGdiSurface& surface = area.m_Ctrl.m_sfBack;
    if (!m_bInit || !surface.m_hDC) return;
    surface.Clear(RGB(0, 0, 0));
    DrawEntry(surface);
    area.m_Ctrl.Present();
  }
  void OnPreview() {
    if (m_Preview.m_Param.m_nId) DrawPreview(m_Preview);
    if (m_Sample.m_Param.m_nId) DrawPreview(m_Sample);
  }
  void Redraw() override {
    if (m_bInit) OnPreview();
  }

  // Apply of the first page: the working copy goes where the edit source
  // says.  The sheet has just left its current page, which handed its copy
  // to every other page, so m_Data holds the entry being written.  Only
  // when this page is the one shown do its controls show that entry too: a
  // page left before a step on another page still shows the entry it last
  // showed, and reading it back would write that entry's values over the
  // one stepped to.
  void WriteBack() {
    if (IsCurrentPage()) ControlsToData();
    WriteBackEntry(m_Data, m_vWorkPalette, Kind::Edited(), g_StageEdit.m_nEditSource, g_StageEdit.m_nPenIndex,
                   Kind::Targets());
  }

  // Whether the sheet shows this page (a page outside a sheet is shown).
  bool IsCurrentPage() const {
    const auto* sheet = static_cast<const cPropSheet*>(m_lpPropSheet);
    if (!sheet || !sheet->m_hSheetWnd) return true;
    const int current = sheet->GetCurPage();
    return current >= 0 && current < sheet->m_vecPages.GetSize() &&
           sheet->m_vecPages[static_cast<size_t>(current)] == this;
  }

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    m_bShowing = 1;
    DLG_CLASS::OnInitDialog(wParam, lParam);
    if (m_lpConds) m_lpConds->Register(this);
    RegisterControls(m_vCombo8);
    RegisterControls(m_vCombo16);
    RegisterControls(m_vText);
    RegisterControls(m_vValue8);
    RegisterControls(m_vValueS8);
    RegisterControls(m_vValue16);
    RegisterControls(m_vValue32);
    RegisterControls(m_vCheck);
    RegisterControls(m_vButton);
    if (m_Preview.m_Param.m_nId) RegisterDraw(m_Preview);
    if (m_Sample.m_Param.m_nId) RegisterDraw(m_Sample);
    if (m_lpConds) m_lpConds->Ctrl().SelectOnly(0, 0);
    if (m_bFirstPage) {
      const int source = g_StageEdit.m_nEditSource;
      if (source == kEditCommonPalette || source == kEditProjectDefault) {
        EnableControl(m_vCombo8, 1268, 0);
        EnableControl(m_vCombo16, 1269, 0);
      }
    }
    InitPage();
    ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
    DataToControls();
    EnableInheritGroups();
    m_bInit = 1;
    UpdateDependents();
    m_bShowing = 0;
  }

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnCommand(wParam, lParam);
    if (!m_bInit) return;
    const int list = OnListCommand(wParam);
    if (list == 2) return;  // a refused paste changes nothing
    if (list == 0) {
      if (IsControlChange(wParam)) ControlsToData();
      int group = 0;
      if (IsInheritBoxClick(wParam, m_nGroupCount, &group)) {
        if (Inherited(group)) PullInherited();
        EnableInheritGroup(group);
        UpdateDependents();
      }
      for (const auto& handler : m_vHandler)
        if (handler.IsFor(wParam)) {
          (static_cast<Page*>(this)->*handler.m_pfnHandler)();
          break;
        }
    }
    RedrawList();
    // The notices of controls the page fills itself, and focus moving
    // between controls, are no changes.
    if (!m_bUpdating && !m_bShowing && !IsFocusNotice(wParam, lParam)) TellChanged(*this);
  }

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const int handled = HandleMessage(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_INITDIALOG:
        return 1;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header) return 0;
        const auto* sheet = static_cast<cPropSheet*>(m_lpPropSheet);
        if (header->code == PSN_SETACTIVE) {
          m_bShowing = 1;
          Reload();
          ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource());
          m_bShowing = 0;
        } else if (header->code == PSN_KILLACTIVE) {
          ControlsToData();
          OnLeave();
        } else if (m_bFirstPage && (header->code == PSN_APPLY || header->code == PSN_RESET)) {
          if (sheet) Kind::RememberedPage() = sheet->GetCurPage();
          if (header->code == PSN_APPLY) WriteBack();
        }
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        return 1;
      }
      case WM_DESTROY:
        if (m_lpConds) m_lpConds->Unregister();
        if (m_bFirstPage) Kind::Closed();
        return 1;
      case WM_CLOSE:
        Close(0);
        return 1;
      case WM_CONTEXTMENU:
        if (OpenListMenu(wParam, lParam)) return 1;
        break;
      default:
        break;
    }
    if (handled && m_bInit) Redraw();
    return handled ? 1 : 0;
  }

  Entry m_Data;
  cVector<Entry> m_vWorkPalette;  // the first page's; empty on the others
  cVector<Entry>* m_lpWorkPalette = nullptr;

 protected:
  using H = cCtrlHandler<Page>;

  // The page's own part of initialisation, after its controls are
  // registered and before the data is shown.
  virtual void InitPage() {}
  // The dependent enabling after data was loaded or a box was clicked.
  virtual void UpdateDependents() { RunChangeHandlers(); }
  // Groups whose controls stay disabled whatever their box says.
  virtual bool GroupLocked(int) const { return false; }
  // Called on leaving the page (after ControlsToData).
  virtual void OnLeave() {}
  // Called after stepping has loaded another entry, before it is shown.
  virtual void OnEntryStepped() {}
  // Draws the entry into a cleared preview surface.
  virtual void DrawEntry(cGdiSurface& surface) = 0;
  // Called when an initialised page takes another entry (the record lists
  // bound to the working copy are attached again).
  virtual void OnEntrySet() {}
  // The commands of the page's record lists: 0 not theirs, 1 handled, 2 a
  // refused paste (the page then skips its usual after-command work).
  virtual int OnListCommand(WPARAM wParam) { return m_lpConds ? m_lpConds->OnCommand(wParam) : 0; }
  // The pop-up menu of the page's list asked for by a right click over it
  // (WM_CONTEXTMENU); false when the click was over no list of the page.
  virtual bool OpenListMenu(WPARAM wParam, LPARAM lParam) {
    return m_lpConds && m_lpConds->Ctrl().OpenContextMenu(wParam, lParam);
  }
  // The page's boxes can be set only while the entry inherits from a
  // palette.
  void EnableBoxesBySource() {
    const int inherits = m_Data.m_nInheritSource != kInheritNone;
    for (int k = 0; k < m_nGroupCount; ++k) EnableControl(m_vCheck, InheritBoxId(k), inherits);
  }

  // ---- handlers the pages share ----
  void OnStepPrev() { StepEntry(-1); }
  void OnStepNext() { StepEntry(1); }
  void OnNothing() {}

  // Combo 1268: the inheritance source.  "継承しない" clears every flag of
  // the entry (also those of other pages) and disables the boxes; a palette
  // refills the parent list 1269 from it.
  void ChangeInheritSource() {
    const int source = m_Data.m_nInheritSource;
    auto* parent = FindControl(m_vCombo16, 1269);
    if (!parent) return;
    if (source == kInheritNone) {
      parent->m_Ctrl.Enable(0);
      m_Data.m_bbInherit.Fill(0);
      for (int k = 0; k < m_nGroupCount; ++k) {
        EnableControl(m_vCheck, InheritBoxId(k), 0);
        EnableInheritGroup(k);
      }
      DataToControls();
      RunChangeHandlers(1268);
    } else {
      const bool editable = g_StageEdit.m_nEditSource == kEditPlaced || g_StageEdit.m_nEditSource == kEditStagePalette;
      parent->m_Ctrl.Enable(editable);
      for (int k = 0; k < m_nGroupCount; ++k) EnableControl(m_vCheck, InheritBoxId(k), 1);
      MakeNumberedNamesFrom1(m_vParentNames, source == kInheritStage ? Kind::Stage() : Kind::Common());
      parent->m_Ctrl.SetStringList(&m_vParentNames);
      parent->m_Ctrl.DataToCtrl();
    }
    PullInherited();
  }

  // The inheritance combos 1268 / 1269 and the boxes bound to m_Data.
  void BindInheritance() {
    const int source = g_StageEdit.m_nEditSource;
    NamesOf(m_vInheritNames, source == kEditPlaced          ? InheritSourceNames
                             : source == kEditStagePalette ? InheritSourceCommonNames
                                                           : InheritSourceNoneNames);
    MakeNumberedNamesFrom1(m_vParentNames,
                           m_Data.m_nInheritSource == kInheritStage ? Kind::Stage() : Kind::Common());
    AddCombo8(1268, &m_Data.m_nInheritSource, &m_vInheritNames);
    m_vCombo16.push_back({});
    m_vCombo16.back().m_Param.SetList(1269, &m_Data.m_nInheritIndex, &m_vParentNames, 1);
  }
  void BindInheritBoxes() {
    for (int k = 0; k < m_nGroupCount; ++k)
      AddCheck(InheritBoxId(k), &m_Data.m_bbInherit[static_cast<size_t>(m_nFirstGroup + k)]);
  }

  // The graphic kind's rules for the number 1036, the frame or shift 1038
  // and the chooser 1446: "キャラ" and "専用bmp" enable 1038 within their
  // ranges; "専用bmp" limits the number to the exclusive bitmaps (none
  // beyond entry 0: the number stays 0 rather than taking an inverted range)
  // and has no chooser; the others disable 1038.
  void ApplyGraphicKind(int kind, std::int16_t charaMin, std::int16_t charaMax, std::int16_t bmpMin,
                        std::int16_t bmpMax) {
    auto* frame = FindControl(m_vValue16, 1038);
    auto* number = FindControl(m_vValue16, 1036);
    if (!frame || !number) return;
    HWND list = GetDlgItem(m_hWnd, 1446);
    if (kind == 1) {
      frame->m_Ctrl.Enable(1);
      frame->m_Ctrl.SetRange(charaMin, charaMax);
      number->m_Ctrl.SetRange(1, 119);
      EnableWindow(list, TRUE);
    } else if (kind == 4) {
      frame->m_Ctrl.Enable(1);
      frame->m_Ctrl.SetRange(bmpMin, bmpMax);
      const int last = g_Database.m_vecCharaExcBmp.GetSize() - 1;
      if (last >= 1) number->m_Ctrl.SetRange(1, static_cast<std::int16_t>(last));
      else number->m_Ctrl.SetRange(0, 0);
      EnableWindow(list, FALSE);
    } else {
      frame->m_Ctrl.Enable(0);
      number->m_Ctrl.SetRange(1, 119);
      EnableWindow(list, TRUE);
    }
    // The edits take their values again within the new ranges.
    frame->m_Ctrl.DataToCtrl();
    number->m_Ctrl.DataToCtrl();
    ControlsToData();
  }
  // The graphic chooser for value `valueId` from button `buttonId`: the
  // sheet of graphic kind `kind`, or the mark sheet when `mark` is set.
  void PickGraphic(WORD valueId, WORD buttonId, int kind, bool mark) {
    auto* number = FindControl(m_vValue16, valueId);
    auto* button = FindControl(m_vButton, buttonId);
    if (!number || !button) return;
    std::int16_t picked = number->m_Ctrl.GetValue();
    const int chosen = mark ? OpenGraphicDialog(&picked, 4, this, &button->m_Ctrl)
                            : OpenGraphicDialogForKind(&picked, kind, this, &button->m_Ctrl);
    if (chosen) {
      number->m_Ctrl.SetValue(picked);
      ControlsToData();
      OnPreview();
    }
  }
  // The mark number 11040 and its chooser 1445 only while a mark is shown.
  void ApplyMarkShow(int show) {
    EnableControl(m_vValue16, 11040, show != 0);
    EnableControl(m_vButton, 1445, show != 0);
    OnPreview();
  }

  // ---- binding helpers ----
  void AddCombo8(WORD id, std::uint8_t* value, const cVector<cString>* names, int offset = 0) {
    m_vCombo8.push_back({});
    m_vCombo8.back().m_Param.SetList(id, value, names, offset);
  }
  void AddCombo16(WORD id, std::int16_t* value, const cVector<cString>* names, int offset = 0) {
    m_vCombo16.push_back({});
    m_vCombo16.back().m_Param.SetList(id, value, names, offset);
  }
  void AddValue8(WORD id, std::uint8_t* value, int min, int max, WORD spin) {
    m_vValue8.push_back({});
    m_vValue8.back().m_Param.Set(id, value, static_cast<std::uint8_t>(min), static_cast<std::uint8_t>(max), spin,
                                 std::uint8_t{1});
  }
  void AddValueS8(WORD id, std::int8_t* value, int min, int max, WORD spin) {
    m_vValueS8.push_back({});
    m_vValueS8.back().m_Param.Set(id, value, static_cast<std::int8_t>(min), static_cast<std::int8_t>(max), spin,
                                  std::int8_t{1});
  }
  void AddValue16(WORD id, std::int16_t* value, int min, int max, WORD spin) {
    m_vValue16.push_back({});
    m_vValue16.back().m_Param.Set(id, value, static_cast<std::int16_t>(min), static_cast<std::int16_t>(max), spin,
                                  std::int16_t{1});
  }
  void AddValue32(WORD id, std::int32_t* value, int min, int max, WORD spin) {
    m_vValue32.push_back({});
    m_vValue32.back().m_Param.Set(id, value, min, max, spin, 1);
  }
  void AddText(WORD id, cString* text, int maxLength) {
    m_vText.push_back({});
    m_vText.back().m_Param.Set(id, text, maxLength, 0);
  }
  void AddCheck(WORD id, std::uint8_t* value) {
    m_vCheck.push_back({});
    m_vCheck.back().m_Param.Set(id, value);
  }
  void AddButtons(std::initializer_list<WORD> ids) {
    for (WORD id : ids) {
      m_vButton.push_back({});
      m_vButton.back().m_Param.Set(id);
    }
  }

  cVector<Combo8> m_vCombo8;
  cVector<Combo16> m_vCombo16;
  cVector<Value8> m_vValue8;
  cVector<ValueS8> m_vValueS8;
  cVector<Value16> m_vValue16;
  cVector<Value32> m_vValue32;
  cVector<Text> m_vText;
  cVector<Check> m_vCheck;
  cVector<Button> m_vButton;
  Draw m_Preview{};  // 1060, top right
  Draw m_Sample{};   // a second preview where the page has one (id 0: none)
  cVector<H> m_vHandler;
  cVector<cString> m_vInheritNames, m_vParentNames;
  cCondListCtrl* m_lpConds = nullptr;  // the appearance conditions, first pages only
  const bool m_bFirstPage;
  const int m_nFirstGroup;
  const int m_nGroupCount;
  const WORD (*const m_lpGroups)[7];
  // 1 while the page shows its data when it is made or becomes current.
  int m_bShowing = 0;

 private:
  static inline cEntryPage* s_lpInstance = nullptr;
  static INT_PTR PageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return s_lpInstance ? s_lpInstance->WndProc(h, m, w, l) : 0;
  }
};
