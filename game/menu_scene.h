// What the game's menu scenes (title, world map, world-map menu, challenge
// list, free-stage list, replay list, options) have in common: the frame
// that reads player 0's menu input, runs Enter once and then the current
// state; the fades in and out; the end of a scene's Leave; the shown entries
// of a menu list of the system record; and the small services the states
// share (sounds, the cursor pictures, stopping the game).
#pragma once

#include "data/containers.h"
#include "data/system.h"
#include "media/font.h"
#include "media/surface.h"
#include "game/scene_manager.h"
#include "play/scene.h"
#include "platform/base/wintypes.h"

// A position record of a menu: x and y of a box's top-left corner (the two
// other values are kept at 0).
struct MENUPOS {
  int x;
  int y;
  int reserved0;
  int reserved1;
};

// Buttons of the menus (bits of player 0's button word).
constexpr WORD kButtonDecide = 1;   // button 1
constexpr WORD kButtonCancel = 2;   // button 2
constexpr WORD kButton3 = 4;
constexpr WORD kButton4 = 8;
constexpr WORD kButton5 = 16;

// System sounds the menus play.
constexpr int kSoundCursor = 0;
constexpr int kSoundDecide = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundError = 3;
constexpr int kSoundMenu = 4;
constexpr int kSoundSave = 5;
constexpr int kSoundPage = 6;

class cMenuScene : public cScene {
 public:
  // The frame of every menu scene: nothing once the error stop is set;
  // player 0's directions repeat and buttons 1 and 2 report once per press;
  // the first frame runs Enter (a thrown text ends the program through
  // FatalErrorF) and state 0; then the current state runs.
  int Frame() override;

  int m_nState = -1;  // -1 until Enter has run
  int m_nSubState = 0;

 protected:
  // Runs the state function of `state`.
  virtual void RunState(int state) = 0;

  // Player 0's direction and button bits of this frame.
  static WORD Directions();
  static WORD Buttons();

  // One step of the fade from black / to black; true when it has finished.
  static bool FadeInStep();
  static bool FadeOutStep();
  // The end of Leave: the screen cleared to colour 16, the cursor reset,
  // `thisScene` noted as the scene left last and the next scene made
  // current (the scene manager switches on its next frame).
  static void FinishLeave(int thisScene);
};

// The scene's work surfaces (g_vecSceneSD): all released, or replaced by
// one surface of width x height (false, after the error stop, when it cannot
// be made).  SceneSurface is that surface, or null.
void ReleaseSceneSurfaces();
bool MakeSceneSurface(int width, int height, int colorKey);
DDSURFACEDATA* SceneSurface();

// A menu scene that draws a full-screen list picture (challenge, free
// stages, options, replays): states 0 fade-in, 1 the list, 2 leave; the
// accessory and window pictures loaded at Enter; the list picture rendered
// again after a lost device.
class cListScene : public cMenuScene {
 public:
  explicit cListScene(int sceneIndex) : m_nSceneIndex(sceneIndex) {}
  ~cListScene() override;
  int FadeIn() override;
  int Leave() override;

 protected:
  void RunState(int state) override;
  // State 1.
  virtual void ListState() = 0;
  // Draws the whole list picture into `surface`.
  virtual void RenderPicture(DDSURFACEDATA* surface) = 0;
  // The start of Enter: the music of scene-music entry `bgm` and the two
  // pictures of the list scenes.
  void LoadListScene(int bgm);
  // One 640 x 480 list picture, rendered.
  void CreatePicture();
  // Renders the list picture again.
  void RenderPicture();
  // The list picture on the screen (rendered again after a lost device) and
  // the blinking colours.
  void DrawPicture();

 private:
  int m_nSceneIndex;
};

// Fills `kinds` with the index of every shown entry of `list` (at most
// `capacity`) and returns their number; entry 0 alone when none is shown.
int BuildShownEntries(const cVector<cCmd>& list, int* kinds, int capacity);
// The widest text of the shown entries in characters.
int WidestEntry(const cVector<cCmd>& list, const int* kinds, int count);
// Asks for the music of front-end scene-music entry `entry` (0 title,
// 1 story, 2 challenge, 3 free, 4 replay, 5 options).
void RequestSceneBgm(int entry);
// The game cannot go on: the error stop is set and the program asked to close.
void StopGame();
// Asks the main window to close (the title's quit entry).
void PostCloseToMainWindow();
// Draws a cell of bmp\Accessory.bmp on the back buffer, colour-keyed.
void DrawAccessory(int x, int y, int w, int h, int sx, int sy);
// The 16 x 16 menu cursor (64, 0) at the current cursor position.
void DrawSmallCursor();

// Draws `text` as it is (no format, no symbol pictures) with each
// character advancing by its own width, then puts the font's fixed advance
// `pitch` back.  The glyph cache draws fixed advances only, so it is set
// aside while the line is drawn.
void DrawProportionalText(Font& font, DDSURFACEDATA* surface, int x, int y, const char* text, int pitch);

// The scroll bar of a list of `count` entries showing `rows` from `top`:
// the track at (x, y) is 16 x 16 * rows (the accessory cell at (80, 16)),
// the thumb (cell (64, 16)) is rows * 16 * rows / count high at
// y + top * 16 * rows / count.  An empty list has no thumb.
int ScrollThumbHeight(int rows, int count);
int ScrollThumbOffset(int top, int rows, int count);
void DrawListScrollBar(DDSURFACEDATA* surface, int x, int y, int top, int rows, int count);

// Registers the factories of the front-end scenes with the scene manager
// (the program does this at start-up).
void RegisterFrontEndScenes();
