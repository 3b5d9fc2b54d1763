// Stage set-up: the objects, camera, block map and counters of a new play of
// the loaded stage, and the creation of single objects from their records.
#include <algorithm>
#include <new>

#include "data/database.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "media/blit.h"
#include "media/timer.h"
#include "play/db_prep.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"
#include "platform/thread/clock.h"
#include "runtime/arith.h"

namespace {

// The number of bits of v (0 for 0).
int BitCount(unsigned v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

void cPlayScene::BuildCheckSteps(cVector<std::int32_t>& steps, int n, int c) {
  if (n < 1) n = 1;
  if (c <= 0) {
    steps.assign(static_cast<size_t>(n), 1);
    return;
  }
  steps.assign(static_cast<size_t>(n), 0);
  // The double sums decide which steps are marked; stored replays depend on
  // exactly these marks, rounding included.
  const double d = static_cast<double>(n) / c;
  double p = 0.0;
  int made = 0;
  while (static_cast<int>(p) < n) {
    steps[static_cast<size_t>(static_cast<int>(p))] = 1;
    p = p + d;
    ++made;
  }
  if (made < c) steps[static_cast<size_t>(n - 1)] = 1;
}

bool cPlayScene::TakeLife(std::int32_t& lives) {
  if (g_PlayEnv.m_bDirectStage) return true;
  if (lives == 999999) return true;
  if (lives <= 0) return false;
  --lives;
  return true;
}

void cPlayScene::Reset() {
  g_nLife = g_PlayEnv.m_nStartLife;
  g_nScore = 0;
  m_AxisX.m_dPos = m_AxisY.m_dPos = 0.0;
  m_nSubState = m_nStateCount = m_nStateCount2 = m_bSwallowButtons = m_nTime = m_bRankingDone = 0;
  m_lstMessage.clear();
}

void cPlayScene::RequestStageMusic(bool bKeepSameMusic) {
  cPlayShell& shell = PlayShell();
  const int number = g_Stage.m_nBgm;
  const int current = shell.CurrentBgm();
  bool request;
  if (g_PlayEnv.m_nPlayMode == 4) request = true;
  else if (bKeepSameMusic) request = !g_Stage.m_bBgmKeep || current != number || number == 0;
  else request = current != number;
  if (request) shell.RequestStageBgm(number, g_Stage.m_bBgmLoop);
}

int cPlayScene::SetupStage(bool bRestore, bool bKeepSameMusic) {
  EmptyLastPlay();
  const bool playback = g_PlayEnv.m_nPlayMode == 4;
  if (bRestore && !RestoreStageData(playback)) return 0;

  // The seed: the replay's own in playback, else the clock's; the shell's
  // replay service also starts the recording of this play.
  const std::uint32_t seed = PlayShell().ReplaySetup();
  m_nSeed = static_cast<std::int32_t>(seed);
  SeedPlayRandom(seed);
  RequestStageMusic(bKeepSameMusic);

  m_nNextCharaId = m_nNextItemId = m_nNextShotId = 0;
  g_Stage.SetHitLevel(g_Stage.m_nHitLevel);
  const int width = std::clamp(g_Stage.m_nWidth, 1, kMaxStageSize);
  const int height = std::clamp(g_Stage.m_nHeight, 1, kMaxStageSize);
  ConfigureAxes(width, height);
  if (!BuildBlockMap(width, height)) return 0;
  const int heroIndex = PlaceHero();
  m_vecStageVar.assign(kStageVarCount, 0);
  PlaceCharasAndItems(heroIndex);
  FillGroups();
  ResetPlayCounters(playback);
  StartStage();
  return 1;
}

void cPlayScene::EmptyLastPlay() {
  m_nFrames = 0;
  m_bAutoSaveRequest = 0;
  m_vecGroupShot.assign(kFactionCount, {});
  m_lstShot.clear();
  m_vecGroupChara.assign(kFactionCount, {});
  g_lstStageChara.clear();
  NoteStageCharaChange();
  m_vecRemoveLater.clear();
  g_lstItem.clear();
  g_vecHero.clear();
}

bool cPlayScene::RestoreStageData(bool playback) {
  // A replay starting again reads its file again: the stage, the save data
  // of the stage start and the recording come back as they were stored.
  const int reloaded = playback ? PlayShell().ReplayReload() : -1;
  if (reloaded == 0) {
    QuitPlay(nullptr);
    return false;
  }
  if (reloaded == 1) PrepareBackgrounds(g_Stage.m_vBack);
  RestoreStageFromCopy(g_Stage, g_PlayStageCopy, &g_CharaRecord);
  return true;
}

void cPlayScene::ConfigureAxes(int width, int height) {
  // The play map's row pitch is its own: the smallest power of two above
  // width + 19, whatever pitch the stage record keeps for its grids.
  m_AxisX.Configure(0, width, BitCount(static_cast<unsigned>(width + 19)));
  m_AxisX.SetAutoScroll(g_Stage.m_nScrollModeX != 0, g_Stage.m_nAutoSpeedX);
  m_AxisX.SetBounds(g_Stage.m_nScrollMinX, g_Stage.m_nScrollMaxX, g_Stage.m_bScrollMinXOn, g_Stage.m_bScrollMaxXOn);
  m_AxisY.Configure(1, height, 0);
  m_AxisY.SetAutoScroll(g_Stage.m_nScrollModeY != 0, g_Stage.m_nAutoSpeedY);
  m_AxisY.SetBounds(g_Stage.m_nScrollMinY, g_Stage.m_nScrollMaxY, g_Stage.m_bScrollMinYOn, g_Stage.m_bScrollMaxYOn);
  g_bAutoScrollX = m_AxisX.m_bAutoScroll;
  g_bAutoScrollY = m_AxisY.m_bAutoScroll;
}

bool cPlayScene::BuildBlockMap(int width, int height) {
  // The block map with its margin of 10 cells on every side.
  try {
    g_vecBlockMap.clear();
    g_vecBlockMap.resize(static_cast<size_t>(m_AxisX.m_nPitch) * static_cast<size_t>(height + 20));
  } catch (const std::bad_alloc&) {
    g_vecBlockMap.clear();
    QuitPlay("メモリ不足により、ステージの初期設定に失敗しました！");
    return false;
  }
  for (cBlockCell& cell : g_vecBlockMap) {
    cell.m_Block.m_nGraphicNo = 0;
    cell.m_Block.m_nHitType = 0;
    cell.m_Block.m_bNoSummon = 0;
  }
  for (const cEdBlock& b : g_Stage.m_vBlockMap) {
    if (b.m_nPosX >= width || b.m_nPosY >= height) continue;  // a placement outside the map is not placed
    const int index = (b.m_nPosX + kMarginCells) + ((b.m_nPosY + kMarginCells) << m_AxisX.m_nPitchShift);
    g_vecBlockMap.At(index).m_Block = b;
    g_vecBlockMap.At(index).m_bLatch = 0;
  }
  return true;
}

int cPlayScene::PlaceHero() {
  const int heroIndex = g_Stage.FindHero();
  if (heroIndex < 0) return heroIndex;
  cEdChara& place = g_Stage.m_vCharaMap.At(heroIndex);
  // The stage's stock option: the hero starts with the statuses it carried
  // out of the last stage.
  int stockTime = -1;
  if (g_Stage.m_bStockLoad) PlayShell().ApplyStock(place, &stockTime);
  if (stockTime >= 0) m_nStockTime = stockTime;
  g_vecHero.emplace_back();
  cHero& hero = g_vecHero.front();
  // The hero's own set-up (its block, body, shot and item ranges) at the
  // centre of its cell.
  const double cx = ((place.m_nPosX + kMarginCells) << 5) | 16;
  const double cy = ((place.m_nPosY + kMarginCells) << 5) | 16;
  hero.Init(m_nNextCharaId++, place, cx, cy, 0);
  hero.PlaceAtCell(place.m_nPosX, place.m_nPosY, 1);
  hero.m_rcHit.m_dLeft += CharaOffsetX(place, 0, place.m_bFaceRight);
  hero.m_rcHit.m_dTop += CharaOffsetY(place, 0, place.m_bFaceRight);
  hero.ClampX(2);
  hero.ClampY(2);
  hero.m_Animator.Play(hero.m_bFaceRight ? 0 : 2, 1);
  // The camera on the hero, then clamped to its range.
  m_AxisX.m_dPos = rt::TruncToInt(hero.m_rcHit.m_dLeft) + hero.m_nHitW / 2 - 320;
  m_AxisX.Clamp();
  m_AxisY.m_dPos = rt::TruncToInt(hero.m_rcHit.m_dTop) + hero.m_nHitH / 2 - 240;
  m_AxisY.Clamp();
  hero.UpdateScreenRect();
  m_lpSightMask = nullptr;
  if (hero.m_Def.m_nSightShape != 0 && m_lpSightWork[0]) BuildSightMask(m_lpSightWork[0], m_lpSightWork[1]);
  return heroIndex;
}

void cPlayScene::PlaceCharasAndItems(int heroIndex) {
  // Stage characters, the items they carry, then the other items.
  cVector<std::uint8_t> carried(static_cast<size_t>(g_Stage.m_vItemMap.GetSize()), 0);
  for (int i = 0; i < g_Stage.m_vCharaMap.GetSize(); ++i) {
    if (i == heroIndex) continue;
    const cEdChara& place = g_Stage.m_vCharaMap[static_cast<size_t>(i)];
    if (place.m_nControl == 0) continue;  // player-controlled placements are heroes
    // A carried item placement becomes the character's drop item: an item
    // of its own (taking an item id), not one lying on the stage.
    cItem drop;
    const bool carries = place.m_nHeldItem >= 0 && place.m_nHeldItem < carried.GetSize();
    if (carries) {
      carried[static_cast<size_t>(place.m_nHeldItem)] = 1;
      cEdItem item = g_Stage.m_vItemMap[static_cast<size_t>(place.m_nHeldItem)];
      drop.Init(m_nNextItemId++, item, 1);
    }
    CreateStageChara(g_lstStageChara, place.m_nPosX, place.m_nPosY, m_nNextCharaId, place, carries ? &drop : nullptr);
  }
  for (int i = 0; i < g_Stage.m_vItemMap.GetSize(); ++i) {
    if (carried[static_cast<size_t>(i)]) continue;
    const cEdItem& place = g_Stage.m_vItemMap[static_cast<size_t>(i)];
    CreateItem(g_lstItem, place.m_nPosX, place.m_nPosY, m_nNextItemId, place);
  }
}

void cPlayScene::FillGroups() {
  // Group lists: the hero first.
  auto groupOf = [](const cChara& c) { return std::clamp(static_cast<int>(c.m_nFaction), 0, kFactionCount - 1); };
  for (cHero& h : g_vecHero) m_vecGroupChara[static_cast<size_t>(groupOf(h))].push_back(&h);
  for (cStageChara& c : g_lstStageChara) m_vecGroupChara[static_cast<size_t>(groupOf(c))].push_back(&c);

  auto anySwitch = [](const cEdStageSub& a) {
    return a.m_bVanishLeft || a.m_bVanishRight || a.m_bVanishTop || a.m_bVanishBottom ? 1 : 0;
  };
  m_bRemoveChara = anySwitch(g_Stage.m_Sub[0]);
  m_bRemoveBlockChara = anySwitch(g_Stage.m_Sub[1]);
  m_bRemoveItem = anySwitch(g_Stage.m_Sub[2]);
}

void cPlayScene::ResetPlayCounters(bool playback) {
  m_lstMessage.clear();
  m_lstEffect.clear();
  m_ScrEffect = cScrEffect();
  m_ScreenColour = cScreenColor();
  m_Wait = cPauseWait();
  m_lstPicture.clear();

  BuildCheckSteps(m_vecCheckStep, g_Stage.m_nHitSteps, g_Stage.m_nShotPrecision);
  m_nStageEndRequest = m_nStateCount = m_nStateCount2 = 0;
  if (g_Stage.m_bTimeLimit) {
    m_nTime = std::clamp(m_nStockTime >= 0 ? m_nStockTime : g_Stage.m_nTimeLimit, 0, 999);
    m_bTimeStopped = 0;
    m_bNoTimeLimit = 0;
  } else {
    m_nTime = 999;
    m_bTimeStopped = 1;
    m_bNoTimeLimit = 1;
  }
  m_nPlayFrames = m_nPlayTime = 0;
  m_vecFlag.assign(kStepFlagCount, 0);
  m_nStep = m_nStepCount = 0;
  m_nStockTime = -1;
  g_nScore = 0;
  // The save data's stage start; its totals start again in playback and in
  // a test play of one stage.
  PlayShell().SaveStageStart(playback || (g_bTestPlay && g_PlayEnv.m_bDirectStage));
  m_nBlockEffect = m_nBlockEffectSteps = m_nBlockItemPause = 0;
  m_dBlockEffectAmount = 0;
  m_lpPrevLandedBlock = nullptr;

  FrameSkip(0, static_cast<UINT>(g_Stage.m_nFrameRate > 0 ? g_Stage.m_nFrameRate : 60));
  const int layers = g_Stage.m_vBack.GetSize();
  m_vecBackOffsetX.assign(static_cast<size_t>(layers), 0.0);
  m_vecBackOffsetY.assign(static_cast<size_t>(layers), 0.0);
  g_nFrameRate = g_Stage.m_nFrameRate > 0 ? g_Stage.m_nFrameRate : 60;
}

void cPlayScene::StartStage() {
  for (cHero& h : g_vecHero) h.InitLinks(nullptr);
  for (cStageChara& c : g_lstStageChara) c.InitLinks(nullptr);

  // Trigger 25, before the stage starts.
  if (!g_System.m_bCompat696) RefreshActiveFlags();
  if (cHero* hero = FirstHero()) hero->FireTrigger(25);
  for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
    cStageChara& c = *it++;
    if (!g_System.m_bCompat696 && !c.m_bPresent) continue;
    c.FireTrigger(25);
    if (c.m_bVanished || c.m_nHP < 1) RemoveStageChara(c);
  }
  RefreshActiveFlags();
  m_bStatusBar = g_Stage.m_bStatusWindow;
  DDSetDirectBackBuffer(0);
}

void cPlayScene::CreateStageChara(std::list<cStageChara>& list, int column, int row, std::int32_t& idCounter,
                                  const cEdChara& placement, const cItem* dropItem) {
  cEdChara def = placement;
  const double cx = ((column + kMarginCells) << 5) | 16;
  const double cy = ((row + kMarginCells) << 5) | 16;
  for (int i = 0; i <= def.m_nCloneCount; ++i) {
    list.emplace_back();
    cStageChara& c = list.back();
    c.Init(idCounter, def, nullptr, cx, cy, i, nullptr);
    if (dropItem) c.m_DropItem.CopyItemState(*dropItem);
    c.PlaceAtCell(column, row);
    const double dx = CharaOffsetX(def, i, def.m_bFaceRight);
    const double dy = CharaOffsetY(def, i, def.m_bFaceRight);
    c.m_rcHit.m_dLeft += dx;
    c.m_rcHit.m_dTop += dy;
    if (!g_System.m_bCompat759Move) {
      c.m_dPlaceX += dx;
      c.m_dPlaceY += dy;
    }
    c.RefreshX();
    c.RefreshY();
    if (!c.IsInsideStage(1)) {
      list.pop_back();
      continue;
    }
    c.ClampX(2);
    c.ClampY(2);
    c.UpdateScreenRect();
    ++idCounter;
  }
}

void cPlayScene::CreateItem(std::list<cItem>& list, int column, int row, std::int32_t& idCounter,
                            const cEdItem& placement) {
  cEdItem def = placement;
  list.emplace_back();
  cItem& item = list.back();
  item.Init(idCounter, def, 1);
  item.PlaceAtCell(column, row, 1);
  item.m_rcHit.m_dLeft += placement.m_nOffsetX;
  item.m_rcHit.m_dTop += placement.m_nOffsetY;
  item.RefreshX();
  item.RefreshY();
  if (!item.IsInsideStage(1)) {
    list.pop_back();
    return;
  }
  item.ClampX(2);
  item.ClampY(2);
  item.UpdateScreenRect();
  ++idCounter;
}
