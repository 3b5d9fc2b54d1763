// The options scene driven by scripted keys: every option kind with its
// wrap-around, the live volume, cancelling an edit, the ranking name request,
// the value texts and positions, and leaving with the options written.
#include "game/option_scene.h"

#include <filesystem>

#include "game/game_main.h"
#include "game/user_records.h"
#include "media/bgm.h"
#include "media/sound.h"
#include "platform/fs/files.h"
#include "tests/game/front_end_fixture.h"
#include "tests/support/audio_fixtures.h"

namespace {

using frontend::Sounds;

std::vector<UINT>& Requests() {
  static std::vector<UINT> requests;
  return requests;
}
void ServeNameEntry(UINT message, WPARAM) {
  Requests().push_back(message);
  g_UserOption.m_strRankingName = "ABC";
  g_bUiRequestDone = true;
}

class OptionSceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_UserOption = cUserOption();
    Requests().clear();
  }
  void TearDown() override {
    // Leaving with music on starts the music layer; it ends with the test.
    g_Bgm.Release();
    DSRelease();
    g_vecSound.clear();
    FrontEndTest::TearDown();
  }
  cOptionScene& Options() { return static_cast<cOptionScene&>(*scene); }
  void OpenOptions() {
    Open(NewOptionScene(), kSceneOptions);
    ASSERT_TRUE(RunUntilState(Options(), 1));
    Frame();
  }
  void GoToRow(int row) {
    while (Cursor().nRow != row) Press(kInputDown);
  }
};

struct KindCase {
  int kind;
  int* value;
  int max;
};

TEST_F(OptionSceneTest, EveryKindWrapsAroundItsRange) {
  OpenOptions();
  ASSERT_EQ(Options().m_nEntryCount, 10);
  cUserOption& o = g_UserOption;
  const KindCase cases[] = {{kOptionColor, &o.m_nColor, 23},          {kOptionGamepad, &o.m_nGamepad, 1},
                            {kOptionMusic, &o.m_nMusic, 1},           {kOptionSound, &o.m_nSoundVolume, 10},
                            {kOptionRankingEntry, &o.m_nRankingEntry, 3},
                            {kOptionReplaySave, &o.m_nReplayAutoSave, 2},
                            {kOptionReplayOrder, &o.m_nReplayOrder, 2},
                            {kOptionReplayWait, &o.m_nReplayMessageWait, 21}};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    GoToRow(c.kind);
    EXPECT_EQ(Cursor().nY, 80 + 16 * c.kind);
    *c.value = 0;
    Press(0, kButtonDecide);
    EXPECT_EQ(Options().m_nSubState, 2);
    EXPECT_EQ(Options().m_nMax, c.max);
    Press(kInputDown);  // 0 wraps to the maximum
    EXPECT_EQ(*c.value, c.max);
    Press(kInputUp);  // and the maximum to 0
    EXPECT_EQ(*c.value, 0);
    Press(kInputUp);
    EXPECT_EQ(*c.value, 1);
    Press(0, kButtonDecide);  // kept
    EXPECT_EQ(Options().m_nSubState, 1);
    EXPECT_EQ(*c.value, 1);
    EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 1);
  }
  o.m_nReplayMessageWait = 21;
  EXPECT_EQ(OptionValueText(kOptionReplayWait), cString("OFF"));
  o.m_nReplayMessageWait = 3;
  EXPECT_EQ(OptionValueText(kOptionReplayWait), cString("1.5"));
  o.m_nGamepad = 1;
  EXPECT_EQ(OptionValueText(kOptionGamepad), cString("ON"));
  o.m_nRankingEntry = 2;
  EXPECT_EQ(OptionValueText(kOptionRankingEntry), g_System.m_vRankingKinds[2]);
  EXPECT_EQ(OptionValueX(kOptionSound), 224);
  EXPECT_EQ(OptionValueX(kOptionReplayWait), (16 + 6) * 16);
  // The help text is centred by its text window: 16 pixels a character of
  // the widest line and the window's 2 pixels of edge.
  struct Help {
    const char* text;
    int x;
  };
  for (const Help& h : {Help{"ABC", 320 - (3 * 16 + 2) / 2}, Help{"AB\nABCDE", 320 - (5 * 16 + 2) / 2},
                        Help{"", 320 - 2 / 2}})
    EXPECT_EQ(OptionHelpX(h.text), h.x) << h.text;
}

TEST_F(OptionSceneTest, VolumeChangesAtOnceAndCancelRestoresIt) {
  testsupport::ManualAudio audio(22050);
  namespace fs = std::filesystem;
  fs::copy(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content/wave/Cancel.wav", dir.path() + "/c.wav");
  ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
  SOUNDDESC desc;
  std::snprintf(desc.szPath, sizeof(desc.szPath), "c.wav");
  desc.nBufferCount = 2;
  cVector<SOUNDDESC> descs;
  descs.push_back(desc);
  g_vecSound.resize(1);
  ASSERT_EQ(DSLoadSoundTable(g_vecSound, descs, 0), 1);
  g_UserOption.m_nSoundVolume = 10;
  OpenOptions();
  GoToRow(kOptionSound);
  Press(0, kButtonDecide);
  Press(kInputDown);
  EXPECT_EQ(g_UserOption.m_nSoundVolume, 9);
  EXPECT_EQ(DSGetVolume(g_vecSound[0], 0), -30);
  EXPECT_EQ(DSGetVolume(g_vecSound[0], 1), -30);
  Press(kInputDown);
  Press(kInputDown);
  EXPECT_EQ(DSGetVolume(g_vecSound[0], 1), -150);
  Shown("options_edit.png");
  Press(0, kButtonCancel);  // the value and its volume as before the edit
  EXPECT_EQ(g_UserOption.m_nSoundVolume, 10);
  EXPECT_EQ(DSGetVolume(g_vecSound[0], 0), 0);
  EXPECT_EQ(Options().m_nSubState, 1);
}

TEST_F(OptionSceneTest, RankingNameGoesThroughTheNameEntryRequest) {
  SetUiRequestHandler(&ServeNameEntry);
  OpenOptions();
  GoToRow(kOptionRankingName);
  Press(0, kButtonDecide);
  EXPECT_EQ(Requests(), std::vector<UINT>{kMsgRankingName});
  EXPECT_EQ(g_UserOption.m_strRankingName, cString("ABC"));
  EXPECT_EQ(Options().m_nSubState, 1);
  EXPECT_EQ(OptionValueText(kOptionRankingName), cString("ABC"));
  Shown("options.png");
}

TEST_F(OptionSceneTest, LeavingWritesTheOptions) {
  g_UserOption.m_nMusic = 1;
  g_SceneManager.m_nLastBgm = 5;
  OpenOptions();
  GoToRow(kOptionReplayOrder);
  Press(0, kButtonDecide);
  Press(kInputUp);
  Press(0, kButtonDecide);
  GoToRow(kOptionBack);
  Frame(0, kButtonDecide);
  EXPECT_EQ(Options().m_nState, 2);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
  ASSERT_TRUE(RunUntilLeft(kSceneOptions));
  EXPECT_EQ(g_SceneManager.m_nScene, kSceneTitle);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneOptions);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 0);  // music on with none playing: asked again
  cUserOption read;
  ASSERT_TRUE(read.Load("user_data\\Option.dat"));
  EXPECT_EQ(read.m_nReplayOrder, 1);
  EXPECT_EQ(read.m_nMusic, 1);

  // Button 2 leaves as well.
  OpenOptions();
  Frame(0, kButtonCancel);
  EXPECT_EQ(Options().m_nState, 2);
}

TEST_F(OptionSceneTest, MusicSwitchTakesEffectWhenLeaving) {
  // Off while music plays: the music layer is let go.
  StartGameMusic();
  ASSERT_EQ(g_Bgm.m_bInit, 1);
  g_UserOption.m_nMusic = 0;
  g_SceneManager.m_nLastBgm = 4;
  ApplyMusicOption();
  EXPECT_EQ(g_Bgm.m_bInit, 0);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 0);
  // On again with nothing playing: the music layer starts as at start-up,
  // and the next scene's music request is sent in any case.
  g_UserOption.m_nMusic = 1;
  g_SceneManager.m_nLastBgm = 4;
  ApplyMusicOption();
  EXPECT_EQ(g_Bgm.m_bInit, 1);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 0);
  // On while playing: nothing changes.
  g_SceneManager.m_nLastBgm = 4;
  ApplyMusicOption();
  EXPECT_EQ(g_Bgm.m_bInit, 1);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 4);
}

}  // namespace
