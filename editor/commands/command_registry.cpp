/*
 * Fills the table of kind-dialog makers by calling each group's registration function; the picker
 * calls RegisterCommandDialogs itself before its first run.
 */
#include "editor/commands/command_dialog.h"
#include "editor/commands/facing_jump_dialogs.h"
#include "editor/commands/game_dialogs.h"
#include "editor/commands/look_dialogs.h"
#include "editor/commands/message_dialog.h"
#include "editor/commands/move_dialogs.h"
#include "editor/commands/screen_dialogs.h"
#include "editor/commands/shot_dialogs.h"
#include "editor/commands/status_dialogs.h"
#include "editor/commands/warp_target_dialogs.h"

// Every group of kind dialogs enters its makers once.
void RegisterCommandDialogs() {
  // The flag is set before the groups register, so every later call returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterMoveDialogs();
  RegisterFacingJumpDialogs();
  RegisterShotDialogs();
  RegisterMessageDialog();
  RegisterLookDialogs();
  RegisterScreenDialogs();
  RegisterGameDialogs();
  RegisterStatusDialogs();
  RegisterWarpTargetDialogs();
}
