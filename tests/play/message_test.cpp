// Message windows: code expansion, number formats, choices, placement,
// anchoring, keeping on screen, timed windows and the pop-in.
#include <string>

#include "media/dd_state.h"
#include "play_fixture.h"

namespace {

// Tests for message windows in a play scene holding one hero. `MessageTest` runs `SetupStage`
// before each test, so the camera axes and the hero used by placement already exist. `Mark`
// appends surfaceless windows to the scene's message list, where `UpdateMessages` and
// `EraseMessage` reach them. `Expand` wraps `ExpandMessageCodes` for the text cases. The cases
// cover variable and choice codes, number formatting, screen, stage and character placement,
// clamping to the 640 × 480 screen, frame counting, removal by end or id, and the pop-in flag.
class MessageTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    ASSERT_EQ(scene->SetupStage(false, true), 1);
  }
  // A mark window (no surface) set up from a request.
  cMessageWindow& Mark(const cMessageRequest& r) {
    cMessageWindow& w = scene->m_lstMessage.emplace_back();
    w.Setup(3, nullptr, 0, 0, 0, r, 1, nullptr, 0);
    return w;
  }
};

// Works on a copy, so the literal stays untouched; `vars` and `choices` switch the variable and
// choice code families on, and `list`, when given, receives the parsed choices.
std::string Expand(const char* text, int vars, int choices, cVector<cMessageChoice>* list = nullptr) {
  std::string s = text;
  ExpandMessageCodes(s, vars, choices, list);
  return s;
}

// Slots 1 and 1000 are set and 0 and 1001 are not, so the cases below probe both ends of the
// accepted common variable range, where out-of-range numbers leave the code as typed.
TEST_F(MessageTest, VariableCodes) {
  g_vecCommonVar.At(1) = 7;
  g_vecCommonVar.At(2) = -42;
  g_vecCommonVar.At(1000) = 5;
  scene->m_vecStageVar.At(3) = 12;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"#C1.", "7"},
      {"#C1_3.", "  7"},
      {"#C1_3z.", "007"},
      {"#C1_3zp.", "+007"},
      {"#C2_3.", "- 42"},
      {"#c1", "7"},
      {"a#S3.b", "a12b"},
      {"#SC1.", "7"},  // both letters: the common variable
      {"#C1000.", "5"},
      {"#C1_9.x", "        7x"},
      {"#C1_35.", "    7"},  // each further digit replaces the width
      {"#C0.", "#C0."},
      {"#C1001.", "#C1001."},
      {"#C.", "#C."},
      {"#X1.", "#X1."},
      {"##C1.", "#7"},
      {"#", "#"},
  };
  // Variable codes on, choice codes off. A doubled `#` keeps one literal `#`, so `##C1.` gives
  // `#7`.
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, 1, 0), c.shown) << c.text;
  // With the variable codes off the text stays as typed.
  EXPECT_EQ(Expand("#C1.", 0, 1), "#C1.");
}

TEST(MessageFormat, NumberFormats) {
  const struct {
    int value, width, zeros, plus;
    const char* shown;
  } cases[] = {
      {5, 3, 0, 0, "  5"}, {5, 3, 1, 0, "005"}, {5, 3, 1, 1, "+005"}, {-5, 3, 0, 0, "-  5"},
      {1234, 3, 0, 0, "1234"}, {0, 0, 0, 0, "0"}, {0, 3, 0, 1, "+  0"}, {-2147483647 - 1, 0, 0, 0, "-2147483648"},
  };
  // The sign comes before the padding, as in `-  5`. A value wider than the width is never cut,
  // and `INT_MIN` prints in full.
  for (const auto& c : cases) EXPECT_EQ(FormatCodeNumber(c.value, c.width, c.zeros, c.plus), c.shown) << c.value;
}

TEST_F(MessageTest, ChoiceCodes) {
  cVector<cMessageChoice> list;
  // Each choice code becomes one space. Its pen position is recorded: the second line starts at y
  // 16.
  EXPECT_EQ(Expand("#R1.Yes\n#R2_D.No", 0, 1, &list), " Yes\n No");
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].m_nX, 0);
  EXPECT_EQ(list[0].m_nY, 0);
  EXPECT_EQ(list[0].m_nValue, 1);
  EXPECT_EQ(list[0].m_bDefault, 0);
  EXPECT_EQ(list[1].m_nY, 16);
  EXPECT_EQ(list[1].m_nValue, 2);
  EXPECT_EQ(list[1].m_bDefault, 1);
  // Half-width text moves the pen by 16 per character, double-byte too.
  list.clear();
  const std::string jp = "\x82\xa0";  // one double-byte character
  Expand(("ab" + jp + "#R5_C12.").c_str(), 0, 1, &list);
  ASSERT_EQ(list.GetSize(), 1);
  // `ab` is 2 × 16 = 32, and the double-byte character adds one more 16, giving 48.
  EXPECT_EQ(list[0].m_nX, 48);
  EXPECT_EQ(list[0].m_bCommon, 1);
  EXPECT_EQ(list[0].m_nCommonVar, 12);
  // C wins over S; the condition number is held in 1..1000.
  list.clear();
  Expand("#R1_SC5000.#R2_S.", 0, 1, &list);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].m_nCommonVar, 1000);
  EXPECT_EQ(list[0].m_bStage, 0);
  EXPECT_EQ(list[1].m_bStage, 1);
  EXPECT_EQ(list[1].m_nStageVar, 1);
  // Values are held in -999999..999999; a choice without a value stays text.
  list.clear();
  // 99999999 is clamped to 999999 and -3 is kept. The bare `#R.` has no value and stays as text
  // after the two spaces.
  EXPECT_EQ(Expand("#R99999999.#R-3.#R.", 0, 1, &list), "  #R.");
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].m_nValue, 999999);
  EXPECT_EQ(list[1].m_nValue, -3);
  // With the choice codes off the code and the text after it are shown as typed.
  EXPECT_EQ(Expand("#R1.Yes", 1, 0), "#R1.Yes");
}

TEST_F(MessageTest, LongTextsAndLinesAreKept) {
  std::string text(20000, 'x');
  text += "#C1.";
  g_vecCommonVar.At(1) = 3;
  ExpandMessageCodes(text, 1, 0, nullptr);
  // 20000 characters plus the one-digit value: nothing is truncated.
  EXPECT_EQ(text.size(), 20001u);
  EXPECT_EQ(text.back(), '3');
}

TEST_F(MessageTest, ScreenPlacements) {
  const struct {
    int position, unit, x, y, offX, offY;
    int wantX, wantY;
  } cases[] = {
      {0, 0, 0, 0, 10, -10, 320 - 8 + 10, 240 - 8 - 10},
      {7, 0, 2, 3, 1, 1, 65, 97},
      {7, 1, 2, 3, 1, 1, 3, 4},
      {8, 0, 2, 3, 0, 0, 64 - 8 + 16, 96 - 8 + 16},
      {8, 1, 100, 50, 0, 0, 92, 42},
      {9, 0, 1, 2, 0, 0, (10 + 1) * 32, (10 + 2) * 32},
      {10, 1, 40, 0, 0, 0, 320 + 40 - 8, 320 - 8},
  };
  const int sx = static_cast<int>(scene->m_AxisX.m_dPos), sy = static_cast<int>(scene->m_AxisY.m_dPos);
  for (const auto& c : cases) {
    cMessageRequest r;
    r.m_nPosition = c.position;
    r.m_nUnit = c.unit;
    r.m_nX = c.x;
    r.m_nY = c.y;
    r.m_nOffsetX = c.offX;
    r.m_nOffsetY = c.offY;
    cMessageWindow& w = Mark(r);
    int x = 0, y = 0;
    bool gone = true;
    w.Place(&x, &y, &gone);
    EXPECT_FALSE(gone);
    // Stage placements are seen through the camera.
    const bool stage = c.position >= 9;
    EXPECT_EQ(x, c.wantX - (stage ? sx : 0)) << c.position << " " << c.unit;
    EXPECT_EQ(y, c.wantY - (stage ? sy : 0)) << c.position << " " << c.unit;
  }
}

TEST_F(MessageTest, CharacterPlacements) {
  cHero* hero = FirstHero();
  ASSERT_NE(hero, nullptr);
  cMessageRequest r;
  r.m_nCharaId = hero->m_nObjectNo;
  int x = 0, y = 0;
  bool gone = false;
  const int sx = static_cast<int>(scene->m_AxisX.m_dPos), sy = static_cast<int>(scene->m_AxisY.m_dPos);
  // Screen-space top-left of the hero's graphic: its hit box seen through the camera, less its
  // graphic offset.
  const int left = static_cast<int>(hero->m_rcHit.m_dLeft - sx) - hero->m_nOffsetX;
  const int top = static_cast<int>(hero->m_rcHit.m_dTop - sy) - hero->m_nOffsetY;
  for (int position : {1, 2, 3}) {
    // Request positions 4, 5 and 6 put the window above, below and in the middle of the character.
    // All three are centred horizontally.
    r.m_nPosition = position + 3;
    Mark(r).Place(&x, &y, &gone);
    EXPECT_FALSE(gone);
    EXPECT_EQ(x, left + hero->m_nGraphicW / 2 - 8) << position;
    const int wantY = position == 1 ? top - 16 : position == 2 ? top + hero->m_nGraphicH + 1
                                                               : top + hero->m_nGraphicH / 2 - 8;
    EXPECT_EQ(y, wantY) << position;
  }
  // A window on a character that no longer exists has nowhere to go.
  r.m_nCharaId = 12345;
  Mark(r).Place(&x, &y, &gone);
  EXPECT_TRUE(gone);
}

TEST_F(MessageTest, KeptOnScreen) {
  const struct {
    int x, y, w, h;
    int wantX, wantY;
  } cases[] = {
      {630, 5, 100, 16, 540, 20}, {-5, 470, 16, 16, 0, 464}, {100, 100, 16, 16, 100, 100}, {623, 463, 16, 16, 624, 464},
  };
  for (const auto& c : cases) {
    cMessageRequest r;
    r.m_nPosition = 7;
    r.m_nUnit = 1;
    r.m_nX = c.x;
    r.m_nY = c.y;
    r.m_bKeepInside = 1;
    r.m_bFollowScreen = 1;
    cMessageWindow& w = Mark(r);
    w.m_nWidth = c.w;
    w.m_nHeight = c.h;
    // The clamped position is only computed by `Update`, which also returns 0 while the window is
    // still alive.
    EXPECT_EQ(w.Update(&BackBuffer, 0), 0);
    EXPECT_EQ(w.m_nDrawX, c.wantX) << c.x;
    EXPECT_EQ(w.m_nDrawY, c.wantY) << c.y;
  }
}

TEST_F(MessageTest, ScreenWindowDriftsWithTheMapUnlessItFollows) {
  for (int follow = 0; follow < 2; ++follow) {
    cMessageRequest r;
    r.m_nPosition = 7;
    r.m_nUnit = 1;
    r.m_nX = 100;
    r.m_nY = 100;
    r.m_bFollowScreen = follow;
    cMessageWindow& w = Mark(r);
    scene->m_AxisX.m_dPos = 0;
    w.Update(&BackBuffer, 0);
    scene->m_AxisX.m_dPos = 40;
    w.Update(&BackBuffer, 0);
    // Pinned to the map it moves left with the camera; following the screen it stays.
    EXPECT_EQ(w.m_nDrawX, follow ? 100 : 60) << follow;
    EXPECT_EQ(w.m_nDrawY, 100) << follow;
  }
}

TEST_F(MessageTest, TimedWindowCountsOnlyPlayFramesUnlessHeld) {
  cMessageRequest r;
  r.m_nDisplayKind = 2;
  r.m_nFrames = 30;
  cMessageWindow& w = Mark(r);
  // The second argument marks a held frame. These 100 frames do not count toward the 30 when
  // `m_bFreeze` is off.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(w.Update(&BackBuffer, 1), 0);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(w.Update(&BackBuffer, 0), 0) << i;
  // After 30 counted frames the next update reports the end with 1.
  EXPECT_EQ(w.Update(&BackBuffer, 0), 1);
  // A window of a held game counts the held frames as well.
  r.m_bFreeze = 1;
  cMessageWindow& h = Mark(r);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(h.Update(&BackBuffer, 1), 0);
  EXPECT_EQ(h.Update(&BackBuffer, 1), 1);
  // Windows shown until the key or the stage end never end by themselves.
  r.m_nDisplayKind = 1;
  cMessageWindow& s = Mark(r);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(s.Update(&BackBuffer, 0), 0);
}

TEST_F(MessageTest, SceneRemovesEndedWindowsAndErasesById) {
  cMessageRequest r;
  r.m_nDisplayKind = 2;
  r.m_nFrames = 1;
  Mark(r);
  r.m_nDisplayKind = 0;
  r.m_bIdOn = 1;
  r.m_nId = 4;
  Mark(r);
  Mark(r);
  // The one-frame timed window survives its first update and is removed on the second.
  scene->UpdateMessages(0);
  EXPECT_EQ(scene->m_lstMessage.size(), 3u);
  scene->UpdateMessages(0);
  EXPECT_EQ(scene->m_lstMessage.size(), 2u);
  // `EraseMessage` returns 0 when no window has the id. With id 4 it removes both windows and
  // returns 1.
  EXPECT_EQ(scene->EraseMessage(5), 0);
  EXPECT_EQ(scene->EraseMessage(4), 1);
  EXPECT_TRUE(scene->m_lstMessage.empty());
}

TEST_F(MessageTest, PopInOnlyForKeyWindowsNotContinued) {
  cMessageRequest r;
  r.m_nDisplayKind = 0;
  cMessageWindow a, b, c;
  a.Setup(0, nullptr, 0, 0, 0, r, 0, nullptr, 0);
  b.Setup(0, nullptr, 0, 0, 0, r, 1, nullptr, 0);
  r.m_nDisplayKind = 2;
  c.Setup(0, nullptr, 0, 0, 0, r, 0, nullptr, 0);
  // Only the key window set up with the seventh `Setup` argument 0 pops in. The window given 1 and
  // the timed window do not.
  EXPECT_EQ(a.m_bPopIn, 1);
  EXPECT_EQ(b.m_bPopIn, 0);
  EXPECT_EQ(c.m_bPopIn, 0);
  // Without a surface no text is measured, so the width stays 0.
  EXPECT_EQ(a.m_nWidth, 0);
}

}  // namespace
