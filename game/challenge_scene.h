// Scene 3, the challenge mode's list of numbered stages: how many are open,
// which are cleared, their best scores and optionally the ranking of the
// selected stage.  Button 1 loads the selected stage and starts the play
// scene, button 2 returns to the title.
#pragma once

#include "data/cstring.h"
#include "game/menu_scene.h"
#include "media/surface.h"

class cChallengeScene : public cMenuScene {
 public:
  ~cChallengeScene() override;
  void Enter() override;
  int FadeIn() override;
  int Leave() override;

  int m_nTop = 0;
  int m_nCount = 0;
  int m_nRows = 0;

 protected:
  void RunState(int state) override;

 private:
  void List();
  void UpdateChallengeCount();
  void SelectChallengeStage(int n);
  void CreateChallengeList();
  void RenderChallengeList(DDSURFACEDATA* surface);
  void RenderList();
  void DrawChallengeList();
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
