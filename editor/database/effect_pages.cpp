/*
 * Implements tab 4 and tabs 5 and 6 of the database sheet. Tab 4 edits effects, each with a list
 * of frames edited through a frame dialog. Tabs 5 and 6 edit character and screen effects, whose
 * kind chooses the labels, ranges and defaults of their parameters. cEffectPage binds the record's
 * fields and a frame sub-list that works on m_CurRecord.m_vecFrame; every successful frame edit,
 * insertion, deletion or list command calls StoreEffect. cParamEffectPage<T> serves both parameter
 * tabs: ShownKind reads the kind combo, and ApplyKind applies that kind's note, labels, enables,
 * ranges and, on a kind change, default values. cCharaEffectPage adds a swatch showing an editor
 * palette colour for kind 13.
 */
#include "editor/database/effect_pages.h"

#include <algorithm>
#include <new>

#include "data/database.h"
#include "ui/controls/gdi_surface.h"

namespace {

// Tab 4.
constexpr WORD kIdEffectList = 1158;
constexpr WORD kIdWidth = 11210;
constexpr WORD kIdHeight = 11211;
constexpr WORD kIdEnlarge = 1225;
constexpr WORD kIdFrameList = 1206;
constexpr WORD kIdFrameInsert = 1227;
constexpr WORD kIdFrameEdit = 1228;
constexpr WORD kIdFrameDelete = 1229;
// The frame dialog.
constexpr WORD kIdFrame = 1202;
constexpr WORD kIdFrameTime = 1204;
// Tabs 5 and 6.
constexpr WORD kIdKind = 1040;
constexpr WORD kIdNote = 1455;
// The three tables share the parameter index p: the label, value edit and spin button of parameter
// p sit at the same position.
constexpr WORD kLabelIds[kEffectParamCount] = {1165, 1166, 1167, 1168, 1170};
constexpr WORD kParamIds[kEffectParamCount] = {1160, 1161, 1162, 1169, 1171};
constexpr WORD kSpinIds[kEffectParamCount] = {1163, 1164, 1057, 1058, 1059};
constexpr WORD kIdColourSample = 1185;
constexpr int kColourKind = 13;
constexpr int kColourParam = 3;  // parameter 4, "色" of kind 13

// ApplyKind indexes the params table with kind 0 as well as 1 .. kinds, so it needs a row for "no
// kind" in front of the kinds' rows.
const cEffectKindTables kCharaEffectTables{CharaEffectKindNames, CharaEffectKindNotes, CharaEffectParams,
                                           kCharaEffectKindCount};
const cEffectKindTables kScrEffectTables{ScrEffectKindNames, ScrEffectKindNotes, ScrEffectParams,
                                         kScrEffectKindCount};

// A single dialog instance at a time: the constructor sets this pointer, the destructor clears it
// only if it still points to itself, and messages arriving with no dialog return 0.
cEffectFrameDialog* g_lpFrameInstance = nullptr;
INT_PTR FrameDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpFrameInstance ? g_lpFrameInstance->WndProc(h, m, w, l) : 0;
}

}  // namespace

// ---- tab 4: effects ---------------------------------------------------------------------

cEffectPage::cEffectPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabEffect, 211, parent, manager, &g_Database.m_vecEffect, kIdEffectList, 1, 999) {
  BindNamedFile(&m_CurRecord.m_sName, &m_CurRecord.m_bSameAsFile, &m_CurRecord.m_sPath);
  // Width is limited to 1..640 and height to 1..480; the last argument is each edit's spin button
  // id.
  BindValue(m_vValue, kIdWidth, &m_CurRecord.m_nWidth, 1, 640, 11212);
  BindValue(m_vValue, kIdHeight, &m_CurRecord.m_nHeight, 1, 480, 11166);
  BindCheck(kIdEnlarge, &m_CurRecord.m_bEnlarge);
  // The frame list has no source list and edits the current record's frames directly. It shows
  // rows as "frame-time", at most 99 of them, with none hidden.
  m_FrameList.m_Param.Set(kIdFrameList, nullptr, &m_CurRecord.m_vecFrame, nullptr, 1, &FrameRowText, 0, 1, 99, 0, 1,
                          0);
}

cEffectPage::~cEffectPage() { SafeDelete(m_lpFrameDialog); }

void cEffectPage::FrameRowText(cString& text, int, const cEdEffectFrame* frame) {
  // For example, frame 3 with time 10 shows as "3-10".
  FormatToString(text, "%d-%d", frame->m_nFrame, frame->m_nTime);
}

void cEffectPage::RegisterMore() { RegisterList(m_FrameList); }

void cEffectPage::SetSubListMenus() { m_FrameList.m_Ctrl.SetMenus(kRecordListAccel, kRecordListMenu, 1, 1); }

void cEffectPage::SelectFirstRows() { m_FrameList.m_Ctrl.SetCurIndex(0, 0); }

int cEffectPage::OnPageCommand(WORD id, WORD code) {
  CTRL_LIST_CLASS<cEdEffectFrame>& frames = m_FrameList.m_Ctrl;
  switch (id) {
    case kIdFrameList:
      // A double click opens the frame editor. Returning kCommandDone lets the pattern then update
      // enables, store controls, redraw and send PSM_CHANGED.
      if (code == uimsg::kLbnSelChange) frames.SaveSelection();
      else if (code == LBN_DBLCLK) EditFrame();
      return kCommandDone;
    case kIdFrameEdit:
      EditFrame();
      return kCommandDone;
    case kIdFrameInsert:
      InsertFrame();
      return kCommandDone;
    case kIdFrameDelete:
      // StoreEffect runs only when something was deleted. Either way, only the current row stays
      // marked afterwards.
      if (frames.DeleteItems(-1, 0)) StoreEffect();
      frames.SelectOnly(frames.m_nCurRow, 0);
      return kCommandDone;
    default:
      return kCommandNotMine;
  }
}

void cEffectPage::EditFrame() {
  CTRL_LIST_CLASS<cEdEffectFrame>& frames = m_FrameList.m_Ctrl;
  const int index = frames.GetCurIndex();
  // With no current frame, nothing opens.
  if (index < 0) return;
  // The dialog edits this frame in place through the pointer.
  cEdEffectFrame* frame = &m_CurRecord.m_vecFrame.At(index);
  // EditItem receives a factory that makes the dialog; a null result from the nothrow allocation
  // means the dialog could not be made.
  const int result = frames.EditItem(m_lpFrameDialog, m_lpWndManager, 0, &frames, 0, [&](CTRL_CLASS* anchor, int centre) {
    return new (std::nothrow) cEffectFrameDialog(this, m_lpWndManager, anchor, centre, frame);
  });
  if (result) StoreEffect();
}

void cEffectPage::InsertFrame() {
  CTRL_LIST_CLASS<cEdEffectFrame>& frames = m_FrameList.m_Ctrl;
  const int result = frames.InsertAndEdit(m_lpFrameDialog, m_lpWndManager, 0, 1, [&](CTRL_CLASS* anchor, int centre) {
    // The frame is looked up when the factory runs, not before the call, so the dialog gets
    // whichever frame is current at that moment.
    cEdEffectFrame* frame = &m_CurRecord.m_vecFrame.At(frames.GetCurIndex());
    return new (std::nothrow) cEffectFrameDialog(this, m_lpWndManager, anchor, centre, frame);
  });
  if (result) StoreEffect();
}

void cEffectPage::OnSubListCommand(WPARAM wParam) {
  if (RunSubListCommand(m_FrameList.m_Ctrl, wParam)) StoreEffect();
}

bool cEffectPage::OpenSubListMenu(WPARAM wParam, LPARAM lParam) {
  return m_FrameList.m_Ctrl.OpenContextMenu(wParam, lParam);
}

int cEffectPage::ChooseBrowsed(char* path, int size) {
  return ChooseBitmapFile(m_hWnd, path, size, "bmp\\effect\\", "ビットマップの選択");
}

// ---- the frame dialog -------------------------------------------------------------------

cEffectFrameDialog::cEffectFrameDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                                       cEdEffectFrame* frame)
    : cRecordDialog(236, owner, manager, anchor, centre), m_lpFrame(frame) {
  g_lpFrameInstance = this;
  // The shared procedure forwards to the instance set just above.
  m_lpfnDlgProc = &FrameDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Frame number 0..640 with spin 1203 and time 0..999 with spin 1205. Both are bound to the frame
  // itself, so stored values go straight into the record's frame.
  m_vValue.resize(2);
  m_vValue[0].m_Param.Set(kIdFrame, &m_lpFrame->m_nFrame, 0, 640, 1203, 1);
  m_vValue[1].m_Param.Set(kIdFrameTime, &m_lpFrame->m_nTime, 0, 999, 1205, 1);
}

cEffectFrameDialog::~cEffectFrameDialog() {
  if (g_lpFrameInstance == this) g_lpFrameInstance = nullptr;
}

void cEffectFrameDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vValue);
  DataToControls();
  // The dialog counts as initialised only after its controls show the frame.
  m_bInit = 1;
}

// ---- tabs 5 and 6: character and screen effects -------------------------------------------

template <class T>
cParamEffectPage<T>::cParamEffectPage(int tab, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager,
                                      cVector<T>* source, unsigned listId, const cEffectKindTables& tables)
    : cDatabasePage<T>(tab, resId, parent, manager, source, listId, 1, 999), m_Tables(tables) {
  this->BindText(kIdName, &this->m_CurRecord.m_sName, 12, 1);
  // The combo's items are built from the kind-names table.
  MakeTableList(m_vKindNames, m_Tables.names);
  this->m_vCombo.resize(1);
  this->m_vCombo.back().m_Param.SetList(kIdKind, &this->m_CurRecord.m_nKind, &m_vKindNames, 1);
  // Each parameter starts with 0..9999; ApplyKind narrows the range to the kind's own once the
  // page is initialised.
  for (int p = 0; p < kEffectParamCount; ++p)
    this->BindValue(this->m_vValue, kParamIds[p], &this->m_CurRecord.m_nParam[p], 0, 9999, kSpinIds[p]);
  this->BindStatic(kIdNote);
  for (WORD label : kLabelIds) this->BindStatic(label);
  // These pages have no path, so only the "データ数" button of BindNamedFile's set is bound.
  this->BindButton(kIdCount);
}

template <class T>
int cParamEffectPage<T>::ShownKind() {
  auto* combo = FindControl(this->m_vCombo, kIdKind);
  const int kind = combo ? combo->m_Ctrl.GetCurData() : 0;
  // A missing combo, or data outside 1 .. kinds, reads as kind 0. For example, with 20 kinds, data
  // 25 gives 0.
  return kind >= 1 && kind <= m_Tables.kinds ? kind : 0;
}

template <class T>
void cParamEffectPage<T>::ApplyKind(int setRanges, int applyDefaults) {
  const int kind = ShownKind();
  // The notes table starts at kind 1, hence kind - 1; kind 0 shows an empty note.
  if (auto* note = FindControl(this->m_vStatic, kIdNote)) note->m_Ctrl.SetText(kind > 0 ? m_Tables.notes[kind - 1] : "");
  for (int p = 0; p < kEffectParamCount; ++p) {
    const cEffectParamDesc& desc = m_Tables.params[kind][p];
    if (auto* label = FindControl(this->m_vStatic, kLabelIds[p])) label->m_Ctrl.SetText(desc.m_sLabel.GetStr());
    // A parameter whose label is empty for this kind is disabled.
    this->EnableItem(kParamIds[p], !desc.m_sLabel.IsEmpty());
    if (!setRanges) continue;
    if (auto* edit = FindControl(this->m_vValue, kParamIds[p])) {
      edit->m_Ctrl.SetRange(desc.m_nMin, desc.m_nMax);
      // OnChange runs the edit's change handling again under the range just set.
      edit->m_Ctrl.OnChange();
    }
  }
  // A hook for the subclasses; the character page uses it for the colour swatch.
  KindShown(kind);
  if (!applyDefaults) return;
  // Defaults replace the values only when the kind really changed. For example, 2 → 5 writes kind
  // 5's defaults, while reselecting 5 keeps the values. A previous kind of -1 skips the defaults.
  // m_nPrevKind is updated only by calls that apply defaults.
  if (m_nPrevKind != -1 && m_nPrevKind != kind) {
    for (int p = 0; p < kEffectParamCount; ++p)
      if (auto* edit = FindControl(this->m_vValue, kParamIds[p])) edit->m_Ctrl.SetValue(m_Tables.params[kind][p].m_nDefault);
  }
  m_nPrevKind = kind;
}

template <class T>
void cParamEffectPage<T>::ResetRanges() {
  // The widest range comes first so the refresh can show any stored value of the new entry before
  // its kind's range applies.
  for (WORD id : kParamIds)
    if (auto* edit = FindControl(this->m_vValue, id)) edit->m_Ctrl.SetRange(-9999, 9999);
}

template <class T>
void cParamEffectPage<T>::ShowEntry() {
  ResetRanges();
  this->RefreshControlsExcept(&this->m_List.m_Ctrl);
  // Before initialisation, only the refresh happens.
  if (this->m_bInit) ApplyKind(1, 0);
}

template <class T>
int cParamEffectPage<T>::OnPageCommand(WORD id, WORD) {
  if (id != kIdKind) return kCommandNotMine;
  // Returning kCommandDone makes the pattern store the controls, so the new defaults reach the
  // record.
  if (this->m_bInit) ApplyKind(1, 1);
  return kCommandDone;
}

// The template's members are defined in this file, so both parameter pages' types are instantiated
// here.
template class cParamEffectPage<cEdCharaEffect>;
template class cParamEffectPage<cEdScrEffect>;

cCharaEffectPage::cCharaEffectPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cParamEffectPage(kTabCharaEffect, 210, parent, manager, &g_Database.m_vecCharaEffect, 1157, kCharaEffectTables) {
  // A 32×32-pixel swatch at the dialog template's own place.
  BindSample(kIdColourSample, 32, 32, -1, -1);
}

void cCharaEffectPage::KindShown(int kind) {
  const bool colour = kind == kColourKind;
  // The swatch is visible only for the colour kind.
  if (m_Draw.m_Ctrl.m_hWnd) m_Draw.m_Ctrl.Show(colour ? 1 : 0);
  if (colour) Redraw();
}

void cCharaEffectPage::Redraw() {
  // Nothing is drawn before the area is ready or while another kind is shown.
  if (!SampleReady() || ShownKind() != kColourKind) return;
  auto* edit = FindControl(m_vValue, kParamIds[kColourParam]);
  if (!edit) return;
  // Before the kind's range applies the edit may show any value: the
  // palette has 256 entries.
  const int index = std::clamp(static_cast<int>(edit->m_Ctrl.GetValue()), 0, 255);
  const EditorPaletteEntry& colour = g_EditorPalette[index];
  // The colour bytes are passed in blue, green, red order.
  const std::uint8_t bgr[3] = {colour.blue, colour.green, colour.red};
  m_Draw.m_Ctrl.m_sfBack.ClearRGB(bgr);
  // The swatch is cleared to the colour and then presented.
  m_Draw.m_Ctrl.Present();
}

// The screen-effect page binds no sample, so KindShown and Redraw keep whatever the parameter page
// provides.
cScrEffectPage::cScrEffectPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cParamEffectPage(kTabScrEffect, 235, parent, manager, &g_Database.m_vecScrEffect, 1224, kScrEffectTables) {}
