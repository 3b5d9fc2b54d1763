// The command executors: the table of the 40 character command kinds that a
// flow's commands run through (one call per command tick), and the table of
// the 25 item command kinds that a hero's item runner goes through.
// The executors themselves are declared in cmd_execs.h.
#pragma once

#include <cstdint>

class cChara;
class cFlowCmd;
class cEdCmd;

// An executor: (the acting character, its command state).  The result is not
// used by the flows; a command ends early only by writing its m_nRemain.
using CmdExec = int (*)(cChara& actor, cFlowCmd& cmd);
extern const CmdExec CmdExecTable[40];
// Runs the executor of the command's kind (nothing for kinds outside the
// table or a command without its record).
int DispatchCmd(cChara& actor, cFlowCmd& cmd);

// An item executor: (the character taking the item, the item's command);
// 0 lets the item's next command run, anything else ends the item's list.
using ItemCmdExec = int (*)(cChara& actor, const cEdCmd& cmd);
extern const ItemCmdExec ItemCmdExecTable[25];
// Runs an item command through its table entry (0 for kinds outside it).
int DispatchItemCmd(cChara& actor, const cEdCmd& cmd);
// "フローの変更": adds, changes or removes the character's flows; while the
// first hero runs its own flows, the change waits in its queue (unless forced).
void ExecItemChangeFlow(cChara& actor, const cEdCmd& cmd, int forced);
// Set by the item message command after its first message; the item runner
// clears it before an item's first command.
extern std::int32_t g_bItemMessage;

// The warp command (kind 20): 1 when the character moved, 0 when the place
// was outside the scroll range or inside solid blocks (nothing moved).
// statusChange: the warp comes from a position set as a status (status
// operation or code).
int ExecWarp(cChara& actor, cFlowCmd& cmd, int statusChange);
// Puts `other` into target slot 0-3 of `chara`; with allowClear off an empty
// `other` changes nothing.
void SetTarget(cChara& chara, int slot, cChara* other, int allowClear);
// The code command (kind 37): its text run for the actor.
int ExecCode(cChara& actor, cFlowCmd& cmd);
