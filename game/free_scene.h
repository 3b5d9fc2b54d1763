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

class cFreeScene : public cListScene {
 public:
  cFreeScene() : cListScene(kSceneFree) {}
  void Enter() override;

  int m_nTop = 0;
  int m_nCount = 0;
  int m_nRows = 0;

 protected:
  void ListState() override;
  void RenderPicture(DDSURFACEDATA* surface) override { RenderFreeList(surface); }
  using cListScene::RenderPicture;

 private:
  void UpdateFreeCount();
  void RenderFreeList(DDSURFACEDATA* surface);
};

cScene* NewFreeScene();
