// Scene 1, the story mode's world map: the hero walks cell by cell over the
// project's world map; worlds (events whose active page is a world) are
// entered after a two-row confirmation, their stage loaded and the play
// scene started.  Shows the lives, the name and best score of the world
// under the hero and optionally its ranking; button 2 opens the world-map
// menu.  Coming back from a play it saves automatically, continues an
// unfinished world or steps the hero back off a world it failed.
#pragma once

#include "data/worldmap.h"
#include "game/menu_scene.h"
#include "media/animator.h"
#include "media/surface.h"

class cWorldMapScene : public cMenuScene {
 public:
  ~cWorldMapScene() override;
  void Enter() override;
  int FadeIn() override;
  int Leave() override;

  int m_nViewX = 0;
  int m_nViewY = 0;
  cEdWorldEvent* m_pEvent = nullptr;
  cEdWorldEventPage* m_pPage = nullptr;
  int m_nFacing = 0;  // 0 down, 1 up, 2 left, 3 right
  CURSORDATA m_PrevCursor{};
  CURSORDATA m_InfoCursor{};
  int m_nWorldBest = 0;

 protected:
  void RunState(int state) override;

 private:
  void Walking();
  void Confirmation();
  void RankingButtons(WORD buttons);
  void OpenConfirmation();
  void Decline();
  void LookUpEvent();
  void MoveOnMap(CURSORDATA& cursor, WORD directions);
  void PutHero(int column, int row);
  void UpdateWorldInfo();
  void EnterWorld();
  void RenderView();
  void RenderMap(DDSURFACEDATA* surface);
  void DrawWorldMap(bool withInformation);
  void DrawHero();
  void CreateRankingBox();
  void RenderRankingBox();
};

// The first page of the event whose appearance conditions hold; null for a
// null event or when none holds.
cEdWorldEventPage* FindActivePage(cEdWorldEvent* event);
// Whether the comparison `code` (0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 multiple
// of, 7 not a multiple of) holds between a variable's value and a page's
// value; false for any other code.
bool CompareWorldCondition(int code, int value, int operand);
bool IsWorldCleared(const cEdWorldEventPage* page);
bool IsWorldPassable(const cEdWorldEventPage* page);
// The world map's cell index of (x, y), x and y kept inside the map.
int MapCellIndex(int x, int y);
// Whether the hero cannot step onto (x, y): a wall page, or no active page
// and an impassable chip.
bool IsMapCellBlocked(int x, int y);

extern MENUPOS g_ConfirmMenuPos;
extern MENUPOS g_RankingBoxPos;
// The view the map picture was rendered for last (-1 at program start).
extern int g_nMapViewX;
extern int g_nMapViewY;
extern int g_bConfirmStageLoaded;
extern int g_nHeroAnimCount;

cScene* NewWorldMapScene();
