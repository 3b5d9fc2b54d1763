#include "play/play_scene.h"

#include "data/msgbox.h"
#include "data/program.h"
#include "data/system.h"
#include "runtime/arith.h"
#include "runtime/status_cmd.h"

cPlayScene* g_lpPlayScene = nullptr;

cVector<cBlockCell> g_vecBlockMap;
std::deque<cHero> g_vecHero;
std::list<cStageChara> g_lstStageChara;
std::list<cItem> g_lstItem;
std::int32_t g_nScore = 0;
std::int32_t g_nLife = 0;
std::int32_t g_nScrollSpeedX = 0, g_nScrollSpeedY = 0;
std::int32_t g_bAutoScrollX = 0, g_bAutoScrollY = 0;
std::int32_t g_nFrameRate = 60;
std::int32_t g_nWorldScore = 0;
cCommonVars g_vecCommonVar;
cPlayEnv g_PlayEnv;
cEdStage g_PlayStageCopy;
cEdChara g_CharaRecord;
cString g_PlayStagePath;
void (*g_pfPlaySystemSound)(int n) = nullptr;

void PlaySystemSound(int n) {
  if (g_pfPlaySystemSound) g_pfPlaySystemSound(n);
}

void SeedPlayRandom(std::uint32_t seed) { SeedRandom(seed); }

std::uint32_t PlayRandom() { return static_cast<std::uint32_t>(Random15()); }

void QuitPlay(const char* message) {
  if (message) ErrorBox(message);
  g_bErrorStop = true;
  RequestProgramClose(CloseReason::Fatal);
}

cPlayScene::cPlayScene() {
  m_vecGroupChara.resize(kFactionCount);
  m_vecGroupShot.resize(kFactionCount);
  m_vecStageVar.assign(kStageVarCount, 0);
}

cPlayScene::~cPlayScene() {
  if (g_lpPlayScene == this) g_lpPlayScene = nullptr;
}

cHero* FirstHero() { return g_vecHero.empty() ? nullptr : &g_vecHero.front(); }

int CheckBlockConditions(cPlayScene& scene, cBlockCell& cell) {
  const cEdBlock& block = cell.m_Block;
  if (block.m_vCond.empty()) return 1;
  if (block.m_bCondLatch && cell.m_bLatch) return 1;
  if (!CheckCondList(scene, block.m_vCond, block.m_nCondType, FirstHero(), nullptr)) return 0;
  cell.m_bLatch = 1;
  return 1;
}

int CheckOwnerConditions(cPlayScene& scene, const cPaletteEntry& def, std::uint8_t& latch, cChara* actor) {
  if (def.m_vCond.empty()) return 1;
  if (def.m_bCondLatch && latch) return 1;
  if (!CheckCondList(scene, def.m_vCond, def.m_nCondType, actor, nullptr)) return 0;
  latch = 1;
  return 1;
}

int CheckCondList(cPlayScene& scene, const cVector<cCond>& list, int mode, cChara* actor, cFlowVars* vars) {
  if (mode == 0) {
    for (const cCond& c : list)
      if (!CheckCond(scene, c, actor, vars)) return 0;
    return 1;
  }
  if (mode == 1) {
    for (const cCond& c : list)
      if (CheckCond(scene, c, actor, vars)) return 1;
    return 0;
  }
  return 0;
}

int CheckCond(cPlayScene& scene, const cCond& cond, cChara* actor, cFlowVars* vars) {
  int b = 0;
  switch (cond.m_nKind) {
    case kCondCommonVar:
      b = g_vecCommonVar.At(cond.m_nVarIndex);
      break;
    case kCondStageVar:
      b = scene.m_vecStageVar.At(cond.m_nVarIndex);
      break;
    case kCondCharaVar:
      if (!actor) return 0;
      b = actor->m_vVars.At(cond.m_nVarIndex);
      break;
    case kCondStatus:
      return CheckStatusCond(cond, actor, vars) ? 1 : 0;
    case kCondStatusFlag:
      return actor && actor->CheckStatus2(cond) ? 1 : 0;
    case kCondState:
      return actor && actor->CheckStatus3(cond) ? 1 : 0;
    case kCondDistance:
      return actor && actor->CheckDistance(cond) ? 1 : 0;
    default:
      return 0;
  }
  return CompareCondValues(cond.m_nCompare, b, cond.m_nValue) ? 1 : 0;
}

int IsGaugeLow(int itemKind, int current, int maximum) {
  if (itemKind < 0 || itemKind >= g_System.m_vStatusItems.GetSize()) return 0;
  const cEdStatusItem& item = g_System.m_vStatusItems.At(itemKind);
  const long long threshold = item.m_nBarLevel;
  if (item.m_nBarUnit == 0) return threshold >= current ? 1 : 0;
  if (maximum == 0) return 0;  // no percentage of an empty maximum
  return threshold >= static_cast<long long>(current) * 100 / maximum ? 1 : 0;
}
