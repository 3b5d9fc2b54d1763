// Replays through the play scene: a small stage played by scripted keys is
// recorded through the shell's replay hooks, then played back from the
// recording alone, and every frame (pixels and play state) matches.  The
// hooks here stand in for the game's replay record: the words of every
// frame, the seed and the choices.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "block_sheet.h"
#include "data/cmd_kinds.h"
#include "data/keycond.h"
#include "media/present.h"
#include "play/play_scene.h"
#include "play_fixture.h"
#include "platform/gfx/png.h"
#include "runtime/code.h"
#include "runtime/frame_source.h"
#include "shell_hooks.h"
#include "tests/media/dd_fixture.h"
#include "tests/support/key_conds.h"

namespace {

using playsheet::kGreen;
using playsheet::kKey;
using playsheet::kYellow;

// The shell side of the test: scripted keys polled into player 0's input
// record before every frame, the recording and its playback.
struct Shell {
  std::vector<std::pair<WORD, WORD>> script;  // keys pressed, by play frame
  std::vector<std::pair<WORD, WORD>> recorded;
  std::vector<int> choices;
  size_t frame = 0, playPos = 0, choicePos = 0;
  std::uint32_t seed = 0, clock = 4242;
  int setups = 0, reloads = 0, nextReplays = 0, autoSaves = 0;
  cFrameInput input;  // player 0's record
  // The keys of the next frame, as the game polls them before the scene runs.
  void Poll() {
    const auto k = frame < script.size() ? script[frame] : std::pair<WORD, WORD>{0, 0};
    ++frame;
    input.m_wDirection = k.first;
    input.m_wButton = k.second;
  }
};
Shell* g_lpShell = nullptr;

void InstallShell(Shell& shell) {
  g_lpShell = &shell;
  InstallHookShell();
  g_PlayEnv.m_vecPlayerInput = {&shell.input};
  g_HookShell.m_pfReplaySetup = []() -> std::uint32_t {
    Shell& s = *g_lpShell;
    ++s.setups;
    if (g_PlayEnv.m_nPlayMode == 4) {
      s.playPos = s.choicePos = 0;
      return s.seed;
    }
    s.recorded.clear();
    s.choices.clear();
    s.seed = s.clock++;
    return s.seed;
  };
  g_HookShell.m_pfReplayInput = [](WORD& d, WORD& b) -> bool {
    Shell& s = *g_lpShell;
    if (g_PlayEnv.m_nPlayMode != 4) {
      s.recorded.emplace_back(d, b);
      return false;
    }
    if (s.playPos >= s.recorded.size()) return true;
    d = s.recorded[s.playPos].first;
    b = s.recorded[s.playPos].second;
    ++s.playPos;
    return false;
  };
  g_HookShell.m_pfReplayReload = []() {
    ++g_lpShell->reloads;
    return true;
  };
  g_HookShell.m_pfNextReplay = [](int, int) { ++g_lpShell->nextReplays; };
  g_HookShell.m_pfAutoSaveReplay = []() {
    ++g_lpShell->autoSaves;
    return true;
  };
  g_HookShell.m_pfReplayChoiceMade = [](int index) {
    if (g_PlayEnv.m_nPlayMode != 4) g_lpShell->choices.push_back(index);
  };
  g_HookShell.m_pfReplayChoiceStart = [](int def) {
    Shell& s = *g_lpShell;
    if (g_PlayEnv.m_nPlayMode != 4) return def;
    return s.choicePos < s.choices.size() ? s.choices[s.choicePos++] : 0;
  };
}

std::uint64_t Fnv(std::uint64_t h, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

cEdCmd CodeCmd(const char* text) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyChara;
  c.m_nKind = static_cast<std::uint8_t>(kCmdCode);
  c.m_nTime = 0;
  c.m_vParam.assign(static_cast<size_t>(CmdKindTable[kCmdCode].m_nParamNum), 0);
  c.m_strText = text;
  return c;
}

using keyconds::Pressed;

class ReplayPlayTest : public ddtest::DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    SetCodeErrorReporter([](const char*) {});
    WriteBitmap("blocks.bmp", playsheet::BlockSheetImage());
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 0, 1, 60, 0, table, desc, kTableSize));
    DDSetTransmit(255, 0, 255);
    ASSERT_NO_FATAL_FAILURE(playsheet::LoadBlockSheet(blocks));

    EmptySmallStage();
    g_Stage.m_nWidth = 40;
    g_Stage.m_dGravity = 0.5;
    g_Stage.m_nHitLevel = 2;
    g_Stage.m_nFrameRate = 60;
    g_Stage.m_nScrollModeX = 1;  // the camera moves by itself at the speed the keys set
    g_Stage.m_nAutoSpeedX = 0;
    for (int x = 0; x < 40; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
    for (int x = 0; x < 40; x += 3) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 9 + x % 4));
    cEdChara hero = PlacedChara(3, 5, 0);
    hero.m_nGraphicNo = 2;
    // Right: the camera speed from the play's random numbers; Z: a count.
    cEdFlow right;
    right.m_vKeyCond.push_back(Pressed(kKeyRight));
    right.m_vCmd.push_back(CodeCmd("sys.scrlx = rand(1,6) C1 = C1 + rand(0,99)"));
    right.m_bKeyRepeat = 1;
    hero.m_vFlow.push_back(right);
    cEdFlow z;
    z.m_vKeyCond.push_back(Pressed(kKeyZ));
    z.m_vCmd.push_back(CodeCmd("C2 = C2 + 1 sys.scrlx = 0"));
    z.m_bKeyRepeat = 1;
    hero.m_vFlow.push_back(z);
    g_Stage.m_vCharaMap.push_back(hero);
    g_PlayStageCopy = g_Stage;
    g_PlayEnv = cPlayEnv();
    g_vecCommonVar.assign(kCommonVarCount, 0);
  }
  void TearDown() override {
    RemoveHookShell();
    SetCodeErrorReporter(nullptr);
    DDReleaseSurface(&blocks);
    g_Sheets = cSheetTable();
    EndPlayScene(scene);
    g_PlayEnv = cPlayEnv();
    g_lpShell = nullptr;
    DrawingLayerTest::TearDown();
  }

  // Plays `frames` play frames from a fresh set-up; one hash per frame of the
  // drawn back buffer and the play state.
  std::vector<std::uint64_t> PlayFrames(int frames) {
    delete scene;
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    g_vecCommonVar.assign(kCommonVarCount, 0);
    g_Stage = g_PlayStageCopy;
    EXPECT_EQ(scene->SetupStage(false, true), 1);
    scene->m_nState = 2;
    EXPECT_EQ(g_vecHero.front().m_vFlows.size(), 2u);
    std::vector<std::uint64_t> hashes;
    for (int f = 0; f < frames && scene->m_nState == 2; ++f) {
      g_lpShell->Poll();
      scene->Frame();
      std::uint64_t h = 1469598103934665603ull;
      {
        DDPixelLock lock(&BackBuffer);
        EXPECT_TRUE(lock.Locked());
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x)
            h = Fnv(h, reinterpret_cast<const std::uint32_t*>(lock.bits)[static_cast<size_t>(y) * lock.PitchPixels() + x] &
                           0xFFFFFFu);
      }
      const cHero& hero = g_vecHero.front();
      h = Fnv(h, static_cast<std::uint64_t>(scene->m_AxisX.m_dPos * 1000));
      h = Fnv(h, static_cast<std::uint64_t>(hero.m_rcHit.m_dLeft * 1000));
      h = Fnv(h, static_cast<std::uint64_t>(hero.m_rcHit.m_dTop * 1000));
      h = Fnv(h, static_cast<std::uint32_t>(g_vecCommonVar[1]));
      h = Fnv(h, static_cast<std::uint32_t>(g_vecCommonVar[2]));
      hashes.push_back(h);
    }
    return hashes;
  }

  cPlayScene* scene = nullptr;
  DDSURFACEDATA blocks{};
};

TEST_F(ReplayPlayTest, ARecordedPlayRepeatsFrameByFrame) {
  Shell shell;
  // Right for a while, both keys, nothing, Z alone, right again.
  for (int f = 0; f < 120; ++f) {
    WORD d = 0, b = 0;
    if (f >= 5 && f < 40) d = 2;
    if (f >= 30 && f < 36) b = 1;
    if (f >= 60 && f < 63) b = 1;
    if (f >= 80 && f < 110) d = 2;
    shell.script.emplace_back(d, b);
  }
  InstallShell(shell);
  g_PlayEnv.m_nPlayMode = 3;
  const std::vector<std::uint64_t> played = PlayFrames(120);
  ASSERT_EQ(played.size(), 120u);
  ASSERT_EQ(shell.recorded.size(), 120u) << "one recorded frame per play frame";
  const std::int32_t c1 = g_vecCommonVar[1], c2 = g_vecCommonVar[2];
  const double camera = scene->m_AxisX.m_dPos;
  EXPECT_GT(c1, 0) << "the right key ran its flow";
  EXPECT_GT(c2, 0) << "button 1 ran its flow";
  EXPECT_GT(camera, 320) << "the keys moved the camera from the left end";
  if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES")) {
    DDPixelLock lock(&BackBuffer);
    SavePng((std::string(keep) + "/replay_last.png").c_str(), reinterpret_cast<const std::uint32_t*>(lock.bits), 640, 480,
            lock.PitchPixels());
  }

  // The same stage without keys looks different: the input matters.
  Shell idle;
  idle.script.assign(120, {0, 0});
  InstallShell(idle);
  const std::vector<std::uint64_t> still = PlayFrames(120);
  EXPECT_NE(still.back(), played.back());

  // Playback: the live keys are ignored (a different script), the recorded
  // words and the recorded seed give the same frames.
  shell.script.assign(200, {1, 2});
  shell.frame = 0;
  InstallShell(shell);
  g_PlayEnv.m_nPlayMode = 4;
  shell.clock = 99999;  // a clock seed would differ
  const std::vector<std::uint64_t> replayed = PlayFrames(120);
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(replayed[i], played[i]) << "frame " << i + 1;
  EXPECT_EQ(g_vecCommonVar[1], c1);
  EXPECT_EQ(g_vecCommonVar[2], c2);
  EXPECT_EQ(shell.recorded.size(), 120u) << "playback records nothing";

  // One frame more: the recording has run out; the next replay is chosen
  // and the stage is set up again (its file read again) at its caption.
  const int setups = shell.setups;
  shell.Poll();
  scene->Frame();
  EXPECT_EQ(shell.nextReplays, 1);
  EXPECT_EQ(shell.reloads, 1);
  EXPECT_EQ(shell.setups, setups + 1);
  EXPECT_EQ(scene->m_nState, 1);
  EXPECT_EQ(shell.playPos, 0u) << "the replay starts from its first frame again";
}

TEST_F(ReplayPlayTest, SwallowedButtonsAreRecordedAsReleased) {
  Shell shell;
  shell.script.assign(6, {0, 1});
  shell.script.push_back({0, 0});
  shell.script.push_back({0, 1});
  InstallShell(shell);
  g_PlayEnv.m_nPlayMode = 3;
  delete scene;
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  scene->m_bSwallowButtons = 1;  // a menu closed while the button was held
  for (int f = 0; f < 8; ++f) {
    shell.Poll();
    scene->Frame();
  }
  ASSERT_EQ(shell.recorded.size(), 8u);
  for (int f = 0; f < 6; ++f) EXPECT_EQ(shell.recorded[static_cast<size_t>(f)].second, 0) << f;
  EXPECT_EQ(shell.recorded[6].second, 0);
  EXPECT_EQ(shell.recorded[7].second, 1) << "a new press after the release counts";
  EXPECT_EQ(g_vecCommonVar[2], 1);
}

}  // namespace
