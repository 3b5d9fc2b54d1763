// STUB: the shot runtime (firing and formations, summons, shot set-up)
// defines these; until it does, a shot command fires nothing, a summon
// summons nothing and a sword swing's shot keeps only its record and owner.
// Remove this file when the shot and summon runtime lands.
#include "data/shot.h"
#include "runtime/chara.h"
#include "runtime/shot.h"
#include "runtime/shot_fire.h"

void PrepareShotFire(std::list<cShot>&, cChara&, cFlowCmd&, const cEdShot&) {}
void PrepareSummonBlock(cChara&, cFlowCmd&, const cEdShot&) {}
void PrepareSummonChara(cChara&, cFlowCmd&, const cEdShot&) {}
void PrepareSummonItem(cChara&, cFlowCmd&, const cEdShot&) {}
void InitSwordShot(cShot& shot, int serial, cChara&, const cEdShot& record, const cSwordSwing&) {
  shot.m_nObjectNo = serial;
  shot.m_bIsShot = 0;
  shot.m_Def = record;
  shot.m_bPresent = 1;
}
