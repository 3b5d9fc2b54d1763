/*
 * Implements the database tabs for animation sets and single animations, and the dialog that edits
 * an animation's frame steps. The class template cSampleAnimePage gives both tabs their sample
 * controls (graphic kind, number, start frame, chooser button and a 32×32 draw area). It bounds
 * the number and start frame by the kind, and sets m_bSyncSample so that OnIdle shows the stored
 * values again once the limits have clamped them. g_AnimePreview is loaded by SetAnimePreview from
 * one animation's steps, and each page's DrawSample adds its value to the frame it draws. The
 * frame-step dialog gets its window messages through the one global g_lpPatternInstance, which its
 * constructor sets.
 */
#include "editor/database/anime_pages.h"

#include <algorithm>
#include <new>

#include "data/chara.h"
#include "data/database.h"
#include "data/palette_entry.h"
#include "editor/core/editor_services.h"
#include "editor/database/chooser_cells.h"
#include "editor/database/database_window.h"
#include "editor/database/graphic_dialog.h"
#include "editor/mapview/map_drawing.h"
#include "media/bgm.h"
#include "platform/win/commctrl/propsheet.h"

// Shared by both tabs and reset to a default animator when the set page is built; while it holds
// no sequence, DrawSample adds nothing to the frame.
cFrameAnimator g_AnimePreview;

namespace {

// Sample controls of both tabs.
constexpr WORD kIdKind = 1254;
constexpr WORD kIdNumber = 1036;
constexpr WORD kIdNumberSpin = 1037;
constexpr WORD kIdStartFrame = 1038;
constexpr WORD kIdStartFrameSpin = 1039;
constexpr WORD kIdChooser = 1446;
// Tab 0.
constexpr WORD kIdSetList = 1159;
// Has the same value as kIdAnimeList, as kIdEditSteps has with kIdStepDelete; each id is only
// tested by the page or dialog that owns it.
constexpr WORD kIdStateList = 1160;
constexpr WORD kIdEditSteps = 1067;
constexpr WORD kIdFlyShift = 1201;
constexpr WORD kIdInvincibleShift = 1199;
constexpr WORD kIdBlockShift = 1263;
// Tab 1.
constexpr WORD kIdAnimeList = 1160;
constexpr WORD kIdPattern = 1226;
// The frame-step dialog.
constexpr WORD kIdStepList = 1206;
constexpr WORD kIdStepInsert = 1066;
constexpr WORD kIdStepDelete = 1067;
constexpr WORD kIdRunCommand = 1201;
constexpr WORD kIdStepFrame = 1202;
constexpr WORD kIdStepTime = 1204;

// Width and height of the sample draw area in both tabs and in the frame-step dialog.
constexpr int kSampleSize = 32;
// Graphic kinds of GraphicKindNames the limits tell apart.
constexpr int kKindChara = 1;
// For this kind UpdateSampleLimits takes the number range from the count of exclusive bitmaps,
// widens the start frame to 0..239 and disables the chooser.
constexpr int kKindExclusive = 4;
// The states of a set whose frames the flying shift moves.
constexpr int kFirstFlyingState = 2;

// Only one frame-step dialog is reached at a time: a constructor overwrites this pointer, and a
// destructor clears it only if it still points at that dialog.
cAnimePatternDialog* g_lpPatternInstance = nullptr;
// Messages that arrive while no dialog is registered are answered with 0.
INT_PTR PatternDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpPatternInstance ? g_lpPatternInstance->WndProc(h, m, w, l) : 0;
}

// The value a value edit shows (0 when the id is not a value edit of the
// list).
template <class V>
int ShownValue(cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<V>, CTRL_EDITVAL_PARAM<V>>>& list, unsigned id) {
  // Reads the control, not its bound field, so the result includes an edit not yet stored into the
  // record.
  auto* entry = FindControl(list, id);
  return entry ? static_cast<int>(entry->m_Ctrl.GetValue()) : 0;
}

// Every set of the list holds exactly the four state animations the page
// binds its sample controls to; a damaged file's set is completed with
// default ones.
void CompleteStateAnimations(cVector<cEdAnimeSet>& sets) {
  // resize brings the count to kAnimeCount; only the slots past the old count are filled from a
  // default set, so a set that had 2 animations keeps them and gets slots 2 onward from the
  // defaults.
  const cEdAnimeSet defaults;
  for (cEdAnimeSet& set : sets) {
    if (set.m_vecAnime.GetSize() == cEdAnimeSet::kAnimeCount) continue;
    const int had = set.m_vecAnime.GetSize();
    set.m_vecAnime.resize(cEdAnimeSet::kAnimeCount);
    for (int i = had; i < cEdAnimeSet::kAnimeCount; ++i) set.m_vecAnime.At(i) = defaults.m_vecAnime.At(i);
  }
}

}  // namespace

// Each step becomes one FrameStep of its frame and six times its time (a time of 2 gives 12),
// followed by a kAnimRestart step; the animator is given this as its one sequence.
void SetAnimePreview(const cEdAnime& anime) {
  cVector<FrameStep> steps;
  for (const cEdAnimePattern& step : anime.m_vecPattern) steps.push_back(FrameStep{step.m_nFrame, step.m_nTime * 6, 0});
  steps.push_back(FrameStep{kAnimRestart, 0, 0});
  cVector<cVector<FrameStep>> sequences;
  sequences.push_back(steps);
  g_AnimePreview.AssignSequences(sequences);
}

// Builds a throwaway character with fixed display fields and the frame in m_nGraphicShift, draws
// it at the origin of the back surface after clearing it to black, then presents the area.
void DrawSampleChara(CTRL_DRAW_CLASS& area, int kind, int number, int frame) {
  cGdiSurface& surface = area.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  cEdChara chara;
  chara.m_bFaceRight = 0;
  chara.m_nGraphicKind = static_cast<std::uint8_t>(kind);
  chara.m_nGraphicNo = static_cast<std::int16_t>(number);
  chara.m_nGraphicShift = static_cast<std::int16_t>(frame);
  chara.m_nMarkShow = 0;
  chara.m_nInvincible = 0;
  chara.m_bBlock = 0;
  chara.m_nFlying = 0;
  chara.m_nGiant = 1;
  DrawCharaGraphic(surface, 0, 0, chara, 0);
  area.Present();
}

// ---- the sample pages' shared part ----------------------------------------------------

template <class T>
void cSampleAnimePage<T>::BindSampleControls(cEdAnime& sample, int x, int y) {
  // The controls are bound to fields of `sample` itself, so edits go straight into that animation;
  // the ranges set here (1..119 and 0..19) are later changed by UpdateSampleLimits.
  MakeTableList(m_vKindNames, GraphicKindNames);
  this->m_vByteCombo.resize(1);
  this->m_vByteCombo.back().m_Param.SetList(kIdKind, &sample.m_nSampleKind, &m_vKindNames, 0);
  this->BindValue(this->m_vShortValue, kIdNumber, &sample.m_nSampleNo, static_cast<unsigned short>(1),
                  static_cast<unsigned short>(119), kIdNumberSpin);
  this->BindValue(this->m_vShortValue, kIdStartFrame, &sample.m_nStartFrame, static_cast<unsigned short>(0),
                  static_cast<unsigned short>(19), kIdStartFrameSpin);
  this->BindButton(kIdChooser);
  this->BindSample(kIdSample, kSampleSize, kSampleSize, x, y);
}

template <class T>
int cSampleAnimePage<T>::ShownKind() {
  // 0 when the kind combo is not bound.
  auto* combo = FindControl(this->m_vByteCombo, kIdKind);
  return combo ? static_cast<int>(combo->m_Ctrl.GetCurData()) : 0;
}

template <class T>
int cSampleAnimePage<T>::ShownNumber() {
  return ShownValue(this->m_vShortValue, kIdNumber);
}

template <class T>
int cSampleAnimePage<T>::ShownStartFrame() {
  return ShownValue(this->m_vShortValue, kIdStartFrame);
}

template <class T>
void cSampleAnimePage<T>::UpdateSampleLimits() {
  auto* number = FindControl(this->m_vShortValue, kIdNumber);
  auto* start = FindControl(this->m_vShortValue, kIdStartFrame);
  if (!number || !start) return;
  const int kind = ShownKind();
  // Character kind: start frame enabled, 1..119 and 0..19. Exclusive kind with 5 bitmaps: numbers
  // 1..4; with only the none entry, max(1, 0) keeps 1..1. Any other kind disables the start frame.
  unsigned short numberMax = 119, startMax = 19;
  bool startUsed = kind == kKindChara, chooser = true;
  if (kind == kKindExclusive) {
    // A list of only the none entry still gives a range, not 1 .. 0.
    numberMax = static_cast<unsigned short>(std::max(1, g_Database.m_vecCharaExcBmp.GetSize() - 1));
    startMax = 239;
    startUsed = true;
    chooser = false;
  }
  this->EnableItem(kIdStartFrame, startUsed);
  this->EnableItem(kIdChooser, chooser);
  number->m_Ctrl.SetRange(1, numberMax);
  number->m_Ctrl.OnChange();
  start->m_Ctrl.SetRange(0, startMax);
  start->m_Ctrl.OnChange();
  const int index = this->m_List.m_Ctrl.GetCurIndex();
  if (index < 0) return;
  const cEdAnime& stored = StoredSample(index);
  // New ranges can clamp what the edits show; when the shown values no longer match the stored
  // entry, OnIdle is asked to show the stored ones again.
  if (stored.m_nSampleNo != ShownNumber() || stored.m_nStartFrame != ShownStartFrame()) m_bSyncSample = 1;
}

template <class T>
void cSampleAnimePage<T>::OnIdle() {
  if (!this->m_bInit || !m_bSyncSample) return;
  const int index = this->m_List.m_Ctrl.GetCurIndex();
  // With no row selected the flag stays set, so the sync is retried on a later idle call.
  if (index < 0) return;
  m_bSyncSample = 0;
  const cEdAnime& stored = StoredSample(index);
  // Only shown: the edits' notices must not store the values they show
  // (held at their ranges) over the entry.
  const int updating = this->m_bUpdating;
  // The earlier m_bUpdating value is restored rather than cleared, so an update already under way
  // stays marked.
  this->m_bUpdating = 1;
  if (auto* number = FindControl(this->m_vShortValue, kIdNumber); number && stored.m_nSampleNo != ShownNumber())
    number->m_Ctrl.SetValue(stored.m_nSampleNo);
  if (auto* start = FindControl(this->m_vShortValue, kIdStartFrame); start && stored.m_nStartFrame != ShownStartFrame())
    start->m_Ctrl.SetValue(stored.m_nStartFrame);
  this->m_bUpdating = updating;
}

template <class T>
void cSampleAnimePage<T>::ChooseSample() {
  std::int16_t chosen = 0;
  // The number is only changed when the graphic dialog returns true; the chosen value goes through
  // the edit control, which applies its range.
  if (!OpenGraphicDialogForKind(&chosen, ShownKind(), this, this->FindRegistered(kIdChooser))) return;
  if (auto* number = FindControl(this->m_vShortValue, kIdNumber))
    number->m_Ctrl.SetValue(static_cast<unsigned short>(chosen));
}

// The template's members are defined here, so both record types are instantiated explicitly.
template class cSampleAnimePage<cEdAnimeSet>;
template class cSampleAnimePage<cEdAnime>;

// ---- tab 0: animation sets ------------------------------------------------------------

cAnimeSetPage::cAnimeSetPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSampleAnimePage(kTabAnimeSet, 212, parent, manager, (CompleteStateAnimations(g_Database.m_vecAnimeSet),
                                                             &g_Database.m_vecAnimeSet),
                       kIdSetList, 0, 999) {
  // The sample starts still, whatever an earlier opening of the database
  // left playing.
  g_AnimePreview = cFrameAnimator();
  BindText(kIdName, &m_CurRecord.m_sName, 12, 1);
  BindValue(m_vValue, kIdFlyShift, &m_CurRecord.m_nFlyShift, 0, 999, 1202);
  BindValue(m_vValue, kIdInvincibleShift, &m_CurRecord.m_nInvincibleShift, 0, 999, 1200);
  BindValue(m_vValue, kIdBlockShift, &m_CurRecord.m_nBlockShift, 0, 999, 1264);
  BindButton(kIdCount);
  BindButton(kIdEditSteps);
  // The set's sample is kept in its first state animation; EditSteps copies these sample fields
  // into the state being edited.
  BindSampleControls(m_CurRecord.m_vecAnime.At(0), 255, 177);
  m_StateList.m_Param.Set(kIdStateList, nullptr, &m_CurRecord.m_vecAnime, nullptr, 0, &StateRowText, 0,
                          cEdAnimeSet::kAnimeCount, cEdAnimeSet::kAnimeCount, 0, 0, 0);
}

// Deletes any frame-step dialog still held when the page goes.
cAnimeSetPage::~cAnimeSetPage() { SafeDelete(m_lpPatternDialog); }

void cAnimeSetPage::StateRowText(cString& text, int, const cEdAnime* anime) {
  FormatToString(text, "%s ×%d", anime->m_sName.GetStr(), anime->m_vecPattern.GetSize());
}

void cAnimeSetPage::RegisterMore() { RegisterList(m_StateList); }

void cAnimeSetPage::SelectFirstRows() { m_StateList.m_Ctrl.SetCurIndex(0, 0); }

int cAnimeSetPage::OnPageCommand(WORD id, WORD code) {
  if (id == kIdStateList) {
    if (code == uimsg::kLbnSelChange) m_StateList.m_Ctrl.SaveSelection();
    else if (code == LBN_DBLCLK) EditSteps();
    return kCommandDone;
  }
  if (id == kIdEditSteps) {
    EditSteps();
    return kCommandDone;
  }
  if (id == kIdChooser) {
    ChooseSample();
    return kCommandDone;
  }
  return kCommandNotMine;
}

void cAnimeSetPage::EditSteps() {
  // With no state row selected there is nothing to edit.
  const int row = m_StateList.m_Ctrl.GetCurIndex();
  if (row < 0) return;
  cEdAnime& state = m_CurRecord.m_vecAnime.At(row);
  const cEdAnime& sample = m_CurRecord.m_vecAnime.At(0);
  state.m_nSampleKind = sample.m_nSampleKind;
  state.m_nSampleNo = sample.m_nSampleNo;
  state.m_nStartFrame = sample.m_nStartFrame;
  // Only states from kFirstFlyingState on get the shown flying shift: on row 3 with a shift of 10
  // the dialog draws each frame 10 further on, while rows 0 and 1 pass 0.
  const int flyShift = row >= kFirstFlyingState ? ShownValue(m_vValue, kIdFlyShift) : 0;
  const int result = m_StateList.m_Ctrl.EditItem(
      m_lpPatternDialog, m_lpWndManager, 0, &m_StateList.m_Ctrl, 1, [&](CTRL_CLASS* anchor, int centre) {
        return new (std::nothrow) cAnimePatternDialog(this, m_lpWndManager, anchor, centre, &state, flyShift, true);
      });
  // Only a result of 1 stores the edited state back into the current record of the set list.
  if (result == 1) m_List.m_Ctrl.StoreCurrentRecord();
}

void cAnimeSetPage::AfterCommand(WPARAM) {
  const int row = m_StateList.m_Ctrl.GetCurIndex();
  // Runs after each command, so the preview follows the selected state, or state 0 when no row is
  // selected.
  SetAnimePreview(m_CurRecord.m_vecAnime.At(row >= 0 ? row : 0));
}

bool cAnimeSetPage::OnSheetNotice(HWND hwnd, UINT code) {
  // Only Apply is handled here; any other notice is left to the caller.
  if (code != PSN_APPLY) return false;
  // Being the first tab, this page always exists: it saves the whole
  // database.  A failed save keeps the window open with Apply enabled.
  const bool saved = m_lpDatabaseWindow && m_lpDatabaseWindow->SaveAll();
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, saved ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
  return true;
}

void cAnimeSetPage::OnPageDestroyed() {
  // Stops music that may still be playing when the database page goes, then tells the editor
  // services that the database closed.
  g_Bgm.Stop();
  EditorServices().OnDatabaseClosed();
}

void cAnimeSetPage::DrawSample(int advance) {
  if (!SampleReady()) return;
  // Frame = start frame + flying shift (rows from 2 on) + animator value: start 4, shift 10 and
  // value 3 give 17. A nonzero `advance` steps the animator first.
  int frame = ShownStartFrame();
  if (m_StateList.m_Ctrl.GetCurIndex() >= kFirstFlyingState) frame += ShownValue(m_vValue, kIdFlyShift);
  if (!g_AnimePreview.m_vecSequences.empty()) frame += advance ? g_AnimePreview.Advance() : g_AnimePreview.GetValue();
  DrawSampleChara(m_Draw.m_Ctrl, ShownKind(), ShownNumber(), static_cast<std::int16_t>(frame));
}

// ---- tab 1: animations ----------------------------------------------------------------

cAnimePage::cAnimePage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSampleAnimePage(kTabAnime, 226, parent, manager, &g_Database.m_vecAnime, kIdAnimeList, 1, 999) {
  BindText(kIdName, &m_CurRecord.m_sName, 12, 1);
  BindButton(kIdCount);
  BindButton(kIdPattern);
  BindSampleControls(m_CurRecord, 255, 62);
}

cAnimePage::~cAnimePage() { SafeDelete(m_lpPatternDialog); }

int cAnimePage::OnPageCommand(WORD id, WORD) {
  if (id == kIdPattern) {
    if (m_List.m_Ctrl.GetCurIndex() < 0) return kCommandDone;
    // Every managed window stays disabled while the modal dialog runs and is enabled again
    // afterwards, even when the dialog could not be allocated.
    m_lpWndManager->EnableAll(0);
    SafeDelete(m_lpPatternDialog);
    m_lpPatternDialog =
        new (std::nothrow) cAnimePatternDialog(this, m_lpWndManager, FindRegistered(kIdPattern), 1, &m_CurRecord, 0, false);
    if (m_lpPatternDialog) {
      m_lpPatternDialog->DoModal(0);
      SafeDelete(m_lpPatternDialog);
    } else {
      ReportOutOfMemory();
    }
    m_lpWndManager->EnableAll(1);
    return kCommandDone;
  }
  if (id == kIdChooser) {
    ChooseSample();
    return kCommandDone;
  }
  return kCommandNotMine;
}

void cAnimePage::DrawSample(int advance) {
  if (!SampleReady()) return;
  int frame = ShownStartFrame();
  if (!g_AnimePreview.m_vecSequences.empty()) frame += advance ? g_AnimePreview.Advance() : g_AnimePreview.GetValue();
  DrawSampleChara(m_Draw.m_Ctrl, ShownKind(), ShownNumber(), static_cast<std::int16_t>(frame));
}

// ---- the frame-step dialog ------------------------------------------------------------

cAnimePatternDialog::cAnimePatternDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                                         cEdAnime* anime, int flyShift, bool fromSetPage)
    : DLG_CLASS(221, owner, 1, manager, anchor, centre), m_lpAnime(anime), m_nFlyShift(flyShift),
      m_bFromSetPage(fromSetPage) {
  g_lpPatternInstance = this;
  m_lpfnDlgProc = &PatternDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Gives the list at least one step so that row 0 can be selected; this step is added to the
  // animation itself, even if the dialog is then cancelled.
  if (m_lpAnime->m_vecPattern.empty()) m_lpAnime->m_vecPattern.push_back(cEdAnimePattern());
  m_vecWork = m_lpAnime->m_vecPattern;
  m_List.m_Param.Set(kIdStepList, &m_lpAnime->m_vecPattern, &m_vecWork, &m_CurStep, 1, &StepRowText, 0, 1, 99, 0, 1,
                     0);
  m_vCheck.resize(1);
  m_vCheck.back().m_Param.Set(kIdRunCommand, &m_CurStep.m_bRunCommand);
  m_vValue.resize(2);
  m_vValue[0].m_Param.Set(kIdStepFrame, &m_CurStep.m_nFrame, 0, 299, 1203, 1);
  // A step's time is at least 1, so each preview step lasts at least 6 animator units.
  m_vValue[1].m_Param.Set(kIdStepTime, &m_CurStep.m_nTime, 1, 9999, 1205, 1);
  m_Draw.m_Param.Set(kIdSample, kSampleSize, kSampleSize, -1, -1);
}

cAnimePatternDialog::~cAnimePatternDialog() {
  if (g_lpPatternInstance == this) g_lpPatternInstance = nullptr;
}

void cAnimePatternDialog::StepRowText(cString& text, int, const cEdAnimePattern* step) {
  if (step->m_bRunCommand) FormatToString(text, "実行 %d-%d", step->m_nFrame, step->m_nTime);
  else FormatToString(text, "%d-%d", step->m_nFrame, step->m_nTime);
}

void cAnimePatternDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterList(m_List);
  RegisterControls(m_vValue);
  RegisterControls(m_vCheck);
  RegisterDraw(m_Draw);
  m_List.m_Ctrl.SetMenus(kRecordListAccel, kRecordListMenu, 1, 1);
  m_List.m_Ctrl.SetCurIndex(0, 1);
  // Steps edited from a set's state list keep the run-command check disabled.
  if (m_bFromSetPage) EnableControl(m_vCheck, kIdRunCommand, 0);
  DataToControls();
  // Set last: until then OnCommand does not copy controls into the step and Redraw draws nothing.
  m_bInit = 1;
}

void cAnimePatternDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Notices caused by the code's own control updates are ignored.
  if (m_bUpdating) return;
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const WORD code = static_cast<WORD>((wParam >> 16) & 0xFFFF);
  CTRL_LIST_CLASS<cEdAnimePattern>& list = m_List.m_Ctrl;
  switch (id) {
    case 1000:
      // ControlsToData runs before Close(1) so the shown values reach the step; Close(0) leaves
      // them out.
      ControlsToData();
      Close(1);
      return;
    case 1001:
      Close(0);
      return;
    case kIdStepInsert:
      if (list.InsertItem()) RefreshControlsExcept(&list);
      break;
    case kIdStepDelete:
      if (list.DeleteItems(-1, 0)) RefreshControlsExcept(&list);
      break;
    case kIdStepFrame:
      Redraw();
      break;
    case kIdStepList:
      if (code == uimsg::kLbnSelChange) {
        list.SaveSelection();
        RefreshControlsExcept(&list);
      }
      break;
    default:
      break;
  }
  if (list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam)) RefreshControlsExcept(&list);
  // After a control change, every non-list control writes into m_CurStep, which is then stored
  // into the list's current row.
  if (m_bInit && IsControlChange(wParam)) {
    for (CTRL_CLASS* ctrl : m_vecCtrl)
      if (ctrl->m_nCtrlKind != kCtrlList) ctrl->CtrlToData();
    list.StoreCurrentRecord();
  }
  list.RestoreView();
}

LRESULT cAnimePatternDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int result = HandleMessage(hwnd, message, wParam, lParam);
  // An opened list context menu counts as handled whatever HandleMessage returned.
  if (message == WM_CONTEXTMENU && m_List.m_Ctrl.OpenContextMenu(wParam, lParam)) result = 1;
  // Redraws after every message, so the sample follows the step frame edit.
  Redraw();
  // Closing the window counts as a cancel.
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  // Returning 1 from WM_INITDIALOG lets Windows give the default control the focus.
  if (message == WM_INITDIALOG) return 1;
  return result;
}

void cAnimePatternDialog::Redraw() {
  // Nothing is drawn before initialisation, or while the draw area has no window or back-surface
  // DC.
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd || !m_Draw.m_Ctrl.m_sfBack.m_hDC) return;
  // Start frame 2, shown step frame 7 and flying shift 10 draw frame 19.
  const int frame = m_lpAnime->m_nStartFrame + ShownValue(m_vValue, kIdStepFrame) + m_nFlyShift;
  DrawSampleChara(m_Draw.m_Ctrl, m_lpAnime->m_nSampleKind, m_lpAnime->m_nSampleNo, static_cast<std::int16_t>(frame));
}
