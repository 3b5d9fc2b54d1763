// Fuzz target: a replay file as the game reads it (stage, replay, save data),
// its input and choices played back, then written again.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz_common.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::Init();
  datafuzz::PutFile("user_data\\rpl4\\f.rpl4_981", data, size);
  cReplay replay;
  cEdStage stage;
  cEdStage settings;
  cSaveData save;
  if (!ReadReplayFile(replay, "user_data\\rpl4\\f.rpl4_981", stage, settings, save)) return 0;
  // Runs may be as long as 2^31 frames: play back a bounded number.
  WORD directions = 0, buttons = 0;
  for (int frame = 0; frame < 100000 && replay.PlayInput(directions, buttons) == 0; ++frame) {
  }
  for (int i = 0; i < 1000 && i <= replay.m_vChoices.GetSize(); ++i) replay.PlayChoice();
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(g_nCurVersion);
  stage.Write(file, settings);
  replay.Write(file);
  save.Write(file);
  delete file;
  return 0;
}
