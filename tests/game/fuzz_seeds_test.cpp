// Seed files of the fuzz targets of the save, ranking and replay readers:
// written, and checked to read back, on every run; copied into the folder
// named by MIRELUNE_GAME_FUZZ_SEEDS when it is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/ranking.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "tests/game/game_test_util.h"

namespace {

using gametest::GameTest;
using gametest::ReadBytes;
using gametest::RecordBytes;

// Adds only the seed copying to the shared game fixture; every seed is still built and read back
// when the folder variable is unset.
class FuzzSeeds : public GameTest {
 protected:
  // Writes the bytes to the folder, then the reader's target, then the name; it does nothing when
  // the variable is unset.
  void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    if (const char* folder = std::getenv("MIRELUNE_GAME_FUZZ_SEEDS"))
      testsupport::WriteHostFile(std::string(folder) + "/" + target + "/" + name, bytes);
  }
};

TEST_F(FuzzSeeds, SaveRankingAndReplayFilesReadBack) {
  cSaveData save;
  save.Reset(3);
  save.SetStage("data\\stg4\\Stage1-1.stg4_981", 1, 7, 2);
  save.RecordStageBest("data\\stg4\\Stage1.", "data\\stg4\\Stage1_c007_2.", 1, 7, 2, 1500);
  save.m_vStock[0].m_Chara.m_nGraphicNo = 3;
  save.m_vStageBests.push_back(save.m_vStageBests[0]);
  save.m_vChallenge[0] = cSettingPair(1, 300);
  save.SaveStageStart();
  // The slot must read back through ReadBytes before it is kept as a seed.
  const std::vector<uint8_t> slot = RecordBytes(save);
  cSaveData back;
  ASSERT_TRUE(ReadBytes(back, slot));
  Put("savedata", "slot.dat", slot);

  cRankingSet set;
  set.m_vecRanking[0].Insert("abc", 100);
  set.m_vecRanking[2].Insert("def", 12345);
  set.m_vecRanking[2].Insert("", 345);
  const std::vector<uint8_t> ranking = RecordBytes(set);
  cRankingSet rback;
  ASSERT_TRUE(ReadBytes(rback, ranking));
  Put("ranking", "set.rkg", ranking);
  // A copy with its first two bytes replaced is kept only as a second seed and is never read back
  // here.
  std::vector<uint8_t> old = ranking;
  old[0] = 180;
  old[1] = 0;
  Put("ranking", "old.rkg", old);

  // A pitch of 32 matches a shift of 5 (1 << 5), and it covers the width of 20.
  cEdStage stage;
  stage.m_nWidth = 20;
  stage.m_nHeight = 15;
  stage.m_nPitch = 32;
  stage.m_nPitchShift = 5;
  stage.m_vRanking.assign(5, 1);
  stage.m_vChara.resize(2);
  stage.m_vCharaMap.resize(1);
  cReplay replay;
  replay.m_nSeed = 99;
  // The direction changes every 10 inputs and the buttons every 7, so runs differ: i = 0..6 gives
  // (0, 0), i = 7..9 gives (0, 1), i = 10..13 gives (1, 1).
  for (int i = 0; i < 120; ++i) replay.RecordInput(static_cast<WORD>(i / 10 & 15), static_cast<WORD>(i / 7 & 3));
  replay.RecordChoice(1);
  // The same stage serves as both the play and the data stage.
  ASSERT_TRUE(WriteReplayFile(replay, "user_data\\rpl4\\seed.rpl4_981", stage, stage, save));
  cReplay rr;
  cEdStage play, data;
  cSaveData rs;
  ASSERT_TRUE(ReadReplayFile(rr, "user_data\\rpl4\\seed.rpl4_981", play, data, rs));
  Put("replay", "seed.rpl4_981", testsupport::ReadHostFile("user_data/rpl4/seed.rpl4_981"));
}

}  // namespace
