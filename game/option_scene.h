// Scene 7, the options: the option entries of the system record and the
// values of the player's options (palette, gamepad, music, sound volume,
// ranking registration and name, replay saving, playback order and message
// wait).  Palette and volume change at once, music when the scene is left;
// the options are written to user_data\Option.dat when the scene is left.
#pragma once

#include "game/menu_scene.h"
#include "media/surface.h"

class cOptionScene : public cListScene {
 public:
  cOptionScene() : cListScene(kSceneOptions) {}
  void Enter() override;
  // The fade out; then the music option takes effect and Option.dat is written.
  int Leave() override;

  int m_nEntryCount = 0;
  int m_anEntryKind[10] = {};
  int m_nEditKind = 0;
  int m_nOldValue = 0;
  int* m_pnValue = nullptr;
  int m_nMin = 0;
  int m_nMax = 0;

 protected:
  void ListState() override;
  void RenderPicture(DDSURFACEDATA* surface) override { RenderOptionList(surface); }
  using cListScene::RenderPicture;

 private:
  void Options();
  void Edit();
  void RenderOptionList(DDSURFACEDATA* surface);
  void SetEditedValue(int value);
};

// Option entries (indices of the system record's option list).
enum OptionKind : int {
  kOptionColor = 0,
  kOptionGamepad = 1,
  kOptionMusic = 2,
  kOptionSound = 3,
  kOptionRankingEntry = 4,
  kOptionRankingName = 5,
  kOptionReplaySave = 6,
  kOptionReplayOrder = 7,
  kOptionReplayWait = 8,
  kOptionBack = 9,
};

// The x of an option's value: (characters of its text + 6) * 16, at least 224.
int OptionValueX(int kind);
// The x of the help text: centred on the screen by the width of its text
// window in the message font.
int OptionHelpX(const char* help);
// The value text of option `kind` as the list shows it.
cString OptionValueText(int kind);
// Sets every buffer of the sound table to the volume of step `step` (0..10).
void ApplySoundVolume(int step);
// At leaving: music off stops the music; on with nothing playing makes the
// next scene ask for its music again.
void ApplyMusicOption();

cScene* NewOptionScene();
