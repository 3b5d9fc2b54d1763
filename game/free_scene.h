// Scene 4, free play: every stage file of the project's stage folder in a
// list; the file played last is remembered in the free-play record
// (user_data\Free.dat).  Button 1 starts the chosen stage through
// StartStageByPath and the play scene, button 2 returns to the title.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "game/menu_scene.h"
#include "media/surface.h"

// One stage file of the list: the path as the folder search gave it and the
// file name alone.
struct cFreeStageEntry {
  cString m_strPath;
  cString m_strName;
};
extern cVector<cFreeStageEntry> g_vecFreeStage;

// Rebuilds g_vecFreeStage from data\stg4\ (every extension beginning with
// "stg4"), in the order the search returns the files.
void BuildFreeStageList();

class cFreeScene : public cMenuScene {
 public:
  ~cFreeScene() override;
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
  void UpdateFreeCount();
  void CreateFreeList();
  void RenderFreeList(DDSURFACEDATA* surface);
  void RenderList();
  void DrawFreeList();
};

cScene* NewFreeScene();
