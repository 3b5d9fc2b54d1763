/*
 * Runs the frame shared by the menu scenes and the helpers their states call. Frame prepares
 * player 0's input, runs Enter on the first frame only, then hands the current state to RunState;
 * cListScene maps state 0 to the fade-in, 1 to the list and any other value to the leave. A list
 * scene keeps one 640 x 480 picture in g_vecSceneSD: it is made at Enter, rendered again when its
 * surface reports lost, and copied to the back buffer every frame. Leave fades out, and
 * FinishLeave makes the scene manager's next scene current.
 */
#include "game/menu_scene.h"

#include <algorithm>

#include "data/fileutil.h"
#include "data/log.h"
#include "data/program.h"
#include "data/record.h"
#include "game/globals.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "platform/win/messaging.h"
#include "platform/win/messages.h"
#include "play/play_scene.h"

int cMenuScene::Frame() {
  if (g_bErrorStop) return 0;
  cPlayerInput& input = g_vecPlayerInput.At(0);
  input.RepeatDirections();
  // Mask 3 is buttons 1 and 2 (decide and cancel), so holding either one triggers a single action
  // rather than one per frame.
  input.PressOnce(3);
  // m_nState starts at -1, so this branch runs once; the state becomes 0 even after a thrown text,
  // so Enter is never retried.
  if (m_nState == -1) {
    try {
      Enter();
    } catch (const char* text) {
      FatalErrorF(g_hWnd.load(), "%s", text ? text : "");
    }
    m_nState = 0;
  }
  // Tested again because Enter may have set the error stop (through StopGame); the state function
  // is then skipped.
  if (!g_bErrorStop) RunState(m_nState);
  return 0;
}

WORD cMenuScene::Directions() { return g_vecPlayerInput.At(0).m_wDirection; }
WORD cMenuScene::Buttons() { return g_vecPlayerInput.At(0).m_wButton; }

bool cMenuScene::FadeInStep() {
  return DDFadeIn(g_CurPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeStep, g_BasePalette, 0);
}

bool cMenuScene::FadeOutStep() {
  return DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, g_SceneManager.m_nFadeStep, g_BasePalette, 0);
}

void cMenuScene::FinishLeave(int thisScene) {
  DDClearSurface(&BackBuffer, 16);
  g_MenuCursor.Reset();
  g_SceneManager.m_nLastScene = thisScene;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

int BuildShownEntries(const cVector<cCmd>& list, int* kinds, int capacity) {
  int count = 0;
  for (int i = 0; i < list.GetSize() && count < capacity; ++i)
    if (list[static_cast<size_t>(i)].m_bEnabled) kinds[count++] = i;
  // Example: enabled flags {0, 1, 1} give kinds {1, 2} and 2; all disabled give kinds {0} and 1,
  // so a caller clamping a row to count - 1 always has a row.
  if (count == 0) kinds[count++] = 0;
  return count;
}

int WidestEntry(const cVector<cCmd>& list, const int* kinds, int count) {
  int widest = 0;
  // Widths are counted with CountChars, in characters, not bytes.
  for (int i = 0; i < count; ++i) widest = std::max(widest, CountChars(list.At(kinds[i]).m_strText.c_str()));
  return widest;
}

void RequestSceneBgm(int entry) {
  // An entry past the end of either system list asks for music number 0 with loop flag 0.
  const int number = entry < g_System.m_vBgm.GetSize() ? static_cast<int>(g_System.m_vBgm[static_cast<size_t>(entry)]) : 0;
  const BYTE flag = entry < g_System.m_vBgmLoop.GetSize() ? g_System.m_vBgmLoop[static_cast<size_t>(entry)] : 0;
  RequestBgm(number, flag, entry);
}

void StopGame() { QuitPlay(nullptr); }

void PostCloseToMainWindow() {
  if (HWND w = g_hWnd.load()) PostMessageA(w, WM_CLOSE, 0, 0);
}

void DrawAccessory(int x, int y, int w, int h, int sx, int sy) {
  DDBlt(&BackBuffer, x, y, w, h, &g_SD[kAccessorySurface], sx, sy, 1);
}

void DrawSmallCursor() {
  const CURSORDATA* c = g_MenuCursor.m_lpCurrent;
  if (c) DrawAccessory(c->nX, c->nY, 16, 16, 64, 0);
}

// Multiplied before dividing: rows 10, count 40 give a thumb of 10 * 16 * 10 / 40 = 40 pixels on a
// 160-pixel track.
int ScrollThumbHeight(int rows, int count) { return count > 0 ? rows * 16 * rows / count : 0; }

// With the same list, top 20 puts the thumb 20 * 160 / 40 = 80 pixels down; count 0 gives 0.
int ScrollThumbOffset(int top, int rows, int count) { return count > 0 ? top * 16 * rows / count : 0; }

void DrawListScrollBar(DDSURFACEDATA* surface, int x, int y, int top, int rows, int count) {
  DDSURFACEDATA* accessory = &g_SD[kAccessorySurface];
  // The track goes first so the thumb is drawn over it.
  if (rows > 0) DDBltEx(surface, x, y, 16, 16 * rows, accessory, 80, 16, 16, 16, 1);
  const int height = ScrollThumbHeight(rows, count);
  if (height > 0) DDBltEx(surface, x, y + ScrollThumbOffset(top, rows, count), 16, height, accessory, 64, 16, 16, 16, 1);
}

void DrawProportionalText(Font& font, DDSURFACEDATA* surface, int x, int y, const char* text, int pitch) {
  const std::int32_t cache = font.m_bCache;
  font.m_nPitch = 0;
  font.m_bCache = 0;
  font.DrawText(surface, x, y, text, 1);
  font.m_bCache = cache;
  // The pitch is set to the argument, not to the value it had before the call.
  font.m_nPitch = pitch;
}

void ReleaseSceneSurfaces() {
  DDReleaseSurfaceVector(g_vecSceneSD);
  g_vecSceneSD.clear();
  g_vecSceneDesc.clear();
}

bool MakeSceneSurface(int width, int height, int colorKey) {
  // Any earlier scene surface is released first, so at most one exists.
  ReleaseSceneSurfaces();
  if (DDAddSurface(g_vecSceneSD, g_vecSceneDesc, width, height, colorKey, 0, DTMEMORYTYPE_VIDEO_RT, 0)) return true;
  StopGame();
  return false;
}

// Null before CreatePicture or after a failed one.
DDSURFACEDATA* SceneSurface() { return g_vecSceneSD.empty() ? nullptr : &g_vecSceneSD.At(0); }

// ---- list scenes ------------------------------------------------------------------------------

cListScene::~cListScene() {
  // Releases the two pictures LoadListScene loaded and the list picture.
  DDReleaseSurface(&g_SD[kAccessorySurface]);
  DDReleaseSurface(&g_SD[kSurfaceWindow]);
  ReleaseSceneSurfaces();
}

void cListScene::LoadListScene(int bgm) {
  RequestSceneBgm(bgm);
  static const int kSurfaces[] = {kAccessorySurface, kSurfaceWindow};
  if (!DDLoadSurfaceTable(g_SD, kSurfaces, 2)) StopGame();
}

void cListScene::CreatePicture() {
  // The picture is rendered only when its surface could be made.
  if (MakeSceneSurface(640, 480, 0)) RenderPicture();
}

void cListScene::RenderPicture() {
  if (DDSURFACEDATA* picture = SceneSurface()) RenderPicture(picture);
}

void cListScene::DrawPicture() {
  if (DDSURFACEDATA* picture = SceneSurface()) {
    // After a lost device the contents are rendered again and the flag cleared, so later frames
    // only copy.
    if (picture->bLost) {
      RenderPicture(picture);
      picture->bLost = 0;
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, picture, 0, 0, 0);
  }
  CycleBlinkColours();
}

void cListScene::RunState(int state) {
  switch (state) {
    case 0: FadeIn(); break;
    case 1: ListState(); break;
    default: Leave(); break;
  }
}

int cListScene::FadeIn() {
  // At 8 bits per pixel the picture is rendered anew on every fade frame before it is shown.
  if (g_nBpp == 8) RenderPicture();
  DrawPicture();
  if (FadeInStep()) m_nState = 1;
  return 0;
}

int cListScene::Leave() {
  // The scene's own index is passed on so the manager records it as the scene left last.
  if (FadeOutStep()) FinishLeave(m_nSceneIndex);
  return 0;
}
