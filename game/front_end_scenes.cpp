// The factories of the front-end scenes, registered with the scene manager.
#include "game/challenge_scene.h"
#include "game/free_scene.h"
#include "game/menu_scene.h"
#include "game/option_scene.h"
#include "game/replay_scene.h"
#include "game/scene_manager.h"
#include "game/saveslot_scene.h"
#include "game/title_scene.h"
#include "game/worldmap_scene.h"

// Maps each of seven front-end scene ids to its creation function; game start-up calls this after
// resetting the save data and before the play link is installed, while the play scene id is set
// elsewhere.
void RegisterFrontEndScenes() {
  SetSceneFactory(kSceneTitle, &NewTitleScene);
  SetSceneFactory(kSceneWorldMap, &NewWorldMapScene);
  SetSceneFactory(kSceneSaveSlots, &NewSaveSlotScene);
  SetSceneFactory(kSceneChallenge, &NewChallengeScene);
  SetSceneFactory(kSceneFree, &NewFreeScene);
  SetSceneFactory(kSceneReplayList, &NewReplayScene);
  SetSceneFactory(kSceneOptions, &NewOptionScene);
}
