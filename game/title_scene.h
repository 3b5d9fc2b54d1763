// Scene 0, the title: the title picture and a menu of up to seven entries of
// the system record (new story, continue, challenge, free, replay, options,
// quit).  It picks the play and game modes, chooses a story slot for a new
// or continued game, prepares the save data and hands over to the scene of
// the chosen entry.
#pragma once

#include "game/menu_scene.h"

class cTitleScene : public cMenuScene {
 public:
  ~cTitleScene() override;
  void Enter() override;
  int FadeIn() override;
  int Leave() override;

  int m_nEntryCount = 0;
  int m_anEntryKind[7] = {};
  int m_nSlotTop = 0;
  int m_nSlotRows = 0;

 protected:
  void RunState(int state) override;

 private:
  void MainMenu();
  void SlotChoice(bool newGame);
  void BuildMenuBox();
  void RenderMenuBox();
  void DrawMainScreen();
};

// Title entries (indices of the system record's title-menu list).
enum TitleEntry : int {
  kTitleNewStory = 0,
  kTitleContinue = 1,
  kTitleChallenge = 2,
  kTitleFree = 3,
  kTitleReplay = 4,
  kTitleOptions = 5,
  kTitleQuit = 6,
};

extern MENUPOS g_TitleMenuPos;
extern MENUPOS g_SlotListPos;

// Prepares g_SaveData for a new story game: reset, the world map's start
// position, lap 0 and the story's lives.
void StartNewGame();

// Makes the title scene (the scene manager's factory of scene 0).
cScene* NewTitleScene();
