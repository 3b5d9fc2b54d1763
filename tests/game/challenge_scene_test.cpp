// The challenge list driven by scripted keys: the open count, paging and
// wrapping, the cleared marks, starting a stage, a stage that cannot be
// loaded, the ranking keys and the stage paths.
#include "game/challenge_scene.h"

#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

class ChallengeSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_nChallengeRow = 0;
    g_nChallengeTop = 0;
    g_nGameMode = 1;
    g_System.m_nChallengeWorlds = 25;
    g_System.m_bAllWorldsOpen = 0;
    g_System.m_bChallengeHighScore = 1;
    g_System.m_bChallengeTotalScore = 1;
    g_System.m_vLives = {3, 4, 3, 0};
    g_System.m_vUnlimitedLives = {0, 0, 0, 0};
    g_SaveData.Reset(25);
  }
  cChallengeScene& List() { return static_cast<cChallengeScene&>(*scene); }
  void OpenList() {
    Open(NewChallengeScene(), kSceneChallenge);
    ASSERT_TRUE(RunUntilState(List(), 1));
    Frame();
  }
};

TEST(ChallengeStagePath, HasAtLeastTwoDigits) {
  cString path;
  MakeChallengeStagePath(path, 7);
  EXPECT_EQ(path, cString("data\\stg4\\c07-1.stg4"));
  MakeChallengeStagePath(path, 12);
  EXPECT_EQ(path, cString("data\\stg4\\c12-1.stg4"));
  MakeChallengeStagePath(path, 100);
  EXPECT_EQ(path, cString("data\\stg4\\c100-1.stg4"));
}

TEST_F(ChallengeSceneTest, AFreshRecordListsTheFirstStageOnly) {
  OpenList();
  EXPECT_EQ(List().m_nCount, 1);
  EXPECT_EQ(List().m_nRows, 1);
  Press(kInputDown);  // wraps onto itself
  EXPECT_EQ(Cursor().nRow, 0);
  g_SaveData.m_nChallengeOpen = 3;
  Press(kInputDown);
  EXPECT_EQ(List().m_nCount, 3);
  EXPECT_EQ(Cursor().nRow, 1);
}

TEST_F(ChallengeSceneTest, PagesWrapsAndShowsClearedMarks) {
  g_System.m_bAllWorldsOpen = 1;
  g_SaveData.m_vChallenge[1] = cSettingPair(1, 4200);
  g_SaveData.m_nBestSum = 4200;
  OpenList();
  EXPECT_EQ(List().m_nCount, 25);
  EXPECT_EQ(List().m_nRows, 10);
  EXPECT_EQ(Cursor().nX, 32);
  EXPECT_EQ(Cursor().nY, 160);
  GfxFrame frame = Shown("challenge.png");
  // The mark of the cleared stage 2 at x (chars of "ワールド" + 4) * 32 = 256,
  // y 192; none on stage 3's row.
  const int markX = 256;
  EXPECT_NE(Rgb(frame, markX + 16, 192 + 16), Rgb(frame, markX + 16, 224 + 16));
  EXPECT_EQ(Rgb(frame, markX + 16, 224 + 16), Rgb(frame, markX + 16, 256 + 16));

  for (int i = 0; i < 10; ++i) Press(kInputDown);  // one row at a time past the tenth
  EXPECT_EQ(Cursor().nRow, 10);
  EXPECT_EQ(List().m_nTop, 1);
  EXPECT_NE(g_SaveData.m_strStagePath.std().find("c11."), std::string::npos);
  Press(kInputUp);
  Press(kInputLeft);  // a page back: to the top
  EXPECT_EQ(List().m_nTop, 0);
  EXPECT_EQ(Cursor().nRow, 0);
  Press(kInputRight);  // a page of nine rows
  EXPECT_EQ(List().m_nTop, 9);
  EXPECT_EQ(Cursor().nRow, 9);
  Press(kInputRight);  // the last page
  EXPECT_EQ(List().m_nTop, 15);
  EXPECT_EQ(Cursor().nRow, 18);
  Press(kInputRight);  // already on the last page: the last row
  EXPECT_EQ(Cursor().nRow, 24);
  EXPECT_EQ(List().m_nTop, 15);
  Press(kInputDown);  // from the last stage to the first
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(List().m_nTop, 0);
  Press(kInputUp);  // and back
  EXPECT_EQ(Cursor().nRow, 24);
  EXPECT_EQ(List().m_nTop, 15);
}

TEST_F(ChallengeSceneTest, StartsTheSelectedStage) {
  g_SaveData.m_nChallengeOpen = 5;
  ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\c03-1.stg4_981"));
  OpenList();
  Press(kInputDown);
  Press(kInputDown);
  Sounds().clear();
  Frame(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  EXPECT_EQ(List().m_nState, 2);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);
  EXPECT_EQ(g_SaveData.m_nChallengeNo, 3);
  EXPECT_EQ(g_SaveData.m_nStageNo, 1);
  EXPECT_EQ(g_SaveData.m_nStartLives, 4);
  EXPECT_EQ(g_SaveData.m_nLives, 3);
  EXPECT_EQ(g_SaveData.m_bNumberedStage, 1);
  EXPECT_EQ(g_StagePath, cString("data\\stg4\\c03-1.stg4_981"));
  EXPECT_EQ(g_nChallengeRow, 2);
  ASSERT_TRUE(RunUntilLeft(kSceneChallenge));
  EXPECT_EQ(g_SceneManager.m_nScene, kScenePlay);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneChallenge);
  // Back from the play, the list opens on that row.
  OpenList();
  EXPECT_EQ(Cursor().nRow, 2);
}

TEST_F(ChallengeSceneTest, AStageThatCannotBeLoadedKeepsTheList) {
  OpenList();
  Sounds().clear();
  Frame(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("ステージファイル data\\stg4\\c01-1.stg4 が読み込めません！"), std::string::npos);
  EXPECT_EQ(List().m_nState, 1);
  EXPECT_FALSE(g_bErrorStop);
  Frame(0, kButtonCancel);  // held: reported once per press
  Frame();
  Frame(0, kButtonCancel);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
}

TEST_F(ChallengeSceneTest, RefusedStagesKeepTheList) {
  for (const frontend::RefusedStage& kind : frontend::RefusedStages()) {
    SCOPED_TRACE(kind.name);
    gametest::Boxes().clear();
    ASSERT_TRUE(kind.write("data\\stg4\\c01-1.stg4_981"));
    OpenList();
    Sounds().clear();
    Frame(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
    ASSERT_FALSE(gametest::Boxes().empty());
    EXPECT_NE(gametest::Boxes()[0].find(frontend::RefusalText(kind, "data\\stg4\\c01-1.stg4_981")), std::string::npos)
        << gametest::Boxes()[0];
    EXPECT_FALSE(g_bErrorStop);
    EXPECT_EQ(List().m_nState, 1);
    Frame();
    Frame(0, kButtonCancel);
    EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
  }
}

TEST_F(ChallengeSceneTest, RankingKeys) {
  g_SceneManager.m_bRankingOn = 1;
  g_System.m_vRanking[1].m_bRankingOn = 1;
  g_System.m_vRanking[1].m_vColumns = {1, 0, 1, 0, 0};
  OpenList();
  Press(0, kButton3);
  EXPECT_EQ(g_SaveData.m_nRankingState, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundPage});
  const int genre = g_SaveData.m_nRankingGenre;
  Press(0, kButton4);
  EXPECT_NE(g_SaveData.m_nRankingGenre, genre);
  Shown("challenge_ranking.png");
  // One genre only: button 4 does nothing.
  g_System.m_vRanking[1].m_vColumns = {1, 0, 0, 0, 0};
  Sounds().clear();
  Press(0, kButton4);
  EXPECT_TRUE(Sounds().empty());
  // Buttons 3 and 4 in one frame: both act.
  g_System.m_vRanking[1].m_vColumns = {1, 0, 1, 0, 0};
  g_SaveData.m_nRankingState = 0;
  Sounds().clear();
  const int before = g_SaveData.m_nRankingGenre;
  Press(0, kButton3 | kButton4);
  EXPECT_EQ(g_SaveData.m_nRankingState, 1);
  EXPECT_NE(g_SaveData.m_nRankingGenre, before);
  EXPECT_EQ(Sounds(), (std::vector<int>{kSoundPage, kSoundPage}));
  Sounds().clear();
  // The ranking switched off: button 3 hides the table.
  g_System.m_vRanking[1].m_bRankingOn = 0;
  Press(0, kButton3);
  EXPECT_EQ(g_SaveData.m_nRankingState, 0);
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
