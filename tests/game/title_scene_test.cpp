// The title scene driven by scripted keys: the menu in text and image
// modes, the entries and where they lead, the story slot choice, and the
// frame it shows.
#include "game/title_scene.h"

#include "data/worldmap.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

class TitleSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_TitleMenuPos = {192, 240, 0, 0};
    g_System.m_vLives = {5, 4, 3, 0};
    g_System.m_vUnlimitedLives = {0, 0, 0, 0};
    g_System.m_bTitlePicture = 0;
    g_System.m_bNewGameAutoSave = 0;
    g_System.m_bOldFileDialog = 0;
  }
  cTitleScene& Title() { return static_cast<cTitleScene&>(*scene); }
  // Opens the title and runs its fade-in.
  void OpenTitle() {
    Open(NewTitleScene(), kSceneTitle);
    ASSERT_TRUE(RunUntilState(Title(), 1));
    Frame();  // the first menu frame places the cursor
  }
  // Moves the cursor onto the row of `kind` and decides.
  void Choose(int kind) {
    for (int i = 0; i < 8 && Title().m_anEntryKind[Cursor().nRow] != kind; ++i) Press(kInputDown);
    ASSERT_EQ(Title().m_anEntryKind[Cursor().nRow], kind);
    Frame(0, kButtonDecide);
  }
};

TEST_F(TitleSceneTest, TextMenuWrapsAndShowsTheGoldenFrame) {
  OpenTitle();
  EXPECT_EQ(Title().m_nEntryCount, 7);
  // The box: 32 per character of the longest text ("しゅうりょう", 6) + 34 wide,
  // 32 per row + 2 high.
  ASSERT_EQ(g_vecSceneSD.GetSize(), 1);
  EXPECT_EQ(g_vecSceneSD.At(0).nWidth, 32 * 6 + 34);
  EXPECT_EQ(g_vecSceneSD.At(0).nHeight, 32 * 7 + 2);
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(Cursor().nY, 240);
  const GfxFrame frame = Shown("title_text.png");
  // The menu box's frame colour 240 at its left edge, the title picture elsewhere.
  EXPECT_EQ(Rgb(frame, 192, 300), PaletteRgb(240));
  EXPECT_EQ(frontend::Fnv(frame.pixels), 0xa07937cf9d1793ffull) << std::hex << frontend::Fnv(frame.pixels);

  Press(kInputUp);  // wraps to the last row
  EXPECT_EQ(Cursor().nRow, 6);
  EXPECT_EQ(Cursor().nY, 240 + 6 * 32);
  Press(kInputDown);  // and back to the first
  EXPECT_EQ(Cursor().nRow, 0);
  Press(kInputLeft);  // left and right do nothing
  Press(kInputRight);
  EXPECT_EQ(Cursor().nRow, 0);
  // Every move played the cursor sound through the sound table, not as a
  // system sound request.
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(TitleSceneTest, ImageMenuIsCentredOnTheGameModePicture) {
  g_System.m_bTitlePicture = 1;
  g_TitleMenuPos.x = 5;
  OpenTitle();
  const int w = g_SD[49].nWidth;
  ASSERT_GT(w, 0);
  EXPECT_EQ(g_TitleMenuPos.x, 288 - w / 2);
  EXPECT_EQ(g_vecSceneSD.At(0).nWidth, w + 32);
  EXPECT_EQ(g_vecSceneSD.At(0).nHeight, 32 * 7 + 2);
  Press(kInputDown);
  EXPECT_EQ(Cursor().nRow, 1);
  EXPECT_EQ(Cursor().nX, 288 - w / 2);
  const GfxFrame frame = Shown("title_image.png");
  EXPECT_EQ(frontend::Fnv(frame.pixels), 0x85eb237c209754a3ull) << std::hex << frontend::Fnv(frame.pixels);
}

TEST_F(TitleSceneTest, HiddenEntriesAndTheStartingRow) {
  for (cCmd& entry : g_System.m_vTitleMenu) entry.m_bEnabled = 0;
  OpenTitle();
  EXPECT_EQ(Title().m_nEntryCount, 1);
  EXPECT_EQ(Title().m_anEntryKind[0], 0);

  // Only some shown: the cursor starts on the kind chosen last.
  for (cCmd& entry : g_System.m_vTitleMenu) entry.m_bEnabled = 1;
  g_System.m_vTitleMenu[1].m_bEnabled = 0;
  g_nPlayMode = kTitleReplay;
  OpenTitle();
  EXPECT_EQ(Title().m_nEntryCount, 6);
  EXPECT_EQ(Title().m_anEntryKind[Cursor().nRow], kTitleReplay);
  EXPECT_EQ(Cursor().nRow, 3);

  // A kind that is not shown: the first row.
  g_nPlayMode = kTitleContinue;
  OpenTitle();
  EXPECT_EQ(Cursor().nRow, 0);

  // Back from the start stage: row 0 and both start flags cleared.
  g_nPlayMode = kTitleOptions;
  g_bStartStageReturn = true;
  g_bDirectStage = true;
  OpenTitle();
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_FALSE(g_bStartStageReturn);
  EXPECT_FALSE(g_bDirectStage);
}

struct EntryCase {
  int kind;
  int fileDialog;
  int nextScene;  // -1: the menu stays
  int gameMode;
};

class TitleEntryTest : public TitleSceneTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TitleEntryTest, LeadsToItsScene) {
  const EntryCase c = GetParam();
  g_System.m_bOldFileDialog = static_cast<std::uint32_t>(c.fileDialog);
  g_System.m_vRanking[static_cast<size_t>(c.gameMode < 0 ? 0 : c.gameMode)].m_bRankingOn = 1;
  g_nGameMode = -1;
  OpenTitle();
  Choose(c.kind);
  EXPECT_EQ(g_nPlayMode, c.kind);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  if (c.gameMode >= 0) {
    EXPECT_EQ(g_nGameMode, c.gameMode);
    EXPECT_EQ(g_SceneManager.m_bRankingOn, 1);
  }
  if (c.nextScene < 0) {
    EXPECT_EQ(Title().m_nState, 1);
    Frame();
    EXPECT_EQ(Title().m_nState, 1);
    return;
  }
  EXPECT_EQ(g_SceneManager.m_nNextScene, c.nextScene);
  EXPECT_EQ(Title().m_nState, 4);
  ASSERT_TRUE(RunUntilLeft(kSceneTitle));
  EXPECT_EQ(g_SceneManager.m_nScene, c.nextScene);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneTitle);
  EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 1);
}

INSTANTIATE_TEST_SUITE_P(Entries, TitleEntryTest,
                         ::testing::Values(EntryCase{kTitleChallenge, 0, kSceneChallenge, 1},
                                           EntryCase{kTitleFree, 0, kSceneFree, 2},
                                           // The chooser is cancelled (nobody serves it here).
                                           EntryCase{kTitleFree, 1, -1, 2},
                                           EntryCase{kTitleReplay, 0, kSceneReplayList, 3},
                                           EntryCase{kTitleReplay, 1, -1, 3},
                                           EntryCase{kTitleOptions, 0, kSceneOptions, -1},
                                           EntryCase{kTitleQuit, 0, -1, -1}));

TEST_F(TitleSceneTest, ChallengeWithoutRecordStartsFresh) {
  g_SaveData.m_nChallengeOpen = 7;
  OpenTitle();
  Choose(kTitleChallenge);
  EXPECT_EQ(g_SaveData.m_nChallengeOpen, 1);
  EXPECT_EQ(g_SaveData.m_vChallenge.GetSize(), 3);
}

TEST_F(TitleSceneTest, NewGameWithoutSlotChoiceGoesToTheWorldMap) {
  g_SaveData.m_nScore = 99;
  OpenTitle();
  Choose(kTitleNewStory);
  EXPECT_EQ(Title().m_nState, 2);
  Frame();  // sub-state 0 starts the game at once
  EXPECT_EQ(Title().m_nState, 4);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneWorldMap);
  EXPECT_EQ(g_SaveData.m_nMapX, 4);
  EXPECT_EQ(g_SaveData.m_nMapY, 5);
  EXPECT_EQ(g_SaveData.m_nScore, 0);
  EXPECT_EQ(g_SaveData.m_nStartLives, 5);
  EXPECT_EQ(g_SaveData.m_nLives, 4);
  EXPECT_EQ(g_SaveData.m_nAutoSaveSlot, -1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);

  g_System.m_vUnlimitedLives[0] = 1;
  StartNewGame();
  EXPECT_EQ(g_SaveData.m_nStartLives, kUnlimitedLives);
  EXPECT_EQ(g_SaveData.m_nLives, kUnlimitedLives);
}

TEST_F(TitleSceneTest, NewGameChoosesAFreeSlot) {
  g_System.m_bNewGameAutoSave = 1;
  ASSERT_TRUE(g_SaveData.SaveStory(0));  // slot 1 is used
  OpenTitle();
  Choose(kTitleNewStory);
  Frame();
  EXPECT_EQ(Title().m_nState, 2);
  EXPECT_EQ(Title().m_nSlotRows, 10);
  EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 2);
  EXPECT_EQ(Cursor().nY, 160);
  Sounds().clear();
  Press(0, kButtonDecide);  // the used slot: the error sound only
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  EXPECT_EQ(Title().m_nState, 2);
  Press(kInputDown);
  Press(kInputDown);
  EXPECT_EQ(Cursor().nRow, 2);
  EXPECT_EQ(Cursor().nY, 160 + 32);
  Shown("title_slots.png");
  Frame(0, kButtonDecide);
  EXPECT_EQ(Title().m_nState, 4);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneWorldMap);
  EXPECT_EQ(g_SaveData.m_nAutoSaveSlot, 2);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
}

TEST_F(TitleSceneTest, ContinueLoadsAUsedSlot) {
  g_SaveData.m_nMapX = 7;
  g_SaveData.m_bStoryPlay = 1;
  ASSERT_TRUE(g_SaveData.SaveStory(1));
  g_SaveData.m_bStoryPlay = 0;
  ASSERT_TRUE(g_SaveData.SaveStory(3));
  g_SaveData = cSaveData();
  OpenTitle();
  Press(kInputDown);
  Choose(kTitleContinue);
  Frame();
  Sounds().clear();
  Press(0, kButtonDecide);  // slot 1 is free
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  // Cancel returns to the menu with its cursor as it was.
  Frame(0, kButtonCancel);
  EXPECT_EQ(Title().m_nState, 1);
  EXPECT_EQ(Cursor().nRow, 1);
  Frame();
  Choose(kTitleContinue);
  Frame();
  Press(kInputDown);
  Frame(0, kButtonDecide);  // slot 2: straight into the play scene
  EXPECT_EQ(g_SaveData.m_nMapX, 7);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);

  OpenTitle();
  Choose(kTitleContinue);
  Frame();
  for (int i = 0; i < 3; ++i) Press(kInputDown);
  Frame(0, kButtonDecide);  // slot 4: the world map
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneWorldMap);
}

// A story file cut short (a save that stopped part way) is listed as
// unreadable, cannot be continued and is never taken for a new game; the
// progress in memory stays as it was.
TEST_F(TitleSceneTest, AnUnreadableSlotCannotBeContinued) {
  g_System.m_bNewGameAutoSave = 1;
  g_SaveData.m_nMapX = 7;
  g_SaveData.m_nScore = 4321;
  ASSERT_TRUE(g_SaveData.SaveStory(0));
  std::vector<uint8_t> bytes = testsupport::ReadHostFile(dir.path() + "/user_data/story/Story01.dat");
  bytes.resize(bytes.size() / 2);
  testsupport::WriteHostFile(dir.path() + "/user_data/story/Story01.dat", bytes);
  g_SaveData = cSaveData();
  g_SaveData.m_nScore = 5;
  for (int kind : {kTitleContinue, kTitleNewStory}) {
    SCOPED_TRACE(kind);
    OpenTitle();
    Choose(kind);
    Frame();
    EXPECT_EQ(g_vecSaveInfo.At(0).m_bUsed, 1);
    EXPECT_EQ(g_vecSaveInfo.At(0).m_bDamaged, 1);
    EXPECT_EQ(g_vecSaveInfo.At(0).m_Time.wYear, 0);
    Sounds().clear();
    Press(0, kButtonDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
    EXPECT_EQ(Title().m_nState, kind == kTitleContinue ? 3 : 2);
    EXPECT_EQ(g_SaveData.m_nScore, 5);
    EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/user_data/story/Story01.dat"), bytes);
    // The list goes on after the refusal: the cursor moves, and cancel
    // returns to the title menu.
    Press(kInputDown);
    EXPECT_EQ(g_MenuCursor.m_lpCurrent->nRow, 1);
    Press(0, kButtonCancel);
    EXPECT_EQ(Title().m_nState, 1);
  }
  // The row says so instead of a date of zeros.
  DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
  g_vecSaveInfo.At(0).DrawDate(&BackBuffer, 0, 0);
  const GfxFrame unreadable = Shown("title_unreadable_slot.png");
  DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
  g_SystemFont.DrawText(&BackBuffer, 0, 0, "読み込めません", 0);
  EXPECT_EQ(frontend::Fnv(Shown("title_unreadable_text.png").pixels), frontend::Fnv(unreadable.pixels));
}

}  // namespace
