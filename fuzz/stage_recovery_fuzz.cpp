// Fuzz target: the recovery of a broken stage file and the load that
// follows.  The input holds both files: a 4-byte length, the stage file of
// that length (taken modulo what is left), then its copy in data\work\ (none
// when the first byte of the length is odd).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/fileutil.h"
#include "data/stage.h"
#include "data/stage_load.h"
#include "fuzz/data_fuzz_common.h"
#include "platform/fs/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  if (size < 4) return 0;
  std::uint32_t split = 0;
  std::memcpy(&split, data, 4);
  const bool withBackup = (data[0] & 1) == 0;
  data += 4;
  size -= 4;
  const size_t first = size ? split % (size + 1) : 0;
  const char* path = "data\\stg4\\fuzz.stg4_981";
  const char* backup = "data\\work\\fuzz.stg4_981";
  datafuzz::PutFile(path, data, first);
  DeleteFileA(backup);
  if (withBackup) datafuzz::PutFile(backup, data + first, size - first);

  datafuzz::SelectProgram(0);
  g_Stage = cEdStage();
  if (RecoverStageFile(path) && g_Stage.Load(path)) datafuzz::WriteToMemory(g_Stage);
  // The game only checks.
  datafuzz::SelectProgram(1);
  CheckStageFile(path);

  // Broken copies kept beside the stage would pile up over the runs.
  cVector<cString> kept;
  ListFiles(kept, "data\\stg4\\", "broken");
  for (const cString& name : kept) DeleteFileA(name.c_str());
  g_bErrorStop = false;
  return 0;
}
