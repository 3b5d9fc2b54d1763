// Fuzz target: every one of the ten database list files over the same bytes.
#include <cstddef>
#include <cstdint>

#include "data/database.h"
#include "fuzz/data_fuzz_common.h"

// Reads the same input file as each of the ten database lists, once as the editor and once as the
// game, into a fresh database each pass. Then FixNoneEntries and SumSwordTime(1) run over whatever
// the lists hold, since no load result is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  const char* path = "data\\database\\Fuzz.dat";
  datafuzz::PutFile(path, data, size);
  for (uint8_t game : {0, 1}) {
    datafuzz::SelectProgram(game);
    cEdDatabase db;
    LoadRecordList(db.m_vecAnimeSet, path);
    LoadRecordList(db.m_vecAnime, path);
    LoadRecordList(db.m_vecCharaExcBmp, path);
    LoadRecordList(db.m_vecSwordType, path);
    LoadRecordList(db.m_vecEffect, path);
    LoadRecordList(db.m_vecCharaEffect, path);
    LoadRecordList(db.m_vecScrEffect, path);
    LoadRecordList(db.m_vecPicture, path);
    LoadRecordList(db.m_vecSound, path);
    LoadRecordList(db.m_vecBgm, path);
    db.FixNoneEntries();
    db.SumSwordTime(1);
  }
  return 0;
}
