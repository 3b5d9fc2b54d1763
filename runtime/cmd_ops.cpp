// The shot, sword and summon commands (kinds 11-15), the flow operation and
// the stage clear (16, 17), and the game wait and message commands (18, 19).
#include <string>

#include "data/cmd.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "runtime/stage_state.h"
#include "runtime/chara.h"
#include "runtime/cmd_execs.h"
#include "runtime/cmd_host.h"
#include "runtime/shot_fire.h"

// Filled by ExecStageClear with where play goes next. Each run clears m_strNextPath and always
// rewrites m_bStartOverride and m_bReplayCleared. The next stage number and the map and start
// fields keep their earlier values unless that run sets them.
cStageHandOver g_StageHandOver;

// Returns 0 for an index outside the parameter list, so missing trailing parameters read as 0. For
// example, with three parameters CmdParam(cmd, 5) gives 0, and so does CmdParam(cmd, -1).
int CmdParam(const cEdCmd& cmd, int i) {
  return i >= 0 && i < cmd.m_vParam.GetSize() ? cmd.m_vParam[static_cast<size_t>(i)] : 0;
}

// Does nothing when there is no stage state or no current flow variables. When
// g_System.m_bCompat980 is set, B is also zeroed, so under that setting a written result always
// leaves B at 0.
void WriteResultA(int result) {
  cFlowVars* v = g_lpStageState ? g_lpStageState->m_lpCurFlowVars : nullptr;
  if (!v) return;
  v->m_nA = result;
  if (g_System.m_bCompat980) v->m_nB = 0;
}

namespace {

// The command's sound, unless it is to stay quiet while its user is off screen.
void PlayCmdSound(const cChara& c, const cEdCmd& def) {
  // Sound number 0 means the command has no sound.
  if (def.m_nSound == 0) return;
  if (def.m_bQuietOffscreen && !c.IsOnScreen()) return;
  CmdHost().PlaySound(def.m_nSound);
}

// The repeating form: acts on the command's first step and then every six
// frames.
template <typename Act>
int Repeating(cChara& c, cFlowCmd& cmd, Act act) {
  // A command without a definition does nothing. The sound and the action happen only while the
  // counter is 0, so together they mark the start of each cycle.
  if (!cmd.m_lpDef) return 0;
  if (cmd.m_nCounter == 0) {
    PlayCmdSound(c, *cmd.m_lpDef);
    if (const cEdShot* shot = cmd.m_lpDef->m_Shot.Get()) act(*shot);
  }
  // The counter wraps at CmdStepsPerFrame() * 6 steps. With one step per frame, the action fires
  // on steps 0, 6, 12 and so on for as long as the command keeps running. The return value is
  // always 0.
  if (++cmd.m_nCounter >= CmdStepsPerFrame() * 6) cmd.m_nCounter = 0;
  return 0;
}

}  // namespace

// ---- shots, swords, summons -----------------------------------------------------------

int ExecShot(cChara& c, cFlowCmd& cmd) {
  // Shots are queued only while a stage state exists, because the list they join belongs to it.
  return Repeating(c, cmd, [&](const cEdShot& shot) {
    if (g_lpStageState) PrepareShotFire(g_lpStageState->m_lstShot, c, cmd, shot);
  });
}
int ExecSummonBlock(cChara& c, cFlowCmd& cmd) {
  return Repeating(c, cmd, [&](const cEdShot& shot) { PrepareSummonBlock(c, cmd, shot); });
}
int ExecSummonChara(cChara& c, cFlowCmd& cmd) {
  return Repeating(c, cmd, [&](const cEdShot& shot) { PrepareSummonChara(c, cmd, shot); });
}
int ExecSummonItem(cChara& c, cFlowCmd& cmd) {
  return Repeating(c, cmd, [&](const cEdShot& shot) { PrepareSummonItem(c, cmd, shot); });
}

// Swings only on counter 0. The counter then keeps growing and never wraps, unlike Repeating, so
// the command swings once.
int ExecSword(cChara& c, cFlowCmd& cmd) {
  cStageState* s = g_lpStageState;
  if (!cmd.m_lpDef || !s) return 0;
  if (cmd.m_nCounter == 0) {
    PlayCmdSound(c, *cmd.m_lpDef);
    if (const cEdShot* rec = cmd.m_lpDef->m_Shot.Get()) {
      // A sword type outside the list, or one without positions, is reported
      // by the checked access, which hands back the first entry.
      const cEdSwordType& type = g_Database.m_vecSwordType.At(rec->m_nTrajectory);
      // The swing size comes from the sword type's first position entry. A type with no positions
      // leaves cSwordSwing's own width and height.
      cSwordSwing swing;
      swing.m_nGiant = rec->m_nGiant;
      if (!type.m_vecPos.empty()) {
        swing.m_nWidth = type.m_vecPos[0].m_nWidth;
        swing.m_nHeight = type.m_vecPos[0].m_nHeight;
      }
      // The shot is appended first and then initialised with the current id. Bumping m_nNextShotId
      // afterwards gives the next shot a different id. The owner is set last, after InitSwordShot
      // has filled the shot.
      cShot& shot = s->m_lstShot.emplace_back();
      InitSwordShot(shot, s->m_nNextShotId, c, *rec, swing);
      ++s->m_nNextShotId;
      SetShotOwner(shot, &c);
    }
  }
  ++cmd.m_nCounter;  // one swing per run of the command
  return 0;
}

// ---- flow operation -----------------------------------------------------------------

int ExecFlowOperation(cChara& c, cFlowCmd& cmd) {
  // p0 picks the operation, p1 which flows (0 the current one, 1 all others, 2 by definition id
  // p2), p3 whose flows (1-4 a target), and p4 whether to write the result to A. The result is 2
  // when the conditions fail or the chosen target is missing, and 1 otherwise, even when no flow
  // matched.
  cStageState* s = g_lpStageState;
  if (!cmd.m_lpDef) return 0;
  const cEdCmd& def = *cmd.m_lpDef;
  const int op = CmdParam(def, 0), which = CmdParam(def, 1), id = CmdParam(def, 2), whose = CmdParam(def, 3);
  cFlow* current = s ? s->m_lpCurFlow : nullptr;
  int result = 2;
  const cCondList* conds = def.m_CondList.Get();
  // The conditions count as holding when there is no list, when the list is disabled, or when
  // there is no stage state to check them against.
  const bool condsHold = !conds || !conds->m_bEnabled || !s ||
                         CheckCondList(*s, conds->m_vCond, conds->m_nJudge, &c, s->m_lpCurFlowVars);
  cChara* owner = &c;
  // whose 1-4 picks target whose-1. A null target leaves owner null, so nothing is done and the
  // result stays 2.
  if (whose >= 1 && whose <= 4) owner = c.Target(whose - 1);
  if (condsHold && owner) {
    result = 1;
    // The flows chosen, with the character they belong to.
    cChara* holder = which == 2 ? owner : &c;
    cVector<int> chosen;
    for (int i = 0; i < holder->m_vFlows.GetSize(); ++i) {
      const cFlow& f = holder->m_vFlows[static_cast<size_t>(i)];
      if (which == 0 && &f == current) chosen.push_back(i);
      if (which == 1 && &f != current) chosen.push_back(i);
      // An id of 0 matches no flow, so by-id with p2 = 0 chooses nothing.
      if (which == 2 && id != 0 && f.m_lpDef && f.m_lpDef->m_nId == id) chosen.push_back(i);
    }
    // This branch is reached only with by-id on another character. RemoveFlowsById(id) removes
    // those flows at once, and chosen is nonempty only when id is nonzero.
    if (op == 4 && holder != &c) {
      // Another character's flows go at once.
      if (!chosen.empty()) holder->RemoveFlowsById(id);
    } else {
      // Indices are gathered first and acted on here. Op 4 on one's own flows only marks the flow
      // and the holder instead of removing anything inside this loop.
      for (int i : chosen) {
        cFlow& f = holder->m_vFlows[static_cast<size_t>(i)];
        switch (op) {
          // Restart: stop, drop the flow's animations by serial, then start again.
          case 0:
            f.Stop(*holder);
            holder->RemoveFlowAnimes(f.m_nSerial);
            f.Start(*holder);
            f.m_bBreak = 1;
            break;
          case 1:
            f.Stop(*holder);
            holder->RemoveFlowAnimes(f.m_nSerial);
            f.m_bBreak = 1;
            break;
          case 2:
            f.Pause();
            holder->PauseFlowAnimes(f.m_nSerial);
            f.m_bBreak = 1;
            break;
          // Resume is the only operation that leaves m_bBreak as it was.
          case 3:
            f.Resume();
            holder->ResumeFlowAnimes(f.m_nSerial);
            break;
          case 4:
            holder->m_bFlowDeleted = 1;
            f.m_bDelete = 1;
            f.m_bBreak = 1;
            break;
          case 5:
            f.StopForever(*holder);
            holder->RemoveFlowAnimes(f.m_nSerial);
            f.m_bBreak = 1;
            break;
          default: break;
        }
      }
    }
  }
  // The result reaches A only when p4 is nonzero, and it is returned either way.
  if (CmdParam(def, 4)) WriteResultA(result);
  return result;
}

// ---- stage clear --------------------------------------------------------------------

namespace {
// The text without its file extension, followed by ".".
std::string WithoutExtension(const std::string& path) {
  // A dot counts as an extension only after the last slash or backslash. "dir/s1.stg" gives
  // "dir/s1.", and "a.b/c" keeps its dot and gives "a.b/c.". "dir/s1." gives "dir/s1." again,
  // because its own trailing dot is cut and then added back.
  const size_t sep = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  std::string base = (dot != std::string::npos && (sep == std::string::npos || dot > sep)) ? path.substr(0, dot) : path;
  return base + ".";
}
}  // namespace

// p0 picks the destination: 0 the next stage number, 1 the number in p1, 2 the file in the command
// text, and 3 stage 0. Any other value leaves m_nNextStage unchanged. The command always returns
// 1.
int ExecStageClear(cChara&, const cEdCmd& cmd) {
  cStageState* s = g_lpStageState;
  cStageHandOver& h = g_StageHandOver;
  const int current = g_PlayEnv.m_nStageNo;
  h.m_strNextPath.clear();
  switch (CmdParam(cmd, 0)) {
    case 0: h.m_nNextStage = current + 1; break;
    case 1: h.m_nNextStage = CmdParam(cmd, 1); break;
    case 2: {
      h.m_nNextStage = current;
      const std::string text = cmd.m_strText.c_str();
      // A path that leaves the project folder is as unusable as no path.
      if (text.empty() || !IsProjectRelativePath(text.c_str())) {
        // A bad path is reported, m_nNextStage stays the current stage, and m_strNextPath stays
        // empty.
        ErrorBoxF("ステージファイル %s が不正です。\nステージファイルとして認識できません。", text.c_str());
      } else {
        const std::string next = WithoutExtension(text);
        // The command's own text is rewritten so; a second run gives the same.
        if (next != text) const_cast<cEdCmd&>(cmd).m_strText = next.c_str();
        h.m_strNextPath = next;
      }
      break;
    }
    case 3: h.m_nNextStage = 0; break;
    default: break;
  }
  // The auto-save request and the world-map position are set only in play modes 0 and 1. The world
  // auto-save setting forces the request to 1; otherwise p9 decides.
  if (g_PlayEnv.m_nPlayMode == 0 || g_PlayEnv.m_nPlayMode == 1) {
    if (s) s->m_bAutoSaveRequest = g_System.m_bWorldAutoSave ? 1 : CmdParam(cmd, 9);
    if (CmdParam(cmd, 2)) {
      int x = CmdParam(cmd, 3), y = CmdParam(cmd, 4);
      // Only the upper edges are clamped. For example, a map 20 wide with x = 25 gives x = 19.
      if (x > g_WorldMap.m_nWidth - 1) x = g_WorldMap.m_nWidth - 1;
      if (y > g_WorldMap.m_nHeight - 1) y = g_WorldMap.m_nHeight - 1;
      h.m_bMapPosition = 1;
      h.m_nMapX = x;
      h.m_nMapY = y;
      h.m_nMapDirection = 0;  // facing down
    }
  }
  // p5 turns on the start override, taking the position from p6 and p7 and the facing from p8.
  // Facing 2 copies the first hero's m_bFaceRight, or uses 0 when there is no hero.
  h.m_bStartOverride = CmdParam(cmd, 5) ? 1 : 0;
  if (h.m_bStartOverride) {
    h.m_nStartX = CmdParam(cmd, 6);
    h.m_nStartY = CmdParam(cmd, 7);
    int facing = CmdParam(cmd, 8);
    if (facing == 2) facing = FirstHero() ? FirstHero()->m_bFaceRight : 0;
    h.m_nStartFacing = facing;
  }
  // Rewritten on every run, so a clear without p10 turns it off.
  h.m_bReplayCleared = CmdParam(cmd, 10) != 0 ? 1 : 0;
  return 1;
}

// ---- game wait and message ------------------------------------------------------------

int ExecGameWait(cChara&, const cEdCmd& cmd) {
  // The product is taken in 64 bits and clamped into 0..INT32_MAX. For example, p0 = 10 holds for
  // 60, and a negative p0 holds for 0.
  const long long frames = static_cast<long long>(CmdParam(cmd, 0)) * 6;
  CmdHost().Hold(0, frames > INT32_MAX ? INT32_MAX : (frames < 0 ? 0 : static_cast<int>(frames)), 0);
  return 0;
}

int ExecMessage(cChara& c, const cEdCmd& cmd, int held) {
  cStageState* s = g_lpStageState;
  // While the stage is closing, the message command does nothing.
  if (s && s->m_bCloseRequested) return 0;
  const int idOn = CmdParam(cmd, 12);
  // With the ID option on and p15 set, the message with ID p13 is erased instead of shown.
  if (idOn && CmdParam(cmd, 15)) {
    CmdHost().EraseMessage(CmdParam(cmd, 13));
    return 0;
  }
  cMessageRequest r;
  r.m_strText = cmd.m_strText.c_str();
  r.m_nPosition = CmdParam(cmd, 0);
  r.m_nUnit = CmdParam(cmd, 18);
  r.m_nX = CmdParam(cmd, 1);
  r.m_nY = CmdParam(cmd, 2);
  r.m_nOffsetX = CmdParam(cmd, 3);
  r.m_nOffsetY = CmdParam(cmd, 4);
  r.m_bKeepInside = CmdParam(cmd, 5);
  r.m_bFollowScreen = CmdParam(cmd, 10);
  r.m_nDisplayKind = CmdParam(cmd, 6);
  // p17 shows the message for a single frame; otherwise the time is p7 * 6, capped at INT32_MAX.
  // For example, p7 = 5 gives 30.
  const long long frames = CmdParam(cmd, 17) ? 1 : static_cast<long long>(CmdParam(cmd, 7)) * 6;
  r.m_nFrames = frames > INT32_MAX ? INT32_MAX : static_cast<int>(frames);
  r.m_bFreeze = CmdParam(cmd, 8);
  // Positions 1-3 tie the message to c and 4-6 to the first hero, with 0 when there is no hero.
  // Other positions leave the request's own m_nCharaId.
  if (r.m_nPosition >= 1 && r.m_nPosition <= 3) r.m_nCharaId = c.m_nObjectNo;
  if (r.m_nPosition >= 4 && r.m_nPosition <= 6) r.m_nCharaId = FirstHero() ? FirstHero()->m_nObjectNo : 0;
  r.m_bHeld = held;
  r.m_bSubstitute = CmdParam(cmd, 9);
  r.m_bAutoUpdate = CmdParam(cmd, 11);
  r.m_nUpdateFrames = CmdParam(cmd, 16);
  r.m_bFrame = CmdParam(cmd, 14);
  r.m_bIdOn = idOn;
  r.m_nId = CmdParam(cmd, 13);
  r.m_bChoices = CmdParam(cmd, 19);
  // The input delay and the sound apply only to a frozen message of display kind 0, and only on a
  // first run (held 0), not when it runs again while held.
  const bool keyWait = r.m_bFreeze && r.m_nDisplayKind == 0;
  if (keyWait && !held) {
    r.m_nInputDelay = 20;
    // The key-waiting message's own sound.
    if (s) s->SystemSound(11);
  }
  const cMessageResult res = CmdHost().ShowMessage(r);
  // Choice results are used only when the message froze play and offered choices. p20 writes the
  // chosen value to A, and the chosen index is recorded in every play mode except 4.
  if (r.m_bFreeze && res.m_bHadChoices) {
    if (CmdParam(cmd, 20)) WriteResultA(res.m_nChosenValue);
    if (g_PlayEnv.m_nPlayMode != 4) CmdHost().RecordChoice(res.m_nChosenIndex);
  }
  return 0;
}
