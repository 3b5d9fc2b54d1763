// The world-map menu driven by scripted keys: the menu, saving into a slot
// with its confirmation, the automatic-save switch with and without a slot,
// back to the world map and to the title.
#include "game/saveslot_scene.h"

#include "platform/fs/files.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

bool SlotFileExists(int slot) {
  cString path;
  MakeStoryFileName(path, slot);
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class SaveSlotSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_System.m_bStoryTotalScore = 1;
    g_SaveData.m_nBestSum = 12345;
  }
  cSaveSlotScene& Menu() { return static_cast<cSaveSlotScene&>(*scene); }
  void OpenMenu() {
    Open(NewSaveSlotScene(), kSceneSaveSlots);
    ASSERT_TRUE(RunUntilState(Menu(), 1));
    Frame();
  }
  // Moves to the menu row of `kind` and decides.
  void Choose(int kind) {
    for (int i = 0; i < 5 && Menu().m_anEntryKind[Cursor().nRow] != kind; ++i) Press(kInputDown);
    ASSERT_EQ(Menu().m_anEntryKind[Cursor().nRow], kind);
    Frame(0, kButtonDecide);
    Frame();
  }
};

TEST_F(SaveSlotSceneTest, MenuWrapsAndCancelReturnsToTheWorldMap) {
  OpenMenu();
  EXPECT_EQ(Menu().m_nEntryCount, 4);
  EXPECT_EQ(Cursor().nX, 264);
  EXPECT_EQ(Cursor().nY, 192);
  Shown("saveslot_menu.png");
  Press(kInputUp);
  EXPECT_EQ(Cursor().nRow, 3);
  EXPECT_EQ(Cursor().nY, 192 + 48);
  Frame(0, kButtonCancel);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundCancel});
  ASSERT_TRUE(RunUntilLeft(kSceneSaveSlots));
  EXPECT_EQ(g_SceneManager.m_nScene, kSceneWorldMap);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneSaveSlots);
  EXPECT_EQ(Menu().m_nState, -1);

  // The back entry does the same.
  OpenMenu();
  Choose(kMapMenuBack);
  ASSERT_TRUE(RunUntilLeft(kSceneSaveSlots));
  EXPECT_EQ(g_SceneManager.m_nScene, kSceneWorldMap);
}

TEST_F(SaveSlotSceneTest, SaveAsksFirstAndOpensOnTheSlotUsedLast) {
  g_SaveData.m_nAutoSaveSlot = 3;
  OpenMenu();
  Choose(kMapMenuSave);
  EXPECT_EQ(Menu().m_nState, 2);
  EXPECT_EQ(Cursor().nRow, 3);
  EXPECT_EQ(Cursor().nY, 160);  // the list starts at that slot
  EXPECT_EQ(Menu().m_nSlotRows, 10);
  Press(kInputDown);
  EXPECT_EQ(Cursor().nRow, 4);
  Press(0, kButtonDecide);
  EXPECT_EQ(Cursor().nRow, 1);  // the confirmation opens on "やっぱりやめる"
  EXPECT_EQ(g_SaveConfirmPos.x, g_System.MessageRowsCenterX(320, 12, 2, 1));
  Shown("saveslot_confirm.png");
  Sounds().clear();
  Press(0, kButtonDecide);  // declined: nothing saved
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  EXPECT_FALSE(SlotFileExists(4));
  EXPECT_EQ(Cursor().nRow, 4);
  Press(0, kButtonDecide);
  Press(kInputUp);
  Sounds().clear();
  Press(0, kButtonDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundSave});
  EXPECT_TRUE(SlotFileExists(4));
  EXPECT_EQ(g_SaveData.m_nAutoSaveSlot, 4);
  Press(0, kButtonCancel);  // back to the menu
  EXPECT_EQ(Menu().m_nState, 1);
  EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 1);

  // Without a slot the list opens on the first one.
  g_SaveData.m_nAutoSaveSlot = -1;
  Frame();
  Frame(0, kButtonDecide);
  Frame();
  EXPECT_EQ(Menu().m_nState, 2);
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(Menu().m_nSlotTop, 0);
}

TEST_F(SaveSlotSceneTest, AutoSaveWithoutASlotShowsTheNotice) {
  g_SaveData.m_nAutoSaveSlot = -1;
  g_SaveData.m_bAutoSave = 0;
  OpenMenu();
  Choose(kMapMenuAutoSave);
  EXPECT_EQ(Menu().m_nState, 3);
  EXPECT_EQ(Menu().m_nSubState, 2);
  Shown("saveslot_noslot.png");
  Press(kInputUp, kButtonDecide);
  EXPECT_EQ(Menu().m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
}

TEST_F(SaveSlotSceneTest, AutoSaveOnSavesAtOnceIntoTheSlot) {
  g_SaveData.m_nAutoSaveSlot = 2;
  g_SaveData.m_bAutoSave = 0;
  OpenMenu();
  Choose(kMapMenuAutoSave);
  EXPECT_EQ(Menu().m_nSubState, 1);
  EXPECT_EQ(Cursor().nRow, 1);  // off now
  Press(kInputUp);
  Press(0, kButtonDecide);
  EXPECT_EQ(Menu().m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
  ASSERT_TRUE(SlotFileExists(2));
  // The slot remembers that it saves itself.
  cSaveData loaded;
  loaded.LoadStory(2);
  EXPECT_EQ(loaded.m_bAutoSave, 1);
  EXPECT_EQ(loaded.m_nAutoSaveSlot, 2);

  // Switching it off writes nothing.
  DeleteFileA("user_data\\story\\Story03.dat");
  Choose(kMapMenuAutoSave);
  EXPECT_EQ(Cursor().nRow, 0);
  Press(kInputDown);
  Press(0, kButtonDecide);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
  EXPECT_FALSE(SlotFileExists(2));
}

TEST_F(SaveSlotSceneTest, ToTitleAsksFirst) {
  OpenMenu();
  Choose(kMapMenuToTitle);
  EXPECT_EQ(Menu().m_nState, 5);
  EXPECT_EQ(Cursor().nRow, 1);
  Press(0, kButtonDecide);  // "やっぱりやめる"
  EXPECT_EQ(Menu().m_nState, 1);
  Choose(kMapMenuToTitle);
  Press(kInputUp);
  Frame(0, kButtonDecide);
  EXPECT_EQ(Menu().m_nState, 6);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
  ASSERT_TRUE(RunUntilLeft(kSceneSaveSlots));
  EXPECT_EQ(g_SceneManager.m_nScene, kSceneTitle);
}

}  // namespace
