// Fuzz target: a ranking file as the game reads it, a result registered in
// every table, then written again.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz_common.h"
#include "game/ranking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::Init();
  datafuzz::PutFile("user_data\\free\\Stage.rkg", data, size);
  cRankingSet set;
  set.LoadFile(2, "data\\stg4\\Stage.", 0, 0, 0);
  for (auto& table : set.m_vecRanking) {
    const int value = size > 0 ? data[size - 1] : 0;
    table.FindPlace(value);
    table.Insert("fuzz", value);
  }
  datafuzz::WriteToMemory(set);
  return 0;
}
