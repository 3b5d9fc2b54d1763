// Screen effects and character effects: their preparation, the frames they
// run, the positions a move shows, round trips and loops, the blink's
// rhythm, and held frames that draw without advancing.
#include <vector>

#include "data/database.h"
#include "play_fixture.h"

namespace {

class EffectsTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    ASSERT_EQ(scene->SetupStage(false, true), 1);
  }
  void TearDown() override {
    g_Database.m_vecScrEffect.clear();
    g_Database.m_vecCharaEffect.clear();
    PrepareScrEffects(g_vecScrEffectDef, g_vecScrEffectDefRev);
    PrepareCharaEffects(g_vecCharaEffectDef, g_vecCharaEffectDefRev);
    PlaySceneTest::TearDown();
  }
  // Screen effect 1 of the given kind and parameters, prepared.
  void ScreenEffect(int kind, std::vector<int> params) {
    g_Database.m_vecScrEffect.assign(2, cEdScrEffect());
    cEdScrEffect& e = g_Database.m_vecScrEffect[1];
    e.m_nKind = kind;
    for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
    PrepareScrEffects(g_vecScrEffectDef, g_vecScrEffectDefRev);
  }
  // Frames until the running screen effect ends (at most `limit`).
  int RunToEnd(int limit = 100000) {
    int frames = 0;
    while (scene->m_ScrEffect.m_nEffect != 0 && frames < limit) {
      scene->RunScreenEffect(0);
      ++frames;
    }
    return frames;
  }
};

TEST_F(EffectsTest, AMoveSlidesAndEndsAfterItsFrames) {
  ScreenEffect(1, {10, 0, 0, 640, 0});
  scene->StartScreenEffect(1, 0, 0);
  // The x drawn in each frame lags one frame behind the value.
  std::vector<int> drawn;
  while (scene->m_ScrEffect.m_nEffect != 0) {
    drawn.push_back(scene->m_ScrEffect.m_nWorkA);
    scene->RunScreenEffect(0);
  }
  // Sixty-six additions of the double 1/6 stay just below 11, so the value
  // passes its end one frame after the exact count: 67 frames, the 66th
  // showing x = 682 (trunc(64 x 64/6)), the last 693.
  ASSERT_EQ(drawn.size(), 67u);
  EXPECT_EQ(drawn[0], 0);
  EXPECT_EQ(drawn[1], 0);
  EXPECT_EQ(drawn[8], 74);  // 64 pixels a tenth of a second: 7/6 of it
  EXPECT_EQ(drawn[65], 682);
  EXPECT_EQ(drawn.back(), 693);
  // Reversed: from 640 back to 0.
  scene->StartScreenEffect(1, 1, 0);
  EXPECT_EQ(scene->m_ScrEffect.m_nWorkA, 640);
  std::vector<int> back;
  while (scene->m_ScrEffect.m_nEffect != 0) {
    back.push_back(scene->m_ScrEffect.m_nWorkA);
    scene->RunScreenEffect(0);
  }
  EXPECT_EQ(back.size(), 67u);
  EXPECT_EQ(back[8], 640 - 75);
  EXPECT_LT(back.back(), 0);
}

// What each frame draws, frame by frame until the end: the shake's
// displacement, the split's shift and a move's position.
TEST_F(EffectsTest, TheNumbersEachFrameDraws) {
  enum Field { kOffset, kValue, kX, kY };
  const struct {
    const char* what;
    int kind;
    std::vector<int> params;
    int runMode;
    Field field;
    std::vector<int> drawn;
  } cases[] = {
      // 4 pixels, 4 shakes a second: 16/15 pixels a frame, held at the ends.
      {"shake across",
       2,
       {10, 4, 4},
       0,
       kOffset,
       {0,  1,  2,  3,  4, 2, 1, 0, 0, -1, -2, -3, -4, -2, -1, 0, 0, 1, 2, 3, 4, 2, 1, 0, 0, -1, -2, -3, -4, -2, -1, 0, 0, 1,
        2,  3,  4,  2,  1, 0, 0, -1, -2, -3, -4, -2, -1, 0, 0, 1, 2, 3, 4, 2, 1, 0, 0, -1, -2, -3, -4, -2, -1, 0, 0, 1, 2}},
      // 12 pixels, 2 shakes in half a second.
      {"shake up and down",
       3,
       {5, 12, 2},
       0,
       kOffset,
       {0, 3, 6, 9, 12, 8, 5, 2, 0, -4, -7, -10, -12, -8, -5, -2, 0, 4, 7, 10, 12, 8, 5, 2, 0, -4, -7, -10, -12, -8, -5, -2,
        0, 4, 7, 10}},
      // 0 to 64 pixels in half a second.
      {"split across",
       4,
       {5, 0, 64, 15},
       0,
       kValue,
       {0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31, 34, 36, 38, 40, 42, 44, 46, 49, 51, 53, 55, 57, 59, 61,
        63}},
      {"split up and down, reversed",
       5,
       {5, 0, 64, 15},
       1,
       kValue,
       {64, 61, 59, 57, 55, 53, 51, 49, 46, 44, 42, 40, 38, 36, 34, 32, 29, 27, 25, 23, 21, 19, 17, 14, 12, 10, 8, 6, 4, 2,
        0}},
      // To (320, 120) in half a second: 64 and 24 pixels a tenth, drawn a
      // frame late; the 32nd frame is exactly there.
      {"move, x",
       1,
       {5, 0, 0, 320, 120},
       0,
       kX,
       {0,   0,   10,  21,  32,  42,  53,  63,  74,  85,  96,  106, 117, 128, 138, 149, 159, 170,
        181, 191, 202, 213, 223, 234, 245, 255, 266, 277, 287, 298, 309, 320, 330, 341, 352, 362}},
      {"move, y",
       1,
       {5, 0, 0, 320, 120},
       0,
       kY,
       {0,  0,  4,  8,  12, 16, 20, 23, 27, 32,  36,  40,  44,  48,  52,  55,  59,  63,
        67, 71, 75, 79, 83, 87, 91, 95, 99, 103, 107, 111, 116, 120, 124, 128, 132, 136}},
  };
  for (const auto& c : cases) {
    ScreenEffect(c.kind, c.params);
    scene->StartScreenEffect(1, c.runMode, 0);
    std::vector<int> drawn;
    while (scene->m_ScrEffect.m_nEffect != 0 && drawn.size() < 1000) {
      const cScrEffect& e = scene->m_ScrEffect;
      switch (c.field) {
        case kOffset: drawn.push_back(static_cast<int>(e.m_dOffset)); break;
        case kValue: drawn.push_back(static_cast<int>(e.m_dValue)); break;
        case kX: drawn.push_back(e.m_nWorkA); break;
        case kY: drawn.push_back(e.m_nWorkB); break;
      }
      scene->RunScreenEffect(0);
    }
    EXPECT_EQ(drawn, c.drawn) << c.what;
  }
}

TEST_F(EffectsTest, FramesOfTheKinds) {
  const struct {
    const char* what;
    int kind;
    std::vector<int> params;
    int runMode, frames;
  } cases[] = {
      {"split counting time only", 4, {10, 100, 100, 15}, 0, 61},
      {"split 0 to 640 over 1 s", 4, {10, 0, 640, 15}, 0, 61},
      {"shake", 2, {10, 4, 4}, 0, 67},
      {"round trip", 9, {5, 0, 360}, 2, 62},
      {"mosaic reversed", 13, {10, 1, 60}, 1, 60},
      {"blink", 8, {5, 10}, 0, 36},
  };
  for (const auto& c : cases) {
    ScreenEffect(c.kind, c.params);
    scene->StartScreenEffect(1, c.runMode, 0);
    EXPECT_EQ(RunToEnd(), c.frames) << c.what;
  }
  // A looping round trip never ends by itself.
  ScreenEffect(9, {5, 0, 360});
  scene->StartScreenEffect(1, 2, 1);
  EXPECT_EQ(RunToEnd(1000), 1000);
  EXPECT_NE(scene->m_ScrEffect.m_nEffect, 0);
  // The stage set-up stops it.
  ASSERT_EQ(scene->SetupStage(true, true), 1);
  EXPECT_EQ(scene->m_ScrEffect.m_nEffect, 0);
}

TEST_F(EffectsTest, TheBlinksRhythmAndHeldFrames) {
  ScreenEffect(8, {100, 10});
  scene->StartScreenEffect(1, 0, 0);
  std::vector<int> hidden;
  for (int f = 0; f < 51; ++f) {
    hidden.push_back(scene->m_ScrEffect.m_nWorkB == 0 ? 1 : 0);
    scene->RunScreenEffect(0);
  }
  // Hidden for the first 11 frames, then 10 shown, 10 hidden, ...
  for (int f = 0; f < 11; ++f) EXPECT_EQ(hidden[static_cast<size_t>(f)], 1) << f;
  for (int f = 11; f < 21; ++f) EXPECT_EQ(hidden[static_cast<size_t>(f)], 0) << f;
  for (int f = 21; f < 31; ++f) EXPECT_EQ(hidden[static_cast<size_t>(f)], 1) << f;
  // A shake keeps its displacement while the game is held.
  ScreenEffect(2, {10, 4, 4});
  scene->StartScreenEffect(1, 0, 0);
  for (int f = 0; f < 3; ++f) scene->RunScreenEffect(0);
  const cScrEffect before = scene->m_ScrEffect;
  for (int f = 0; f < 5; ++f) scene->RunScreenEffect(1);
  EXPECT_EQ(scene->m_ScrEffect.m_dOffset, before.m_dOffset);
  EXPECT_EQ(scene->m_ScrEffect.m_dValue, before.m_dValue);
}

TEST_F(EffectsTest, CharacterEffects) {
  g_Database.m_vecCharaEffect.assign(4, cEdCharaEffect());
  auto set = [](int i, int kind, int p0, int p1, int p2) {
    cEdCharaEffect& e = g_Database.m_vecCharaEffect[static_cast<size_t>(i)];
    e.m_nKind = kind;
    e.m_nParam[0] = p0;
    e.m_nParam[1] = p1;
    e.m_nParam[2] = p2;
  };
  set(1, 11, 10, 100, 200);  // zoom 100 to 200 over a second
  set(2, 1, 5, 50, 50);      // start equals end: counts time
  set(3, 6, 10, 0, 0);       // blink: counts tenths
  PrepareCharaEffects(g_vecCharaEffectDef, g_vecCharaEffectDefRev);
  EXPECT_EQ(g_vecCharaEffectDefRev[1].m_nStart, 200);
  EXPECT_EQ(g_vecCharaEffectDefRev[1].m_nEnd, 100);
  EXPECT_EQ(g_vecCharaEffectDef[3].m_nEnd, 10);
  auto frames = [](int effect, int runMode, int loop) {
    cCharaEffect e;
    e.Start(effect, runMode, loop);
    int n = 1;
    while (!e.Advance() && n < 10000) ++n;
    return n;
  };
  EXPECT_EQ(frames(2, 0, 0), 5 * 6 + 1) << "start equal to end runs p0 x 6 + 1 frames";
  EXPECT_EQ(frames(1, 0, 0), 61);
  EXPECT_EQ(frames(1, 1, 0), 61);
  EXPECT_EQ(frames(1, 2, 0), 61 + 61) << "there and back";
  EXPECT_EQ(frames(1, 0, 1), 10000) << "a loop never ends";
  EXPECT_EQ(frames(3, 0, 0), 61);
  // The value runs from the start to the end.
  cCharaEffect e;
  e.Start(1, 0, 0);
  for (int i = 0; i < 30; ++i) e.Advance();
  EXPECT_NEAR(e.m_dValue, 150.0, 1e-9);
  // A number beyond the tables draws plainly and never ends by itself.
  cCharaEffect none;
  none.Start(9, 0, 0);
  EXPECT_EQ(none.m_nEffect, 9);
  EXPECT_EQ(none.m_lpDef, nullptr);
  EXPECT_EQ(none.Advance(), 0);
}

}  // namespace
