// The free-stage list driven by scripted keys: the empty folder, paging and
// the scroll thumb of a long list, the file played last, starting a stage,
// and files that vanished or cannot be loaded.
#include "game/free_scene.h"

#include <algorithm>
#include <string>

#include "game/user_records.h"
#include "platform/fs/files.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

class FreeSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_FreePlay = cFreePlay();
    g_nGameMode = 2;
    g_System.m_vLives = {3, 3, 3, 0};
    g_System.m_vUnlimitedLives = {0, 0, 0, 0};
  }
  cFreeScene& List() { return static_cast<cFreeScene&>(*scene); }
  void OpenList() {
    Open(NewFreeScene(), kSceneFree);
    ASSERT_TRUE(RunUntilState(List(), 1));
    Frame();
  }
  // Names that are listed but are no stages.
  void AddFiles(int n) {
    for (int i = 0; i < n; ++i) {
      char name[64];
      std::snprintf(name, sizeof(name), "/data/stg4/s%02d.stg4_981", i);
      testsupport::WriteHostFile(dir.path() + name, {1, 2, 3});
    }
  }
  int IndexOf(const char* name) {
    for (int i = 0; i < g_vecFreeStage.GetSize(); ++i)
      if (g_vecFreeStage.At(i).m_strName == cString(name)) return i;
    return -1;
  }
};

TEST(ListScrollBar, ThumbOfLongAndEmptyLists) {
  EXPECT_EQ(ScrollThumbHeight(20, 45), 142);
  EXPECT_EQ(ScrollThumbHeight(20, 25), 256);
  EXPECT_EQ(ScrollThumbHeight(0, 0), 0);  // an empty list divides nothing
  EXPECT_EQ(ScrollThumbOffset(0, 0, 0), 0);
  EXPECT_EQ(ScrollThumbOffset(25, 20, 45), 25 * 320 / 45);
}

TEST_F(FreeSceneTest, EmptyFolderShowsTheDashes) {
  OpenList();
  EXPECT_EQ(List().m_nCount, 0);
  EXPECT_EQ(List().m_nRows, 0);
  GfxFrame frame = Shown("free_empty.png");
  // Dashes at (32, 160) in the system font, nothing below them.
  int ink = 0;
  for (int x = 32; x < 32 + 16 * 16; ++x)
    for (int y = 160; y < 176; ++y) ink += Rgb(frame, x, y) != Rgb(frame, 20, 300);
  EXPECT_GT(ink, 50);
  Press(kInputDown);
  Sounds().clear();
  Frame(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  EXPECT_EQ(List().m_nState, 1);
}

TEST_F(FreeSceneTest, LongListPagesAndWraps) {
  AddFiles(45);
  OpenList();
  EXPECT_EQ(List().m_nCount, 45);
  EXPECT_EQ(List().m_nRows, 20);
  GfxFrame frame = Shown("free_list.png");
  // Every shown row holds its name; the thumb is 142 pixels of a 320-pixel track.
  for (int row : {0, 19}) {
    int ink = 0;
    for (int x = 32; x < 120; ++x)
      for (int y = 160 + 16 * row; y < 176 + 16 * row; ++y) ink += Rgb(frame, x, y) != Rgb(frame, 300, 170);
    EXPECT_GT(ink, 40) << "row " << row;
  }
  EXPECT_NE(Rgb(frame, 628, 160 + 141), Rgb(frame, 628, 160 + 142 + 4));
  Press(kInputUp);  // from the first file to the last
  EXPECT_EQ(Cursor().nRow, 44);
  EXPECT_EQ(List().m_nTop, 25);
  EXPECT_EQ(Cursor().nY, 160 + 19 * 16);
  Press(kInputDown);  // and back to the first
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(List().m_nTop, 0);
  Press(kInputRight);
  EXPECT_EQ(List().m_nTop, 19);
  EXPECT_EQ(Cursor().nRow, 19);
  EXPECT_EQ(Cursor().nX, 16);
}

TEST_F(FreeSceneTest, OpensOnTheFilePlayedLastWhileItStandsThere) {
  AddFiles(30);
  BuildFreeStageList();
  const int index = IndexOf("s27.stg4_981");
  ASSERT_GE(index, 0);
  g_FreePlay.m_nFreeIndex = index;
  g_FreePlay.m_strFreeStage = "s27.stg4_981";
  OpenList();
  EXPECT_EQ(Cursor().nRow, index);
  EXPECT_EQ(List().m_nTop, std::min(index, 30 - 20));
  // Another name at that index: the first row, and the record forgets it.
  g_FreePlay.m_strFreeStage = "other.stg4_981";
  OpenList();
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(List().m_nTop, 0);
  EXPECT_EQ(g_FreePlay.m_nFreeIndex, 0);
  EXPECT_EQ(g_FreePlay.m_strFreeStage, cString(""));
}

TEST_F(FreeSceneTest, StartsAStageWithTheFreeModesLives) {
  ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\my 100%.stg4_981"));
  OpenList();
  ASSERT_EQ(List().m_nCount, 1);
  Shown("free_percent.png");
  Sounds().clear();
  Frame(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  EXPECT_EQ(List().m_nState, 2);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);
  EXPECT_EQ(g_SaveData.m_nStartLives, 3);
  EXPECT_EQ(g_SaveData.m_nLives, 2);
  EXPECT_EQ(g_SaveData.m_nChallengeNo, 1);
  EXPECT_EQ(g_FreePlay.m_nFreeIndex, 0);
  EXPECT_EQ(g_FreePlay.m_strFreeStage, cString("my 100%.stg4_981"));
  ASSERT_TRUE(RunUntilLeft(kSceneFree));
  EXPECT_EQ(g_SceneManager.m_nScene, kScenePlay);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneFree);
}

TEST_F(FreeSceneTest, VanishedAndUnreadableFilesAreRefused) {
  ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\a.stg4_981"));
  OpenList();
  DeleteFileA("data\\stg4\\a.stg4_981");
  Sounds().clear();
  Press(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  EXPECT_TRUE(gametest::Boxes().empty());

  // A file whose records are damaged: reported, and the list goes on.
  ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\b.stg4_981"));
  std::vector<uint8_t> bytes = testsupport::ReadHostFile(dir.path() + "/data/stg4/b.stg4_981");
  ASSERT_GT(bytes.size(), 64u);
  std::fill(bytes.begin() + 4, bytes.end() - 4, 0xFF);
  testsupport::WriteHostFile(dir.path() + "/data/stg4/b.stg4_981", bytes);
  OpenList();
  ASSERT_EQ(List().m_nCount, 1);
  Frame(0, kButtonDecide);
  EXPECT_EQ(List().m_nState, 1);
  EXPECT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_FALSE(g_bErrorStop);
  Frame();
  Frame(0, kButtonCancel);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
}

// A stage the game refuses to play is told, and the list stays for another
// choice: the game does not end.
TEST_F(FreeSceneTest, RefusedStagesKeepTheList) {
  for (const frontend::RefusedStage& kind : frontend::RefusedStages()) {
    SCOPED_TRACE(kind.name);
    gametest::Boxes().clear();
    ASSERT_TRUE(kind.write("data\\stg4\\a.stg4_981"));
    OpenList();
    ASSERT_EQ(List().m_nCount, 1);
    Frame(0, kButtonDecide);
    ASSERT_EQ(gametest::Boxes().size(), 1u);
    EXPECT_NE(gametest::Boxes()[0].find(frontend::RefusalText(kind, "data\\stg4\\a.stg4_981")), std::string::npos)
        << gametest::Boxes()[0];
    EXPECT_FALSE(g_bErrorStop);
    EXPECT_EQ(List().m_nState, 1);
    Frame();
    Press(kInputDown);  // the list still answers
    Frame(0, kButtonCancel);
    EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
  }
}

}  // namespace
