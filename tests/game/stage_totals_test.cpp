// The totals a cleared stage adds to the game and the extra lives its score
// earns: k = new total / step - old total / step, with whole divisions.
#include <gtest/gtest.h>

#include "data/system.h"
#include "game/play_link.h"
#include "game/savedata.h"
#include "play/play_scene.h"

namespace {

TEST(StageTotals, ExtraLivesByScoreFollowTheWholeDivisions) {
  struct Case {
    const char* what;
    int oldTotal, score, step, on, lives, expected;
  };
  const Case cases[] = {
      // 41000 / 10000 - 19500 / 10000 = 4 - 1: three lives (the rule, not
      // the two an example once gave for the same totals).
      {"19500 to 41000 by 10000", 19500, 21500, 10000, 1, 3, 3},
      {"no step passed", 10000, 9999, 10000, 1, 3, 0},
      {"exactly on the step", 9999, 1, 10000, 1, 3, 1},
      {"option off", 0, 50000, 10000, 0, 3, 0},
      {"step 0", 0, 50000, 0, 1, 3, 0},
      {"unlimited lives", 0, 50000, 10000, 1, 999999, 0},
  };
  const cEdSystem savedSystem = g_System;
  InstallPlayLink();
  for (const Case& c : cases) {
    g_SaveData.Reset(0);
    g_SaveData.m_nTotalScore = c.oldTotal;
    g_System.m_bClearOneUp = static_cast<decltype(g_System.m_bClearOneUp)>(c.on);
    g_System.m_nOneUpScore = static_cast<decltype(g_System.m_nOneUpScore)>(c.step);
    g_nLife = c.lives;
    EXPECT_EQ(PlayShell().AddStageTotals(c.score, -1, 0, 5, 2), c.expected) << c.what;
    EXPECT_EQ(g_SaveData.m_nTotalScore, c.oldTotal + c.score) << c.what;
    EXPECT_EQ(g_SaveData.m_nTotalRemainTime, 0) << c.what << ": no time limit, no times";
    EXPECT_EQ(g_SaveData.m_nTotalRemainHp, 5) << c.what;
  }
  g_PlayEnv = cPlayEnv();
  SetPlayShell(nullptr);
  g_System = savedSystem;
  g_SaveData.Reset(0);
}

}  // namespace

namespace {

// The next stage's file name from the stored base: the "." the base's
// reduction left is taken off, never a real character, and an empty base
// names nothing.
TEST(StageTotals, NextStageFileNamesFromTheBase) {
  struct Case {
    const char* stagePath;
    const char* nextStage;
    int number;
    const char* expected;
  };
  const Case cases[] = {
      {"data\\stg4\\W1.", "", 2, "data\\stg4\\W1-2.stg4"},
      {"data\\stg4\\W1", "", 3, "data\\stg4\\W1-3.stg4"},
      {"data\\stg4\\W1.", "data\\stg4\\Bonus.", 2, "data\\stg4\\Bonus.stg4"},
      {"", "", 2, ""},
      {".", "", 2, ""},
  };
  for (const Case& c : cases) {
    g_SaveData.Reset(0);
    g_SaveData.m_bNumberedStage = 1;
    g_SaveData.m_strStagePath = c.stagePath;
    g_SaveData.m_strNextStage = c.nextStage;
    cString name;
    // No such file exists here: the name is kept when asked to.
    EXPECT_EQ(BuildStageFileName(name, c.number, 1), 0) << c.stagePath;
    EXPECT_STREQ(name.c_str(), c.expected) << c.stagePath;
  }
  g_SaveData.Reset(0);
}

}  // namespace
