#include "runtime/cmd_exec.h"

#include "data/cmd.h"
#include "data/flow.h"
#include "runtime/stage_state.h"
#include "runtime/chara.h"
#include "runtime/cmd_execs.h"
#include "runtime/cmd_param.h"
#include "runtime/code.h"
#include "runtime/hero.h"
#include "runtime/status_cmd.h"

std::int32_t g_bItemMessage = 0;

namespace {

int None(cChara&, cFlowCmd&) { return 0; }

// The executors that read only the command's record.
template <int (*F)(cChara&, const cEdCmd&)>
int ByRecord(cChara& actor, cFlowCmd& cmd) {
  return cmd.m_lpDef ? F(actor, *cmd.m_lpDef) : 0;
}

// The stage clear's result becomes the play scene's stage-end request.
int StageClearEntry(cChara& actor, cFlowCmd& cmd) {
  if (!cmd.m_lpDef) return 0;
  const int r = ExecStageClear(actor, *cmd.m_lpDef);
  if (g_lpStageState) g_lpStageState->m_nStageEndRequest = r;
  return r;
}

// A message follows a key-waiting message of the same flow ("held").
int MessageEntry(cChara& actor, cFlowCmd& cmd) {
  if (!cmd.m_lpDef) return 0;
  const cFlow* flow = g_lpStageState ? g_lpStageState->m_lpCurFlow : nullptr;
  return ExecMessage(actor, *cmd.m_lpDef, flow ? flow->m_bMessageHeld : 0);
}

int ExecWarpCmd(cChara& actor, cFlowCmd& cmd) {
  const int r = ExecWarp(actor, cmd, 0);
  if (cmd.m_lpDef && CmdParam(*cmd.m_lpDef, 0)) WriteResultA(r ? 1 : 2);
  return r;
}

cFlowVars* CurrentVars() { return g_lpStageState ? g_lpStageState->m_lpCurFlowVars : nullptr; }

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
    ExecMoveGroundTurn, // 3
    ExecMoveCircle,     // 4
    ExecMoveCharge,     // 5
    ExecMoveHoming,     // 6
    ExecMoveAvoidOffscreen, // 7
    ExecStopMove,       // 8
    ExecTurn,           // 9
    ExecJump,           // 10
    ExecShot,           // 11
    ExecSword,          // 12
    ExecSummonBlock,    // 13
    ExecSummonChara,    // 14
    ExecSummonItem,     // 15
    ExecFlowOperation,  // 16
    StageClearEntry,    // 17
    ByRecord<ExecGameWait>, // 18
    MessageEntry,       // 19
    ExecWarpCmd,        // 20
    ByRecord<ExecSetTarget>, // 21
    ExecStatusOp,       // 22
    ByRecord<ExecStatus2>, // 23
    ByRecord<ExecVanish>, // 24
    ByRecord<ExecGetItem>, // 25
    ByRecord<ExecChangeGraphic>, // 26
    ByRecord<ExecChangeAnimeSet>, // 27
    ByRecord<ExecAnime>, // 28
    ByRecord<ExecEffect>, // 29
    ByRecord<ExecCharaEffect>, // 30
    ByRecord<ExecScreenEffect>, // 31
    ByRecord<ExecPicture>, // 32
    ByRecord<ExecScreenColor>, // 33
    ByRecord<ExecBackground>, // 34
    ByRecord<ExecSound>, // 35
    ByRecord<ExecBgm>, // 36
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
// An item's messages after its first one follow it the way a flow's held
// messages do; the flows' own held flag has nothing to do with an item.
int ItemMessage(cChara& actor, const cEdCmd& cmd) {
  ExecMessage(actor, cmd, g_bItemMessage);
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
  if (!forced && first && g_lpStageState && g_lpStageState->m_lpCurChara == first) {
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
