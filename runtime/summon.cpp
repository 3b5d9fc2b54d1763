// Summons: blocks, characters and items put on the stage where a shot
// formation would fire its shots.
#include <algorithm>

#include "data/palette.h"
#include "data/system.h"
#include "play/db_prep.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/shot.h"
#include "runtime/stage_chara.h"

namespace {

int Spf() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }

// The entry of the palette chosen by the record (0 common, other values the
// stage's palette), or null when the number lies outside the list.
template <class T>
T* Entry(cVector<T>& common, cVector<T>& stage, int source, int index) {
  cVector<T>& list = source == 0 ? common : stage;
  return index >= 0 && index < list.GetSize() ? &list[static_cast<size_t>(index)] : nullptr;
}

cEdBlock* BlockEntry(const cEdShot& r) {
  return Entry(g_CommonPalette.m_vBlock, g_Stage.m_vBlock, r.m_nSummonSource, r.m_nSummonIndex);
}
cEdChara* CharaEntry(const cEdShot& r) {
  return Entry(g_CommonPalette.m_vChara, g_Stage.m_vChara, r.m_nSummonSource, r.m_nSummonIndex);
}
cEdItem* ItemEntry(const cEdShot& r) {
  return Entry(g_CommonPalette.m_vItem, g_Stage.m_vItem, r.m_nSummonSource, r.m_nSummonIndex);
}

// The shared preparation: a fire state for objects of w × h, then the
// formation with no shot list.
void PrepareSummon(cChara& user, cFlowCmd& cmd, const cEdShot& r, int w, int h) {
  cFireState f;
  f.m_nSizeW = w;
  f.m_nSizeH = h;
  f.m_dFireSpeed = 1.0;
  const int keySide = g_lpStageState && g_lpStageState->m_lpCurFlow ? g_lpStageState->m_lpCurFlow->m_nKeySide : 0;
  f.m_nDirIndex = ResolveDirection(r.m_nDirection, user.m_bFaceRight, keySide);
  user.UpdateScreenRect();
  if (CmdKindOf(&cmd) == 13 && r.m_nBlockSummonMode == 2 && g_lpStageState) g_lpStageState->m_vToggledCells.clear();
  f.m_nFireOffsetX = rt::TruncToInt(FireOffsetX(r, 0, user.m_bFaceRight));
  f.m_nFireOffsetY = rt::TruncToInt(FireOffsetY(r, 0, user.m_bFaceRight));
  if (r.m_nFormation < 6) FormationTable[r.m_nFormation](nullptr, user, &cmd, r, f);
}

// The lifetime of a summoned object in steps, when the record sets one.
void SetLifetime(cGameObject& o, const cEdShot& r) {
  if (!r.m_bRange) return;
  const long long steps = static_cast<long long>(r.m_nRange) * Spf() * 6;
  o.m_nLifeTimer = static_cast<std::int32_t>(std::clamp<long long>(steps, INT32_MIN, INT32_MAX));
}

}  // namespace

void PrepareSummonBlock(cChara& user, cFlowCmd& cmd, const cEdShot& record) {
  if (!BlockEntry(record)) return;
  PrepareSummon(user, cmd, record, 32, 32);
}

void PrepareSummonChara(cChara& user, cFlowCmd& cmd, const cEdShot& record) {
  const cEdChara* def = CharaEntry(record);
  if (!def || def->m_nControl != 1) return;  // player-controlled definitions are never summoned
  const int g = def->m_nGiant < 1 ? 1 : def->m_nGiant;
  PrepareSummon(user, cmd, record, g * 32, g * 32);
}

void PrepareSummonItem(cChara& user, cFlowCmd& cmd, const cEdShot& record) {
  const cEdItem* def = ItemEntry(record);
  if (!def) return;
  const int g = def->m_nGiant < 1 ? 1 : def->m_nGiant;
  PrepareSummon(user, cmd, record, g * 32, g * 32);
}

// The characters of one summon position: clone count + 1 copies, each
// nudged out of a block when it can be, linked to the first hero and the
// user once stored.
void SummonChara(double x, double y, int faction, int faceRight, const cEdShot& r, const cEdChara& entry,
                 cChara& user) {
  cStageState* scene = g_lpStageState;
  if (!scene) return;
  cEdChara def = entry;
  def.m_bFaceRight = static_cast<std::uint8_t>(faceRight);
  def.m_nFaction = static_cast<std::uint8_t>(std::clamp(faction, 0, kFactionCount - 1));
  if (r.m_bZeroScore) def.m_nScore = 0;
  for (int i = 0; i <= def.m_nCloneCount; ++i) {
    cStageChara made;
    made.Init(scene->m_nNextCharaId, def, nullptr, x + 16, y + 16, i, &user);
    const double dx = CharaOffsetX(def, i, def.m_bFaceRight);
    const double dy = CharaOffsetY(def, i, def.m_bFaceRight);
    made.m_rcHit.m_dLeft = x + made.m_nOffsetX + dx;
    made.m_rcHit.m_dTop = y + made.m_nOffsetY + dy;
    made.RefreshX();
    made.RefreshY();
    if (!g_System.m_bCompat759Move) {
      made.m_dPlaceX += dx;
      made.m_dPlaceY += dy;
    }
    if (!made.IsInsideStage(1)) continue;
    made.OnMovedX();
    made.OnMovedY();
    g_lstStageChara.emplace_back();
    NoteStageCharaChange();
    cStageChara& c = g_lstStageChara.back();
    c.CopyStageCharaState(made);
    made.UnlinkAll();
    c.UpdateScreenRect();
    if (scene->IsPlaceBlocked(c)) {
      // One pixel up; else one pixel left of the start; else up and left.
      const struct { double dx, dy; } nudges[3] = {{0, -1}, {-1, 1}, {0, -1}};
      bool free = false;
      for (const auto& n : nudges) {
        if (n.dx != 0) {
          c.m_rcHit.m_dLeft += n.dx;
          c.OnMovedX();
        }
        c.m_rcHit.m_dTop += n.dy;
        c.OnMovedY();
        c.UpdateScreenRect();
        if (!scene->IsPlaceBlocked(c)) {
          free = true;
          break;
        }
      }
      if (!free) {
        g_lstStageChara.pop_back();
        NoteStageCharaChange();
        continue;
      }
    }
    c.InitLinks(&user);
    SetLifetime(c, r);
    c.m_bAttack = r.m_bAttack;
    c.m_nValidFlow = r.m_nFlowId;
    scene->m_vecGroupChara[static_cast<size_t>(def.m_nFaction)].push_back(&c);
    ++scene->m_nNextCharaId;
  }
}

cItem* SummonItem(double x, double y, const cEdItem& entry) {
  cStageState* scene = g_lpStageState;
  if (!scene) return nullptr;
  cEdItem def = entry;
  cItem made;
  made.Init(scene->m_nNextItemId, def, 0);
  made.m_rcHit.m_dLeft = x + made.m_nOffsetX + def.m_nOffsetX;
  made.m_rcHit.m_dTop = y + made.m_nOffsetY + def.m_nOffsetY;
  made.RefreshX();
  made.RefreshY();
  if (!made.IsInsideStage(1)) return nullptr;
  made.ClampX(2);
  made.ClampY(2);
  g_lstItem.emplace_back();
  cItem& item = g_lstItem.back();
  item.CopyItemState(made);
  ++scene->m_nNextItemId;
  return &item;
}

// For FireShot: one summon at the fire position.
void SummonAt(cFireState& f, cChara& user, int kind, const cEdShot& r) {
  cStageState* scene = g_lpStageState;
  if (!scene) return;
  const double x = f.m_nFireX, y = f.m_nFireY;
  switch (kind) {
    case 13:
      if (const cEdBlock* block = BlockEntry(r))
        scene->SummonBlock(x, y, r.m_nBlockSummonMode, r.m_bFailIfHero, r.m_bFailIfEnemy, *block);
      break;
    case 14:
      if (const cEdChara* def = CharaEntry(r)) {
        const int face = r.m_bReverseFacing ? (user.m_bFaceRight ? 0 : 1) : user.m_bFaceRight;
        int faction = def->m_nFaction;
        if (r.m_nSummonFactionMode == 1) faction = user.m_Def.m_nFaction;
        else if (r.m_nSummonFactionMode == 2) faction = r.m_nFaction;
        SummonChara(x, y, faction, face, r, *def, user);
      }
      break;
    case 15:
      if (const cEdItem* def = ItemEntry(r)) {
        if (cItem* item = SummonItem(x, y, *def)) SetLifetime(*item, r);
      }
      break;
    default: break;
  }
}
