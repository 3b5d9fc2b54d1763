// The world-map scene driven by scripted keys on a map the tests make:
// walking and blocking, the active pages and their comparison codes, the
// play confirmation, the returns from a play, the menu key and the frame.
#include "game/worldmap_scene.h"

#include "game/ranking.h"
#include "platform/fs/files.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

cEdWorldEventPage Page(std::uint32_t type, std::uint32_t world, std::uint32_t graphic) {
  cEdWorldEventPage page;
  page.m_nEventType = type;
  page.m_nWorldNumber = world;
  page.m_nGraphic = graphic;
  return page;
}

cEdWorldEvent Event(int x, int y, const cEdWorldEventPage& page) {
  cEdWorldEvent event;
  event.m_nX = x;
  event.m_nY = y;
  event.m_vPages.clear();
  event.m_vPages.push_back(page);
  return event;
}

class WorldMapSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_nMapViewX = g_nMapViewY = -1;
    g_nHeroAnimCount = 0;
    cEdWorldMap& map = g_WorldMap;
    map.m_vChips.clear();
    for (int g = 0; g < 3; ++g) {
      cEdWorldChip chip;
      chip.m_nGraphic = static_cast<std::uint32_t>(g);
      chip.m_bImpassable = g == 1 ? 1 : 0;
      map.m_vChips.push_back(chip);
    }
    map.m_vCells.assign(map.m_vCells.size(), 0);
    for (int x = 0; x < 20; ++x) map.m_vCells[static_cast<size_t>(map.CellIndex(x, 5))] = 2;  // a path along row 5
    for (auto [x, y] : {std::pair{3, 5}, {4, 6}, {5, 6}}) map.m_vCells[static_cast<size_t>(map.CellIndex(x, y))] = 1;
    map.m_nBgColour = 16;
    map.m_vEvents.clear();
    map.m_vEvents.push_back(Event(4, 4, Page(2, 0, 2)));  // a wall
    map.m_vEvents.push_back(Event(4, 6, Page(1, 0, 1)));  // a road over water
    cEdWorldEventPage hidden = Page(1, 0, 1);
    hidden.m_nAppearWorld = 5;  // shown once world 5 is cleared
    map.m_vEvents.push_back(Event(5, 6, hidden));
    cEdWorldEventPage world = Page(0, 1, 0);
    world.m_strWorldName = "はじまりの森";
    world.m_strStartStage = "data\\stg4\\w1.stg4";
    world.m_nGameClear = 1;
    map.m_vEvents.push_back(Event(6, 5, world));
    cEdWorldEventPage open = Page(0, 2, 3);
    open.m_bPassableBeforeClear = 1;
    open.m_strWorldName = "みち";
    open.m_strStartStage = "data\\stg4\\w2.stg4";
    map.m_vEvents.push_back(Event(4, 7, open));
    ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\w1.stg4_981"));
    g_System.m_vLives = {3, 3, 3, 0};
    g_System.m_vUnlimitedLives = {0, 0, 0, 0};
    g_System.m_bMapShowLives = 1;
    g_System.m_bShareLives = 0;
    g_System.m_bStoryHighScore = 1;
    g_SaveData.m_nMapX = 4;
    g_SaveData.m_nMapY = 5;
    g_SaveData.m_nLives = 2;
    g_SaveData.m_nStartLives = 3;
  }
  cWorldMapScene& Map() { return static_cast<cWorldMapScene&>(*scene); }
  void OpenMap() {
    Open(NewWorldMapScene(), kSceneWorldMap);
    ASSERT_TRUE(RunUntilState(Map(), 1) || Map().m_nState == 3);
  }
  void ExpectAt(int x, int y) {
    EXPECT_EQ(Cursor().nColumn, x);
    EXPECT_EQ(Cursor().nRow, y);
    EXPECT_EQ(Cursor().nX, 288);
    EXPECT_EQ(Cursor().nY, 224);
    EXPECT_EQ(Map().m_nViewX, x - 9);
    EXPECT_EQ(Map().m_nViewY, y - 7);
  }
};

TEST_F(WorldMapSceneTest, WalkingTurnsAndBlocks) {
  OpenMap();
  EXPECT_EQ(Map().m_nState, 1);
  ExpectAt(4, 5);
  Press(kInputLeft);  // water
  ExpectAt(4, 5);
  EXPECT_EQ(Map().m_nFacing, 2);
  Press(kInputUp);  // the wall event
  ExpectAt(4, 5);
  EXPECT_EQ(Map().m_nFacing, 1);
  Press(kInputDown);  // a road over water passes
  ExpectAt(4, 6);
  EXPECT_EQ(Map().m_nFacing, 0);
  EXPECT_EQ(g_SaveData.m_nMapDir, 0);
  EXPECT_EQ(g_SaveData.m_nPrevMapX, 4);
  EXPECT_EQ(g_SaveData.m_nPrevMapY, 5);
  EXPECT_EQ(g_nMapViewX, 4 - 9);
  EXPECT_EQ(g_nMapViewY, 6 - 7);
  Press(kInputRight);  // an event without an active page: the water below decides
  ExpectAt(4, 6);
  EXPECT_EQ(Map().m_nFacing, 3);
  EXPECT_EQ(g_SaveData.m_nMapDir, 0);  // a blocked step keeps the stored facing
  // Once world 5 is cleared the hidden road shows and passes.
  g_SaveData.m_vEventCleared[5] = 1;
  Press(kInputRight);
  ExpectAt(5, 6);
  // The map's edge.
  g_SaveData.m_nMapX = 0;
  g_SaveData.m_nMapY = 0;
  OpenMap();
  Press(kInputLeft);
  Press(kInputUp);
  ExpectAt(0, 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST(WorldMapConditions, ComparisonCodes) {
  struct Case {
    int code, value, operand;
    bool holds;
  };
  const Case cases[] = {
      {0, 5, 5, true},   {0, 5, 4, false},  {1, 5, 4, true},   {1, 5, 5, false}, {2, 5, 5, true},
      {2, 4, 5, false},  {3, 5, 5, true},   {3, 6, 5, false},  {4, 6, 5, true},  {4, 5, 5, false},
      {5, 4, 5, true},   {5, 5, 5, false},  {6, 9, 3, true},   {6, -9, 3, true}, {6, 7, 3, false},
      {6, 7, 0, true},   {7, 7, 3, true},   {7, 9, 3, false},  {7, 7, 0, false}, {8, 1, 1, false},
      {-1, 1, 1, false}, {6, -2147483647 - 1, -1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareWorldCondition(c.code, c.value, c.operand), c.holds)
        << "code " << c.code << " value " << c.value << " operand " << c.operand;
}

TEST_F(WorldMapSceneTest, ActivePageIsTheFirstWhoseConditionsHold) {
  cEdWorldEvent event = Event(1, 1, Page(2, 0, 0));
  event.m_vPages[0].m_nAppearWorld = 3;
  cEdWorldEventPage byVariable = Page(1, 0, 1);
  byVariable.m_nAppearVar = 10;
  byVariable.m_nAppearCompare = 2;  // >=
  byVariable.m_nAppearValue = 4;
  event.m_vPages.push_back(byVariable);
  cEdWorldEventPage byScore = Page(0, 7, 2);
  byScore.m_nAppearTotalScore = 100;
  event.m_vPages.push_back(byScore);
  EXPECT_EQ(FindActivePage(nullptr), nullptr);
  EXPECT_EQ(FindActivePage(&event), nullptr);
  g_SaveData.m_nBestSum = 100;
  EXPECT_EQ(FindActivePage(&event), &event.m_vPages[2]);
  g_SaveData.m_vVariables[10] = 4;
  EXPECT_EQ(FindActivePage(&event), &event.m_vPages[1]);
  g_SaveData.m_vEventCleared[3] = 1;
  EXPECT_EQ(FindActivePage(&event), &event.m_vPages[0]);
  // World 0 counts as cleared from the start; a page without a world is passable.
  EXPECT_TRUE(IsWorldCleared(&event.m_vPages[0]));
  EXPECT_FALSE(IsWorldCleared(&event.m_vPages[2]));
  EXPECT_FALSE(IsWorldPassable(&event.m_vPages[2]));
  EXPECT_TRUE(IsWorldPassable(nullptr));
}

TEST_F(WorldMapSceneTest, ConfirmationDeclinedThenAccepted) {
  OpenMap();
  Press(kInputRight);
  ExpectAt(5, 5);
  Frame(kInputRight);  // onto the world: not passable, so the confirmation opens at once
  EXPECT_EQ(g_MenuCursor.m_lpPrevious->nColumn, 6);
  EXPECT_EQ(Map().m_nState, 2);
  EXPECT_EQ(g_SaveData.m_nMapX, 6);
  Frame();  // loads the stage; the cursor on the second row
  EXPECT_EQ(g_bConfirmStageLoaded, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  EXPECT_EQ(Cursor().nRow, 1);
  EXPECT_EQ(g_ConfirmMenuPos.x, g_System.MessageRowsCenterX(304, 10, 2, 1));
  EXPECT_EQ(Cursor().nY, 260 + 16);
  Shown("worldmap_confirm.png");
  Frame(0, kButtonDecide);  // "やっぱりやめる": back to the cell it came from
  EXPECT_EQ(Map().m_nState, 1);
  ExpectAt(5, 5);
  EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 1);
  Frame();
  Frame(kInputRight);
  Frame();
  Press(kInputUp);
  EXPECT_EQ(Cursor().nRow, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(Map().m_nState, 3);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);
  EXPECT_EQ(g_SaveData.m_nChallengeNo, 1);
  EXPECT_EQ(g_SaveData.m_nStageNo, 1);
  EXPECT_EQ(g_SaveData.m_nClearKind, 1);
  EXPECT_EQ(g_SaveData.m_nStartLives, 3);
  EXPECT_EQ(g_SaveData.m_nLives, 2);
  EXPECT_EQ(g_SaveData.m_nMapDir, 3);
  EXPECT_EQ(g_StagePath, cString("data\\stg4\\w1.stg4_981"));
  EXPECT_NE(g_SaveData.m_strStagePath.std().find("w1"), std::string::npos);
  ASSERT_TRUE(RunUntilLeft(kSceneWorldMap));
  EXPECT_EQ(g_SceneManager.m_nScene, kScenePlay);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneWorldMap);
  EXPECT_TRUE(gametest::Boxes().empty());
}

TEST_F(WorldMapSceneTest, SharedLivesCarryOverIntoTheWorld) {
  g_System.m_bShareLives = 1;
  g_SaveData.m_nLives = 6;
  g_SaveData.m_nMapX = 6;
  OpenMap();
  Frame();  // the confirmation opens on the world
  Frame();
  Press(kInputUp);
  Frame(0, kButtonDecide);
  EXPECT_EQ(g_SaveData.m_nStartLives, 7);
  g_System.m_vUnlimitedLives[0] = 1;
  g_SaveData.m_nMapX = 6;
  OpenMap();
  Frame();
  Frame();
  Press(kInputUp);
  Frame(0, kButtonDecide);
  EXPECT_EQ(g_SaveData.m_nStartLives, kUnlimitedLives);
}

TEST_F(WorldMapSceneTest, AStageThatCannotBeLoadedIsReportedAndTheGameGoesOn) {
  DeleteFileA("data\\stg4\\w1.stg4_981");
  OpenMap();
  Press(kInputRight);
  Frame(kInputRight);
  Frame();
  EXPECT_EQ(g_bConfirmStageLoaded, 0);
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("ステージファイル data\\stg4\\w1.stg4 が読み込めません！"), std::string::npos);
  Press(kInputUp);
  Frame(0, kButtonDecide);  // accepting only returns to walking, off the world
  EXPECT_EQ(Map().m_nState, 1);
  ExpectAt(5, 5);
  EXPECT_FALSE(g_bErrorStop);

  // The same when the world must go on at once after a play.
  gametest::Boxes().clear();
  g_SaveData.m_nMapX = 6;
  g_SaveData.m_nPrevMapX = 5;
  g_SaveData.m_nPrevMapY = 5;
  g_SceneManager.m_nLastScene = kScenePlay;
  OpenMap();
  EXPECT_EQ(Map().m_nState, 1);
  EXPECT_EQ(gametest::Boxes().size(), 1u);
  ExpectAt(5, 5);
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(WorldMapSceneTest, RefusedStagesAreToldAndTheGameGoesOn) {
  for (const frontend::RefusedStage& kind : frontend::RefusedStages()) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(kind.write("data\\stg4\\w1.stg4_981"));
    const std::string told = frontend::RefusalText(kind, "data\\stg4\\w1.stg4_981");
    // From the confirmation: told, and accepting only returns to walking.
    gametest::Boxes().clear();
    g_SaveData.m_nMapX = 4;
    g_SceneManager.m_nLastScene = kSceneTitle;
    OpenMap();
    Press(kInputRight);
    Frame(kInputRight);
    Frame();
    ASSERT_FALSE(gametest::Boxes().empty());
    EXPECT_NE(gametest::Boxes()[0].find(told), std::string::npos) << gametest::Boxes()[0];
    Press(kInputUp);
    Frame(0, kButtonDecide);
    EXPECT_EQ(Map().m_nState, 1);
    EXPECT_FALSE(g_bErrorStop);
    // A world that must go on at once after a play: told, and the hero
    // steps back off it.
    gametest::Boxes().clear();
    g_SaveData.m_nMapX = 6;
    g_SaveData.m_nPrevMapX = 5;
    g_SaveData.m_nPrevMapY = 5;
    g_SceneManager.m_nLastScene = kScenePlay;
    OpenMap();
    EXPECT_EQ(Map().m_nState, 1);
    ASSERT_FALSE(gametest::Boxes().empty());
    EXPECT_NE(gametest::Boxes()[0].find(told), std::string::npos) << gametest::Boxes()[0];
    ExpectAt(5, 5);
    EXPECT_FALSE(g_bErrorStop);
  }
}

TEST_F(WorldMapSceneTest, ReturnsFromAPlay) {
  // An uncleared world that must be played goes on right after the fade.
  g_SaveData.m_nMapX = 6;
  g_SceneManager.m_nLastScene = kScenePlay;
  g_SaveData.m_bAutoSave = 1;
  g_SaveData.m_nAutoSaveSlot = 4;
  OpenMap();
  EXPECT_EQ(Map().m_nState, 3);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);
  EXPECT_EQ(g_SaveData.m_nPrevMapX, 6);
  // The automatic save went into slot 5's file.
  EXPECT_NE(GetFileAttributesA("user_data\\story\\Story05.dat"), INVALID_FILE_ATTRIBUTES);

  // From the world-map menu the confirmation opens instead.
  g_SceneManager.m_nLastScene = kSceneSaveSlots;
  OpenMap();
  EXPECT_EQ(Map().m_nState, 1);
  Frame();
  EXPECT_EQ(Map().m_nState, 2);

  // A failed world: the hero steps back to the cell it came from.
  g_SceneManager.m_nLastScene = kScenePlay;
  g_SaveData.m_nMapX = 6;
  g_SaveData.m_nPrevMapX = 5;
  g_SaveData.m_nPrevMapY = 5;
  g_SaveData.m_bStepBack = 1;
  OpenMap();
  EXPECT_EQ(Map().m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bStepBack, 0);
  ExpectAt(5, 5);

  // A cleared world is not left.
  g_SaveData.m_vEventCleared[1] = 1;
  g_SaveData.m_nMapX = 6;
  g_SaveData.m_bStepBack = 1;
  OpenMap();
  ExpectAt(6, 5);
  // Decide on a cleared world that cannot be played again does nothing.
  Press(0, kButtonDecide);
  EXPECT_EQ(Map().m_nState, 1);
}

TEST_F(WorldMapSceneTest, MenuKeyRankingKeysAndTheFrame) {
  g_SceneManager.m_bRankingOn = 1;
  g_System.m_vRanking[0].m_bRankingOn = 1;
  g_System.m_vRanking[0].m_vColumns.assign(5, 1);
  g_SaveData.m_nMapX = 4;
  g_SaveData.m_nMapY = 7;  // on the passable world "みち"
  OpenMap();
  EXPECT_EQ(Map().m_nState, 1);
  ASSERT_NE(Map().m_pPage, nullptr);
  Frame();
  GfxFrame frame = Shown("worldmap.png");
  // The lives box (32 wide, ending at x 621) covers the map there; the
  // hero stands at (288, 224) over the map.
  EXPECT_NE(Rgb(frame, 600, 30), Rgb(frame, 600, 60));
  EXPECT_EQ(Rgb(frame, 560, 30), Rgb(frame, 560, 60));
  EXPECT_NE(Rgb(frame, 304, 240), Rgb(frame, 304 + 64, 240));
  EXPECT_EQ(frontend::Fnv(frame.pixels), 0xb13002b318cbd304ull) << std::hex << frontend::Fnv(frame.pixels);

  Press(0, kButton3);
  EXPECT_EQ(g_SaveData.m_nRankingState, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundPage});
  Press(0, kButton4);
  EXPECT_EQ(g_SaveData.m_nRankingGenre, 1);
  Frame();
  Shown("worldmap_ranking.png");
  g_System.m_vRanking[0].m_bRankingOn = 0;
  Press(0, kButton3);  // the ranking switched off: hidden
  EXPECT_EQ(g_SaveData.m_nRankingState, 0);

  Sounds().clear();
  Frame(0, kButtonCancel);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundMenu});
  EXPECT_EQ(Map().m_nState, 3);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneSaveSlots);
  EXPECT_EQ(g_SaveData.m_nMapY, 7);
}

}  // namespace
