// Per-stage resources: the surfaces of the database's character-exclusive
// bitmaps, sword types and effects, rebuilt at each Enter of the play scene,
// and the shot sheets laid out on a 32-pixel grid.
#include "data/database.h"
#include "data/log.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "play/play_scene.h"

namespace {

// One surface of an entry: its file, placement, whether its description
// carries the alias setting under Direct3D, its mirror unit, and the surface
// of the same entry it aliases (-1 none).
struct SurfaceEntry {
  const char* file;
  int memory;  // 0 video, 1 system memory
  int alias;
  int mirrorW;
  int aliasOf;
  int optional;
};

void LoadEntry(DDSurfaceVector& records, DDSurfaceDescVector& descs, const SurfaceEntry* entries, int count,
               const char* failFormat) {
  const int base = records.GetSize();
  const bool d3d = lpDTCon != nullptr;
  for (int i = 0; i < count; ++i) {
    records.emplace_back();
    SURFACEDESC d{};
    DDCopyText(d.szFile, entries[i].file);
    d.bColorKey = 1;
    d.nMemory = entries[i].memory;
    d.MemType = entries[i].memory ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT;
    d.bAlias = d3d && entries[i].alias ? 1 : 0;
    d.bOptional = entries[i].optional;
    d.nMirrorW = entries[i].mirrorW;
    descs.push_back(d);
  }
  // From the last surface of the entry to the first.
  for (int i = count - 1; i >= 0; --i) {
    const SURFACEDESC& d = descs[static_cast<size_t>(base + i)];
    const int r = DDCreateSurfaceFromFile(&records.At(base + i), d.szFile, 1, g_nBpp, d.nMemory, d.MemType, d.bAlias,
                                          0, d.nMirrorW, 0, 0);
    if (r != 0) ErrorLogF(failFormat, entries[i].file);
  }
  for (int i = 0; i < count; ++i)
    if (entries[i].aliasOf >= 0) records.At(base + i).lpAlias = &records.At(base + entries[i].aliasOf);
}

void Clear(DDSurfaceVector& records, DDSurfaceDescVector& descs) {
  DDReleaseSurfaceVector(records);
  records.clear();
  descs.clear();
}

}  // namespace

void cPlayScene::LoadCharaExcBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs) {
  Clear(records, descs);
  const cVector<cEdCharaExcBmp>& list = g_Database.m_vecCharaExcBmp;
  for (int n = 1; n < list.GetSize(); ++n) {
    const cEdCharaExcBmp& e = list[static_cast<size_t>(n)];
    const char* f = e.m_sPath.c_str();
    const int cell = e.m_bGiant ? 32 * e.m_nGiantSize : 32;
    const SurfaceEntry entries[4] = {{f, 0, 0, 0, -1, 0}, {f, 0, 1, cell, 0, 0}, {f, 1, 1, 0, 0, 0}, {f, 1, 1, cell, 0, 0}};
    LoadEntry(records, descs, entries, 4, "専用bmp %s 読み込み失敗！");
  }
}

void cPlayScene::LoadSwordBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs) {
  Clear(records, descs);
  for (const cEdSwordType& s : g_Database.m_vecSwordType) {
    const char* l = s.m_sBmpLeft.c_str();
    const char* r = s.m_sBmpRight.c_str();
    const SurfaceEntry entries[4] = {{l, 0, 0, 0, -1, 0}, {r, 0, 0, 0, -1, 0}, {l, 1, 1, 0, 0, 0}, {r, 1, 1, 0, 1, 0}};
    LoadEntry(records, descs, entries, 4, "ソード %s 読み込み失敗！");
  }
}

void cPlayScene::LoadEffectBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs) {
  Clear(records, descs);
  m_lpEffectSD = &records;
  const cVector<cEdEffect>& list = g_Database.m_vecEffect;
  for (int n = 1; n < list.GetSize(); ++n) {
    const char* f = list[static_cast<size_t>(n)].m_sPath.c_str();
    const SurfaceEntry entries[2] = {{f, 0, 0, 0, -1, 1}, {f, 1, 1, 0, 0, 1}};
    LoadEntry(records, descs, entries, 2, "エフェクト %s 読み込み失敗！");
  }
}

void cPlayScene::BuildShotSheets(DDSURFACEDATA* sheetLeft, DDSURFACEDATA* sheetRight, DDSURFACEDATA* shotsLeft,
                                 DDSURFACEDATA* shotsRight) {
  DDSURFACEDATA* const sheets[2] = {sheetLeft, sheetRight};
  DDSURFACEDATA* const shots[2] = {shotsLeft, shotsRight};
  for (int s = 0; s < 2; ++s) {
    if (!sheets[s]) continue;
    DDFillRect(sheets[s], 0, 0, 256, 960, 0);
    if (!shots[s]) continue;
    // Every 16 × 16 shot picture centred in a 32 × 32 cell.
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 8; ++c) DDBlt(sheets[s], 32 * c + 8, 32 * r + 8, 16, 16, shots[s], 16 * c, 16 * r, 1);
  }
}
