// The command executors that the runtime's own operations call.
#pragma once

class cChara;
class cFlowCmd;

// The warp command (kind 20).  statusChange: the warp comes from a position
// set as a status (status operation or code).
int ExecWarp(cChara& actor, cFlowCmd& cmd, int statusChange);
