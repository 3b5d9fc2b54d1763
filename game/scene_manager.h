// The scene manager: owns the eight scenes of the game (title, world map,
// save slots, challenge, free stages, replay list, play, options), creates
// the current one on demand and runs one frame of the game per call from the
// game thread: pacing, lost-surface recovery, input, scene switching, the
// scene's frame, the frame-rate display and presentation.  Also the small
// services every scene uses: the blinking highlight colours, the music
// request and the loading picture.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/wintypes.h"
#include "play/scene.h"

// Scene indices (the slots hold them in the order 0,1,2,3,4,5,7,6).
enum SceneIndex : int {
  kSceneTitle = 0,
  kSceneWorldMap = 1,
  kSceneSaveSlots = 2,
  kSceneChallenge = 3,
  kSceneFree = 4,
  kSceneReplayList = 5,
  kScenePlay = 6,
  kSceneOptions = 7,
  kSceneCount = 8,
};

// Makes a new scene of one index; the scenes of later issues register theirs.
// A scene without a factory is absent and its frames are empty.  Returns the
// factory it replaces.
using SceneFactory = cScene* (*)();
SceneFactory SetSceneFactory(int index, SceneFactory factory);

class cSceneManager {
 public:
  // One frame of the game: 1 after a complete frame, 0 when lost surfaces
  // could not be restored (the caller then closes the game).
  int Frame();
  // Makes scene `index` exist and deletes every other scene.  An index above
  // 7 only deletes.
  void Switch(int index);
  // Deletes all eight scenes.
  void DestroyAll();
  // Shows the back buffer.
  void Present();
  // DirectDraw: restores lost surfaces; 0 when that failed.
  int RestoreLostSurfaces();
  // Reads this frame's input of every player.
  void PollInput();
  // DirectDraw paces frames by the timer: waits until the next one is due.
  void WaitFrameDue();

  // The scene of index `index`, or null.
  cScene* Scene(int index) const;

  int m_nScene = 0;
  int m_nNextScene = 0;
  int m_nLastScene = 0;
  int m_nChallengeStage = 0;
  int m_nChallengeCount = 0;
  int m_bRankingOn = 0;
  int m_nFadeStep = 10;
  int m_nLastBgm = 0;
  int m_nLastBgmFlag = 0;

 private:
  cScene* m_pSlot[kSceneCount] = {};
};

extern cSceneManager g_SceneManager;

// Frames are paced by the timer instead of the display.
extern std::atomic<int> g_bTimerPacing;
// Frames run since start, frames of the last full second and the frame-time
// average shown by the frame-rate display.
extern std::uint32_t g_nFrameCount;
extern int g_nFps;
extern int g_nFrameMsAverage;

// The highlight colours: entries 1..9 are used (entry 0 stays plain white),
// each a diffuse colour 0xAARRGGBB and a colour operation.
struct BLINKCOLOUR {
  DWORD dwColour;
  int nColourOp;
};
constexpr int kBlinkColourCount = 10;
extern BLINKCOLOUR g_BlinkColours[kBlinkColourCount];
void CycleBlinkColours();
void ResetBlinkColours();

// One step of a value swinging between min and max: rising (direction 0)
// adds step and turns at max; falling subtracts and turns at min, returning 1
// then (one full swing done).  A step that would pass a bound is undone.
int PingPongStep(int& value, int& direction, int step, int min, int max);

// Asks the UI thread to change the music (message 1030, wParam kind), unless
// the same music with a non-zero flag is already requested.
void RequestBgm(int number, BYTE flag, int kind);
constexpr UINT kMsgChangeBgm = 1030;
constexpr UINT kMsgDeviceRestore = 1124;

// DirectDraw at 8 bits: loads the mixing table bmp\hbt\hbtNN.dat and
// palette variant `variant` (0..11 the colour blocks turned, 12 on one block
// everywhere) into the working palette and the display; 0 after a failure
// (reported).  1 in every other mode.
int LoadHbtPalette(int variant);
// DirectDraw in a window: the back buffer stretched onto the window's client
// area (g_rcClient, screen coordinates) of the primary surface.
void ShowBackBufferInClient();

// Draws the loading picture over the whole screen and presents it.
void ShowLoadingScreen();
