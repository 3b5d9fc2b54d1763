#include "runtime/cmd_exec.h"

#include "data/cmd.h"
#include "data/flow.h"
#include "play/play_scene.h"
#include "runtime/chara.h"
#include "runtime/cmd_param.h"
#include "runtime/code.h"
#include "runtime/hero.h"
#include "runtime/status_cmd.h"

std::int32_t g_bItemMessage = 0;

namespace {

int None(cChara&, cFlowCmd&) { return 0; }

// STUB: the executors below are filled in with the command runtime (movement
// 2-10, shot, sword and summons 11-15, flow operation and stage clear 16-17,
// game wait and message 18-19, target, status 2, vanish and item get 21,
// 23-25, presentation and sound 26-36); until then a command of these kinds
// lasts its run time and does nothing.
int ExecMoveStraight(cChara&, cFlowCmd&) { return 0; }
int ExecMoveTurnBack(cChara&, cFlowCmd&) { return 0; }
int ExecMoveCircle(cChara&, cFlowCmd&) { return 0; }
int ExecMoveCharge(cChara&, cFlowCmd&) { return 0; }
int ExecMoveHoming(cChara&, cFlowCmd&) { return 0; }
int ExecMoveAvoid(cChara&, cFlowCmd&) { return 0; }
int ExecMoveDisable(cChara&, cFlowCmd&) { return 0; }
int ExecFacing(cChara&, cFlowCmd&) { return 0; }
int ExecJump(cChara&, cFlowCmd&) { return 0; }
int ExecShot(cChara&, cFlowCmd&) { return 0; }
int ExecSword(cChara&, cFlowCmd&) { return 0; }
int ExecSummonBlock(cChara&, cFlowCmd&) { return 0; }
int ExecSummonChara(cChara&, cFlowCmd&) { return 0; }
int ExecSummonItem(cChara&, cFlowCmd&) { return 0; }
int ExecFlowOperation(cChara&, cFlowCmd&) { return 0; }
int ExecStageClear(cChara&, cFlowCmd&) { return 1; }
int ExecGameWait(cChara&, cFlowCmd&) { return 0; }
int ExecMessage(cChara&, cFlowCmd&) { return 0; }
int ExecWarpCmd(cChara& actor, cFlowCmd& cmd) { return ExecWarp(actor, cmd, 0); }
int ExecSetTarget(cChara&, cFlowCmd&) { return 0; }
int ExecStatus2(cChara&, cFlowCmd&) { return 0; }
int ExecVanish(cChara&, cFlowCmd&) { return 0; }
int ExecGetItem(cChara&, cFlowCmd&) { return 0; }
int ExecChangeGraphic(cChara&, cFlowCmd&) { return 0; }
int ExecChangeAnimeSet(cChara&, cFlowCmd&) { return 0; }
int ExecAnime(cChara&, cFlowCmd&) { return 0; }
int ExecEffect(cChara&, cFlowCmd&) { return 0; }
int ExecCharaEffect(cChara&, cFlowCmd&) { return 0; }
int ExecScreenEffect(cChara&, cFlowCmd&) { return 0; }
int ExecPicture(cChara&, cFlowCmd&) { return 0; }
int ExecScreenColor(cChara&, cFlowCmd&) { return 0; }
int ExecBackground(cChara&, cFlowCmd&) { return 0; }
int ExecSound(cChara&, cFlowCmd&) { return 0; }
int ExecBgm(cChara&, cFlowCmd&) { return 0; }

cFlowVars* CurrentVars() { return g_lpPlayScene ? g_lpPlayScene->m_lpCurFlowVars : nullptr; }

int ExecStatusOp(cChara& actor, cFlowCmd& cmd) {
  if (cmd.m_lpDef) ExecStatusOperation(actor, *cmd.m_lpDef, CurrentVars());
  return 0;
}

int ExecArrangeCmd(cChara& actor, cFlowCmd& cmd) {
  ExecArrange(actor, cmd);
  return 0;
}

}  // namespace

int ExecCode(cChara& actor, cFlowCmd& cmd) {
  if (!cmd.m_lpDef) return 0;
  return RunCode(cmd.m_lpDef->m_strText.c_str(), &actor, &cmd.m_bCodeErrorShown);
}

const CmdExec CmdExecTable[40] = {
    None,               // 0
    None,               // 1 "ウエイト"
    ExecMoveStraight,   // 2
    ExecMoveTurnBack,   // 3
    ExecMoveCircle,     // 4
    ExecMoveCharge,     // 5
    ExecMoveHoming,     // 6
    ExecMoveAvoid,      // 7
    ExecMoveDisable,    // 8
    ExecFacing,         // 9
    ExecJump,           // 10
    ExecShot,           // 11
    ExecSword,          // 12
    ExecSummonBlock,    // 13
    ExecSummonChara,    // 14
    ExecSummonItem,     // 15
    ExecFlowOperation,  // 16
    ExecStageClear,     // 17
    ExecGameWait,       // 18
    ExecMessage,        // 19
    ExecWarpCmd,        // 20
    ExecSetTarget,      // 21
    ExecStatusOp,       // 22
    ExecStatus2,        // 23
    ExecVanish,         // 24
    ExecGetItem,        // 25
    ExecChangeGraphic,  // 26
    ExecChangeAnimeSet, // 27
    ExecAnime,          // 28
    ExecEffect,         // 29
    ExecCharaEffect,    // 30
    ExecScreenEffect,   // 31
    ExecPicture,        // 32
    ExecScreenColor,    // 33
    ExecBackground,     // 34
    ExecSound,          // 35
    ExecBgm,            // 36
    ExecCode,           // 37
    ExecArrangeCmd,     // 38
    None,               // 39 "ループ": unrolled when the flow is built
};

int DispatchCmd(cChara& actor, cFlowCmd& cmd) {
  if (!cmd.m_lpDef) return 0;
  const int kind = cmd.m_lpDef->CharaKind();
  if (kind < 0 || kind >= 40) return 0;
  return CmdExecTable[kind](actor, cmd);
}

// ---- item commands ----------------------------------------------------------------------

namespace {

// An item command reaches the character executor of its kind with a command
// state whose record is the item's command.
int ThroughChara(cChara& actor, const cEdCmd& cmd) {
  const int kind = cmd.CharaKind();
  if (kind <= 0 || kind >= 40) return 0;
  cFlowCmd state;
  state.m_lpDef = &cmd;
  CmdExecTable[kind](actor, state);
  return 0;
}

int ItemNone(cChara&, const cEdCmd&) { return 0; }
int ItemChangeFlow(cChara& actor, const cEdCmd& cmd) {
  ExecItemChangeFlow(actor, cmd, 0);
  return 0;
}
int ItemStageClear(cChara& actor, const cEdCmd& cmd) {
  ThroughChara(actor, cmd);
  return 1;  // the item's later commands do not run
}
int ItemMessage(cChara& actor, const cEdCmd& cmd) {
  ThroughChara(actor, cmd);
  g_bItemMessage = 1;
  return 0;
}
int ItemWarp(cChara& actor, const cEdCmd& cmd) {
  cFlowCmd state;
  state.m_lpDef = &cmd;
  ExecWarp(actor, state, 0);
  return 0;
}
int ItemStatus(cChara& actor, const cEdCmd& cmd) {
  ExecStatusOperation(actor, cmd, CurrentVars());
  return 0;
}
// The code command of an item shows its error box once per command record.
int ItemCode(cChara& actor, const cEdCmd& cmd) {
  static cVector<const cEdCmd*> s_vReported;
  bool known = false;
  for (const cEdCmd* c : s_vReported) known = known || c == &cmd;
  std::int32_t reported = known ? 1 : 0;
  RunCode(cmd.m_strText.c_str(), &actor, &reported);
  if (reported && !known) s_vReported.push_back(&cmd);
  return 0;
}

}  // namespace

const ItemCmdExec ItemCmdExecTable[25] = {
    ItemNone,        // 0
    ItemChangeFlow,  // 1 "フローの変更"
    ItemStageClear,  // 2 "ステージクリア"
    ThroughChara,    // 3 "ゲームウエイト"
    ItemMessage,     // 4 "メッセージ"
    ItemWarp,        // 5 "ワープ"
    ThroughChara,    // 6 "ターゲットの設定"
    ItemStatus,      // 7 "ステータスの操作"
    ThroughChara,    // 8 "ステータスの操作2"
    ThroughChara,    // 9 "消滅"
    ThroughChara,    // 10 "アイテムの取得"
    ThroughChara,    // 11 "グラフィックの変更"
    ThroughChara,    // 12 "基本アニメセットの変更"
    ThroughChara,    // 13 "アニメの実行"
    ThroughChara,    // 14 "エフェクトの実行"
    ThroughChara,    // 15 "キャラエフェクトの実行"
    ThroughChara,    // 16 "画面エフェクトの実行"
    ThroughChara,    // 17 "ピクチャーの表示"
    ThroughChara,    // 18 "画面の色を変更"
    ThroughChara,    // 19 "背景の変更"
    ThroughChara,    // 20 "効果音の再生"
    ThroughChara,    // 21 "BGMの再生"
    ItemCode,        // 22 "コードの実行"
    ThroughChara,    // 23 "アレンジ"
    ItemNone,        // 24 "ループ"
};

int DispatchItemCmd(cChara& actor, const cEdCmd& cmd) {
  if (cmd.m_nKind >= 25) return 0;
  return ItemCmdExecTable[cmd.m_nKind](actor, cmd);
}

void ExecItemChangeFlow(cChara& actor, const cEdCmd& cmd, int forced) {
  cHero* first = FirstHero();
  if (!forced && first && g_lpPlayScene && g_lpPlayScene->m_lpCurChara == first) {
    first->m_vItemCmdQueue.push_back(cmd);
    return;
  }
  const int mode = cmd.m_vParam.GetSize() > 0 ? cmd.m_vParam[0] : 0;
  const int id = cmd.m_vParam.GetSize() > 1 ? cmd.m_vParam[1] : 0;
  switch (mode) {
    case 0: actor.SetFlows(&cmd.m_vFlow, 1, -1); break;
    case 1: actor.SetFlows(&cmd.m_vFlow, 1, actor.RemoveFlowsById(id)); break;
    case 2: actor.RemoveFlowsById(id); break;
    default: break;
  }
}

void cHero::RunItemCmdQueue() {
  // A queued change may queue nothing more: the hero is no longer the actor.
  cVector<cEdCmd> queue;
  queue.swap(m_vItemCmdQueue);
  for (const cEdCmd& cmd : queue) ExecItemChangeFlow(*this, cmd, 1);
}

int ExecWarp(cChara& actor, cFlowCmd& cmd, int statusChange) {
  // STUB: the warp is filled in with the warp and target commands; until
  // then it moves nothing and reports "not done" (0).
  return 0;
}
