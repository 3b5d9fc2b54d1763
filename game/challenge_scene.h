// Scene 3, the challenge mode's list of numbered stages: how many are open,
// which are cleared, their best scores and optionally the ranking of the
// selected stage.  Button 1 loads the selected stage and starts the play
// scene, button 2 returns to the title.
#pragma once

#include "data/cstring.h"
#include "game/menu_scene.h"
#include "media/surface.h"

class cChallengeScene : public cListScene {
 public:
  cChallengeScene() : cListScene(kSceneChallenge) {}
  void Enter() override;

  int m_nTop = 0;
  int m_nCount = 0;
  int m_nRows = 0;

 protected:
  void ListState() override;
  void RenderPicture(DDSURFACEDATA* surface) override { RenderChallengeList(surface); }
  using cListScene::RenderPicture;

 private:
  void UpdateChallengeCount();
  void SelectChallengeStage(int n);
  void RenderChallengeList(DDSURFACEDATA* surface);
};

// The path of challenge stage n (from 1): "data\stg4\c" + n with at least
// two digits + "-1.stg4"; the loader plays the newest numbered file of it.
void MakeChallengeStagePath(cString& out, int n);

// The row and the first shown row of the stage started last (restored by
// the next Enter).
extern int g_nChallengeRow;
extern int g_nChallengeTop;
extern MENUPOS g_ChallengeRankingPos;

cScene* NewChallengeScene();
