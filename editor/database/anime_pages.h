// Tabs 0 and 1 of the database window and the frame-step dialog they open:
// the animation sets (each a name, three frame shifts and the four state
// animations of a character) and the animations (a name and frame steps),
// both shown running in a 32 x 32 sample drawn with one of the project's
// graphics while their tab is current.  The frame-step dialog "アニメパターン"
// edits the steps of one animation.
#pragma once

#include <cstdint>

#include "data/anime.h"
#include "editor/database/database_page.h"
#include "media/animator.h"

// The editor's preview animator, shared by the two tabs: the steps of the
// animation last edited on either of them.
extern cFrameAnimator g_AnimePreview;
// One sequence: every frame step's frame shown for its display time x 6
// idle steps (display times are tenths of a second, idle steps run 60 a
// second), then a restart.
void SetAnimePreview(const cEdAnime& anime);

// Draws a character graphic of the kind, number and frame at (0, 0) of the
// page's sample area, on black, and shows it.
void DrawSampleChara(CTRL_DRAW_CLASS& area, int kind, int number, int frame);

class cAnimePatternDialog;

// What the two sample tabs share: the sample controls (kind combo 1254,
// number 1036, start frame 1038, chooser 1446, area 1070), their limits by
// kind, and the resynchronisation of the edits with the stored sample on the
// next idle step.
template <class T>
class cSampleAnimePage : public cDatabasePage<T> {
 public:
  using cDatabasePage<T>::cDatabasePage;

  // Ranges of the number and start frame by the kind shown, "一覧" enabled
  // for kinds with a chip sheet; the resynchronisation flag set when the
  // edits show other values than the stored sample.
  void UpdateSampleLimits();
  void OnIdle() override;

  int m_bSyncSample = 0;
  cVector<cString> m_vKindNames;

 protected:
  // The stored sample of the working entry at `index`.
  virtual const cEdAnime& StoredSample(int index) = 0;
  void BindSampleControls(cEdAnime& sample, int x, int y);
  int ShownKind();
  int ShownNumber();
  int ShownStartFrame();
  void ChooseSample();
};

class cAnimeSetPage : public cSampleAnimePage<cEdAnimeSet> {
 public:
  cAnimeSetPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cAnimeSetPage() override;

  void DrawSample(int advance) override;

  // The state animations of the current set (control 1160).
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdAnime>, CTRL_LIST_PARAM<cEdAnime>> m_StateList;
  cAnimePatternDialog* m_lpPatternDialog = nullptr;

  static void StateRowText(cString& text, int, const cEdAnime* anime);

 protected:
  const cEdAnime& StoredSample(int index) override { return m_vecWork.At(index).m_vecAnime.At(0); }
  void RegisterMore() override;
  void SelectFirstRows() override;
  void AfterFirstShow() override { UpdateSampleLimits(); }
  int OnPageCommand(WORD id, WORD code) override;
  void UpdateEnables() override { UpdateSampleLimits(); }
  void AfterCommand(WPARAM) override;
  bool OnSheetNotice(HWND hwnd, UINT code) override;
  void OnPageDestroyed() override;
  void AfterMessage() override { DrawSample(0); }

 private:
  void EditSteps();
};

class cAnimePage : public cSampleAnimePage<cEdAnime> {
 public:
  cAnimePage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cAnimePage() override;

  void DrawSample(int advance) override;

  cAnimePatternDialog* m_lpPatternDialog = nullptr;

 protected:
  const cEdAnime& StoredSample(int index) override { return m_vecWork.At(index); }
  void AfterFirstShow() override { UpdateSampleLimits(); }
  int OnPageCommand(WORD id, WORD code) override;
  void UpdateEnables() override { UpdateSampleLimits(); }
  void AfterCommand(WPARAM) override { SetAnimePreview(m_CurRecord); }
};

// The frame steps of one animation ("アニメパターン", dialog 221), edited on a
// working copy that reaches the animation on OK.  Opened from tab 0 for a
// state animation, whose sample is then shifted by the set's flying shift
// for the flying states and whose steps cannot run commands; opened from
// tab 1 without either.
class cAnimePatternDialog : public DLG_CLASS {
 public:
  // `flyShift` is added to the sample's frame (0 from tab 1); `fromSetPage`
  // disables "コマンドを実行する".
  cAnimePatternDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre, cEdAnime* anime,
                      int flyShift, bool fromSetPage);
  ~cAnimePatternDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  static void StepRowText(cString& text, int, const cEdAnimePattern* step);

  cEdAnime* m_lpAnime;
  int m_nFlyShift;
  bool m_bFromSetPage;
  cVector<cEdAnimePattern> m_vecWork;
  cEdAnimePattern m_CurStep;
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdAnimePattern>, CTRL_LIST_PARAM<cEdAnimePattern>> m_List;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
};
