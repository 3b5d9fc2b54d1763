// Scene 2, the world-map menu: save into a story slot (with a
// confirmation), switch automatic saving on or off, go back to the world
// map, or return to the title after a confirmation.  Keeps the world map's
// music and draws on a plain background.
#pragma once

#include "game/menu_scene.h"

class cSaveSlotScene : public cMenuScene {
 public:
  ~cSaveSlotScene() override;
  void Enter() override;
  int FadeIn() override;
  int Leave() override;

  int m_nEntryCount = 0;
  int m_anEntryKind[4] = {};
  int m_nSlotTop = 0;
  int m_nSlotRows = 0;

 protected:
  void RunState(int state) override;

 private:
  void Menu();
  void Save();
  void AutoSave();
  void ToTitle();
  void DrawMenuScreen();
  void DrawSlotList();
  void BackToMenu();
};

// World-map menu entries (indices of the system record's world-map menu list).
enum MapMenuEntry : int {
  kMapMenuSave = 0,
  kMapMenuAutoSave = 1,
  kMapMenuBack = 2,
  kMapMenuToTitle = 3,
};

extern MENUPOS g_MapMenuPos;
extern MENUPOS g_MapMenuTotalPos;
extern MENUPOS g_SaveSlotListPos;
extern MENUPOS g_SaveConfirmPos;
extern MENUPOS g_AutoSavePos;
extern MENUPOS g_NoSlotPos;
extern MENUPOS g_ToTitlePos;

cScene* NewSaveSlotScene();
