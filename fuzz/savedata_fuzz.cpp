// Fuzz target: a story slot and the challenge record as the game reads them
// (the slot list, loading, the lives rule), then written again.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz_common.h"
#include "game/savedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::Init();
  datafuzz::PutFile("user_data\\story\\Story01.dat", data, size);
  datafuzz::PutFile("user_data\\challenge\\Challenge.dat", data, size);
  cVector<SaveSlotSummary> slots(1);
  ListStorySlots(slots);
  cSaveData save;
  save.LoadStory(0);
  save.StepRankingGenre(save.m_nRankingGenre & 3, 1);
  save.GetStageBest(save.m_strRecordKey.c_str());
  save.SaveStageStart();
  save.RestoreStageStart(1);
  datafuzz::WriteToMemory(save);
  cSaveData challenge;
  if (challenge.LoadChallenge()) datafuzz::WriteToMemory(challenge);
  return 0;
}
