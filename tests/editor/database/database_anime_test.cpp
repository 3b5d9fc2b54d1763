// The animation-set and animation pages: the sample's limits by graphic
// kind, the stored values shown again on the next idle step, the preview
// sequence of the animation being edited, and the frame-step dialog opened
// from either page.
#include <string>
#include <vector>

#include "tests/editor/database/database_sheet_fixture.h"
#include "tests/editor/database/layout_checks.h"

namespace dbtest {
namespace {

constexpr WORD kIdKind = 1254, kIdNumber = 1036, kIdStartFrame = 1038, kIdChooser = 1446;
constexpr int kKindChara = 1, kKindExclusive = 4;

class AnimePagesTest : public DatabaseSheetTest {
 public:
  cAnimeSetPage* setPage() { return static_cast<cAnimeSetPage*>(Page(kTabAnimeSet)); }
  cAnimePage* animePage() { return static_cast<cAnimePage*>(Page(kTabAnime)); }
  // The preview's values over `steps` idle steps: the value it starts with,
  // then one per step counted.
  static std::vector<int> PreviewRun(int steps) {
    std::vector<int> values{g_AnimePreview.GetValue()};
    for (int i = 1; i < steps; ++i) values.push_back(g_AnimePreview.Advance());
    return values;
  }
  // The frame-step dialog that a click on `button` (or a double click on a
  // state row) opens; `inside` runs with it open and closes it.
  void StepDialog(const std::function<void()>& open, const std::function<void(HWND)>& inside) {
    WithDialog("アニメパターン", [&](HWND) { open(); }, [&](HWND dialog) {
      ExpectReadableLayout(dialog);
      inside(dialog);
    });
  }
  static std::vector<std::string> DialogRows(HWND dialog) {
    HWND list = GetDlgItem(dialog, 1206);
    std::vector<std::string> rows;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
};

// The number and start-frame ranges of each graphic kind, on both pages.
TEST_F(AnimePagesTest, SampleLimitsFollowTheGraphicKind) {
  g_Database.m_vecCharaExcBmp.resize(3);  // the none entry and two bitmaps
  Open();
  struct Case {
    int kind;
    int maxNumber;
    int maxStart;  // -1: the start frame is disabled
    bool chooser;
  };
  const Case cases[] = {
      {kKindChara, 119, 19, true},
      {kKindExclusive, 2, 239, false},
      {0, 119, -1, true},
      {2, 119, -1, true},
      {3, 119, -1, true},
  };
  for (int tab : {kTabAnimeSet, kTabAnime}) {
    Show(tab);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << " kind " << c.kind);
      Choose(tab, kIdKind, c.kind);
      Type(tab, kIdNumber, 500);
      EXPECT_EQ(Number(tab, kIdNumber), c.maxNumber);
      EXPECT_EQ(Enabled(tab, kIdChooser), c.chooser);
      EXPECT_EQ(Enabled(tab, kIdStartFrame), c.maxStart >= 0);
      if (c.maxStart >= 0) {
        Type(tab, kIdStartFrame, 900);
        EXPECT_EQ(Number(tab, kIdStartFrame), c.maxStart);
      }
    }
  }
  Close(PSBTN_CANCEL);
}

// "一覧" opens the graphic chooser on the sheet of the selected kind: a
// click on a cell shows its number in the edit, closing the chooser keeps
// the number shown.
TEST_F(AnimePagesTest, TheChooserPicksTheSampleNumber) {
  Open();
  for (int tab : {kTabAnimeSet, kTabAnime}) {
    SCOPED_TRACE(testing::Message() << "tab " << tab);
    Show(tab);
    Choose(tab, kIdKind, kKindChara);
    Type(tab, kIdNumber, 3);
    // Cell 17 is the third cell of the second column.
    WithDialog("グラフィック", [&](HWND) { Click(tab, kIdChooser); },
               [](HWND chooser) { windriver::Click(chooser, 32 + 5, 2 * 32 + 5); });
    EXPECT_EQ(Number(tab, kIdNumber), 17);
    WithDialog("グラフィック", [&](HWND) { Click(tab, kIdChooser); },
               [](HWND chooser) { SendMessageA(chooser, WM_CLOSE, 0, 0); });
    EXPECT_EQ(Number(tab, kIdNumber), 17);
  }
  Close(PSBTN_CANCEL);
}

// With only the none entry of the bitmap list the number's range is 1 .. 1,
// never inverted.
TEST_F(AnimePagesTest, NoExclusiveBitmapsStillGivesARange) {
  g_Database.m_vecCharaExcBmp.resize(1);
  Open();
  Show(kTabAnime);
  Choose(kTabAnime, kIdKind, kKindExclusive);
  Type(kTabAnime, kIdNumber, 7);
  EXPECT_EQ(Number(kTabAnime, kIdNumber), 1);
  EXPECT_EQ(animePage()->m_vecWork.At(1).m_nSampleNo, 1);
  Close(PSBTN_CANCEL);
}

// An entry's start frame beyond the range the edit had when the entry was
// shown is held at that range at first; the next idle step, with the range
// of the entry's kind in place, shows the stored value.
TEST_F(AnimePagesTest, StoredSampleValuesReturnOnTheNextIdleStep) {
  g_Database.m_vecAnime.resize(3);
  g_Database.m_vecAnime.At(1).m_nSampleKind = kKindExclusive;
  g_Database.m_vecAnime.At(1).m_nStartFrame = 100;
  g_Database.m_vecAnime.At(2).m_nSampleKind = kKindExclusive;
  g_Database.m_vecAnime.At(2).m_nStartFrame = 150;
  g_Database.m_vecCharaExcBmp.resize(3);
  Open();
  Show(kTabAnime);
  EXPECT_EQ(Number(kTabAnime, kIdStartFrame), 19);
  animePage()->OnIdle();
  EXPECT_EQ(Number(kTabAnime, kIdStartFrame), 100);
  ClickRow(kTabAnime, 1160, 1);
  animePage()->OnIdle();
  EXPECT_EQ(Number(kTabAnime, kIdStartFrame), 150);
  ClickRow(kTabAnime, 1160, 0);
  animePage()->OnIdle();
  EXPECT_EQ(Number(kTabAnime, kIdStartFrame), 100);
  EXPECT_EQ(animePage()->m_vecWork.At(1).m_nStartFrame, 100);
  EXPECT_EQ(animePage()->m_vecWork.At(2).m_nStartFrame, 150);
  // Showing the edits' values stores nothing: the sample number 0 of a new
  // entry (no sample) stays although the edit shows 1.
  EXPECT_EQ(Number(kTabAnime, kIdNumber), 1);
  EXPECT_EQ(animePage()->m_vecWork.At(1).m_nSampleNo, 0);
  Close(PSBTN_CANCEL);
}

// The preview runs the steps of the entry being edited: a step of display
// time t lasts 6 t idle steps, then the run starts again.
TEST_F(AnimePagesTest, PreviewRunsTheEditedAnimation) {
  g_Database.m_vecAnime.resize(2);
  cEdAnime& anime = g_Database.m_vecAnime.At(1);
  anime.m_vecPattern.resize(2);
  anime.m_vecPattern.At(0).m_nFrame = 3;
  anime.m_vecPattern.At(0).m_nTime = 1;
  anime.m_vecPattern.At(1).m_nFrame = 5;
  anime.m_vecPattern.At(1).m_nTime = 2;
  g_Database.m_vecAnimeSet.resize(1);
  cVector<cEdAnimePattern>& flying = g_Database.m_vecAnimeSet.At(0).m_vecAnime.At(2).m_vecPattern;
  flying.resize(1);
  flying.At(0).m_nFrame = 9;
  Open();
  Show(kTabAnime);
  Type(kTabAnime, 1002, u8"歩き");  // any command sets the preview
  std::vector<int> expected(6, 3);
  expected.insert(expected.end(), 12, 5);
  expected.push_back(3);
  EXPECT_EQ(PreviewRun(19), expected);
  // On the set page the selected state animation runs.
  Show(kTabAnimeSet);
  ClickRow(kTabAnimeSet, 1160, 2);
  EXPECT_EQ(PreviewRun(7), std::vector<int>(7, 9));
  // The idle redraw counts steps only on tabs 0 and 1.
  const int counted = g_AnimePreview.m_nCounter;
  sheet()->RedrawCurPage(1);
  EXPECT_NE(g_AnimePreview.m_nCounter, counted);
  Show(kTabEffect);
  const int step = g_AnimePreview.m_nStep, counter = g_AnimePreview.m_nCounter;
  sheet()->RedrawCurPage(1);
  EXPECT_EQ(g_AnimePreview.m_nStep, step);
  EXPECT_EQ(g_AnimePreview.m_nCounter, counter);
  Close(PSBTN_CANCEL);
}

TEST_F(AnimePagesTest, StepDialogFromTheSetPageEditsOneStateAnimation) {
  g_Database.m_vecAnimeSet.resize(1);
  cEdAnimeSet& set = g_Database.m_vecAnimeSet.At(0);
  set.m_nFlyShift = 3;
  set.m_vecAnime.At(0).m_nSampleNo = 12;
  set.m_vecAnime.At(2).m_vecPattern.resize(2);
  Open();
  EXPECT_EQ(Rows(kTabAnimeSet, 1160)[2], "飛行 ×2");
  // Cancel: nothing changes.
  ClickRow(kTabAnimeSet, 1160, 2);
  StepDialog([&] { Click(kTabAnimeSet, 1067); }, [&](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1201)));
    EXPECT_EQ(setPage()->m_lpPatternDialog->m_nFlyShift, 3);
    PressButton(dialog, 1067);
    PressButton(dialog, 1001);
  });
  EXPECT_EQ(setPage()->m_vecWork.At(0).m_vecAnime.At(2).m_vecPattern.GetSize(), 2);
  // OK with one step deleted; the state animation took the sample of "立ち".
  StepDialog([&] { DoubleClickRow(kTabAnimeSet, 1160, 2); }, [&](HWND dialog) {
    KeepPicture(dialog, "database_anime_pattern.png");
    PressButton(dialog, 1067);
    EXPECT_EQ(DialogRows(dialog).size(), 2u);  // one step and the end marker
    PressButton(dialog, 1000);
  });
  EXPECT_EQ(Rows(kTabAnimeSet, 1160)[2], "飛行 ×1");
  const cEdAnime& flying = setPage()->m_vecWork.At(0).m_vecAnime.At(2);
  EXPECT_EQ(flying.m_vecPattern.GetSize(), 1);
  EXPECT_EQ(flying.m_nSampleNo, 12);
  // Standing rows draw without the flying shift.
  ClickRow(kTabAnimeSet, 1160, 1);
  StepDialog([&] { Click(kTabAnimeSet, 1067); }, [&](HWND dialog) {
    EXPECT_EQ(setPage()->m_lpPatternDialog->m_nFlyShift, 0);
    PressButton(dialog, 1001);
  });
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecAnimeSet.At(0).m_vecAnime.At(2).m_vecPattern.GetSize(), 1);
}

// From the animation page the run-command box is offered and no flying
// shift is added, whatever row the set page has selected.
TEST_F(AnimePagesTest, StepDialogFromTheAnimationPage) {
  g_Database.m_vecAnimeSet.resize(1);
  g_Database.m_vecAnimeSet.At(0).m_nFlyShift = 3;
  Open();
  ClickRow(kTabAnimeSet, 1160, 3);
  Show(kTabAnime);
  StepDialog([&] { Click(kTabAnime, 1226); }, [&](HWND dialog) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1201)));
    EXPECT_EQ(animePage()->m_lpPatternDialog->m_nFlyShift, 0);
    PressButton(dialog, 1066);  // a step before the first
    SendMessageA(GetDlgItem(dialog, 1201), BM_SETCHECK, BST_CHECKED, 0);
    PressButton(dialog, 1201);
    TypeInto(dialog, 1202, "7");
    TypeInto(dialog, 1204, "4");
    EXPECT_EQ(DialogRows(dialog)[0], "実行 7-4");
    PressButton(dialog, 1000);
  });
  const cEdAnime& anime = animePage()->m_vecWork.At(1);
  ASSERT_EQ(anime.m_vecPattern.GetSize(), 2);
  EXPECT_EQ(anime.m_vecPattern.At(0).m_bRunCommand, 1);
  EXPECT_EQ(anime.m_vecPattern.At(0).m_nFrame, 7);
  EXPECT_EQ(anime.m_vecPattern.At(0).m_nTime, 4);
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecAnime.At(1).m_vecPattern.GetSize(), 2);
}

}  // namespace
}  // namespace dbtest
