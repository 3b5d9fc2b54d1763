#include "runtime/cmd_exec.h"

int ExecWarp(cChara& actor, cFlowCmd& cmd, int statusChange) {
  // STUB: the warp is filled in with the warp and target commands; until
  // then it moves nothing and reports "not done" (0).
  return 0;
}
