// Fuzz target: any text as the code command's text, run for a character with
// one target on a small running stage; the first byte picks the older
// reduction of the system settings.  Whatever the text, the interpreter ends,
// the game keeps running and the values it may write stay inside their ranges.
// fuzz-libs: mirelune_play
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/database.h"
#include "data/msgbox.h"
#include "data/system.h"
#include "play/play_scene.h"
#include "runtime/code.h"

namespace {

int SilentBox(const char*, const char*, UINT) { return 1; }
void SilentReport(const char*) {}

struct cStage {
  cStage() {
    SetMessageBoxHandler(&SilentBox);
    SetCodeErrorReporter(&SilentReport);
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(1);
    g_Database.m_vecAnimeSet.clear();
    g_Database.m_vecAnimeSet.push_back(cEdAnimeSet());
    g_lpPlayScene = &scene;
    scene.m_AxisX.Configure(0, 20, StagePitchShift(40));
    scene.m_AxisY.Configure(1, 15, 0);
    def.m_nHP = 100;
    def.m_nSP = 50;
    def.m_nControl = 0;
    for (int i = 0; i < 2; ++i) {
      cStageChara& c = g_lstStageChara.emplace_back();
      c.Init(i + 1, 0, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
      c.InitChara(&def, 400 + 100 * i, 400, 0);
      charas[i] = &c;
    }
    charas[0]->SetTargetSlot(0, charas[1]);
    scene.m_lpCurFlowVars = &vars;
  }
  cPlayScene scene;
  cEdChara def;
  cStageChara* charas[2] = {};
  cFlowVars vars;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cStage stage;
  g_System.m_bCompat751 = size > 0 && (data[0] & 1);
  g_System.m_bCompat818 = size > 0 && (data[0] & 2);
  g_nLife = size > 0 && (data[0] & 4) ? 999999 : 3;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::int32_t reported = 0;
  RunCode(text.c_str(), stage.charas[0], &reported);
  if (g_bErrorStop) __builtin_trap();
  for (cStageChara* c : stage.charas) {
    if (c->m_nHP < 0 || c->m_nHP > c->m_Def.m_nHP) __builtin_trap();
    if (c->m_Def.m_nCharaId > 99 || c->m_Def.m_nZ > 7) __builtin_trap();
  }
  for (std::int32_t v : g_vecCommonVar.Store())
    if (v < -999999 || v > 999999) __builtin_trap();
  if (g_nScore < 0 || g_nScore > 999999) __builtin_trap();
  return 0;
}
