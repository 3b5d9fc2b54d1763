#include "game/scene_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/input.h"
#include "game/systemini.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/font.h"
#include "media/transmit.h"
#include "media/present.h"
#include "media/timer.h"
#include "platform/gfx/ddraw.h"
#include "platform/thread/clock.h"
#include "platform/win/messaging.h"
#include "play/play_scene.h"

cSceneManager g_SceneManager;
std::atomic<int> g_bTimerPacing{0};
std::uint32_t g_nFrameCount = 0;
int g_nFps = 0;
int g_nFrameMsAverage = 0;
BLINKCOLOUR g_BlinkColours[kBlinkColourCount];

namespace {

cScene* NewPlayScene() { return new (std::nothrow) cPlayScene; }

SceneFactory g_factories[kSceneCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, NewPlayScene, nullptr};

// The slot of each scene index: the options scene lives in slot 6 and the
// play scene in slot 7.
constexpr int kSlotOf[kSceneCount] = {0, 1, 2, 3, 4, 5, 7, 6};

int g_frameMsRing[16] = {};
int g_frameMsIndex = 0;
bool g_joysticksDetected = false;

int g_blinkValue[kBlinkColourCount] = {};
int g_blinkDirection[kBlinkColourCount] = {};
int g_blinkCycle = 0;
int g_paletteCycleCount = 0;

bool PlaySceneRunsFast() {
  return g_lpPlayScene && g_StageCopy.m_nFrameRate > 60;
}

IDirectDrawSurface7* SurfaceOf(const DDSURFACEDATA& sd) { return sd.lpDDS ? sd.lpDDS->lpSurface : nullptr; }

// One surface of a pool after the display lost the video memory: restored,
// then its picture read again from its file; a surface the scene draws
// itself (no file) is marked lost so that its owner draws it again.  An
// alias shares another surface's pixels and needs nothing more.  False when
// the surface or its picture does not come back.
bool RestorePoolSurface(DDSURFACEDATA& sd) {
  IDirectDrawSurface7* s = SurfaceOf(sd);
  if (!s || s->IsLost() != DDERR_SURFACELOST) return true;
  if (FAILED(s->Restore())) return false;
  if (sd.lpAlias) return true;
  const bool hasFile = sd.szFile[0] != '\0' && std::strcmp(sd.szFile, "E") != 0;
  if (hasFile) return DDReloadSurface(&sd, g_nBpp);
  sd.bLost = 1;
  return true;
}

// Rotates palette entries first..last towards the start: entry first + i
// takes the colour of entry first + (i + shift) modulo the range.
void RotatePaletteRange(PALETTEENTRY* palette, int first, int last, int shift) {
  const int count = last - first + 1;
  if (count <= 0) return;
  shift %= count;
  if (shift < 0) shift += count;
  std::rotate(palette + first, palette + first + shift, palette + last + 1);
}

}  // namespace

SceneFactory SetSceneFactory(int index, SceneFactory factory) {
  if (index < 0 || index >= kSceneCount) return nullptr;
  return std::exchange(g_factories[index], factory);
}

cScene* cSceneManager::Scene(int index) const {
  return index >= 0 && index < kSceneCount ? m_pSlot[kSlotOf[index]] : nullptr;
}

void cSceneManager::Switch(int index) {
  static constexpr int kDeleteOrder[kSceneCount] = {0, 2, 1, 3, 4, 5, 6, 7};
  for (int i : kDeleteOrder) {
    if (i == index) continue;
    cScene*& slot = m_pSlot[kSlotOf[i]];
    if (!slot) continue;
    cScene* scene = slot;
    slot = nullptr;
    if (i == kScenePlay && g_lpPlayScene == scene) g_lpPlayScene = nullptr;
    delete scene;
  }
  if (index < 0 || index >= kSceneCount) return;
  cScene*& slot = m_pSlot[kSlotOf[index]];
  if (slot || !g_factories[index]) return;  // a missing scene leaves the frame empty
  slot = g_factories[index]();
  if (!slot) {
    ReportOutOfMemory();
    return;
  }
  if (index == kScenePlay) g_lpPlayScene = static_cast<cPlayScene*>(slot);
}

void cSceneManager::DestroyAll() {
  for (int i = 0; i < kSceneCount; ++i) {
    cScene* scene = m_pSlot[i];
    m_pSlot[i] = nullptr;
    if (scene && g_lpPlayScene == scene) g_lpPlayScene = nullptr;
    delete scene;
  }
}

void cSceneManager::Present() {
  if (g_bUseD3D) {
    if (!DDFlip(g_nFrameRate, 0, nullptr) && g_nWindowMode && g_hWnd.load())
      SendMessageA(g_hWnd.load(), kMsgDeviceRestore, 0, 0);
    return;
  }
  IDirectDrawSurface7* primary = SurfaceOf(PrimarySD);
  IDirectDrawSurface7* back = SurfaceOf(BackBuffer);
  if (!primary || !back) return;
  // A stage faster than the display is not held back by its refresh.
  const bool fast = PlaySceneRunsFast();
  if (g_nWindowMode != 0) {
    // A window: after the start of the vertical blank the back buffer is
    // stretched onto the client area of the desktop's primary surface.
    if (!fast && lpDD) lpDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    ShowBackBufferInClient();
    return;
  }
  // Full screen: the flip waits for the display unless the timer paces the
  // frames; then the back buffer is copied across.
  if (g_bTimerPacing.load() == 0 && !fast) {
    primary->Flip(nullptr, DDFLIP_WAIT);
    return;
  }
  DDBlt(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
}

void ShowBackBufferInClient() {
  IDirectDrawSurface7* primary = SurfaceOf(PrimarySD);
  IDirectDrawSurface7* back = SurfaceOf(BackBuffer);
  if (!primary || !back) return;
  RECT client = g_rcClient;
  primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr);
}

int cSceneManager::RestoreLostSurfaces() {
  if (g_bUseD3D) return 1;
  IDirectDrawSurface7* primary = SurfaceOf(PrimarySD);
  if (!primary || primary->IsLost() != DDERR_SURFACELOST) return 1;
  // The primary, the back buffer, the fixed surfaces and the palette.
  DDRestore();
  bool ok = true;
  for (DDSurfaceVector* pool : {&g_vecCharaBmpSD, &g_vecEffectSD, &g_vecSwordSD})
    for (DDSURFACEDATA& sd : *pool) ok = RestorePoolSurface(sd) && ok;
  for (DDSURFACEDATA& sd : g_lstPictureSD) ok = RestorePoolSurface(sd) && ok;
  for (DDSURFACEDATA& sd : g_vecSceneSD) ok = RestorePoolSurface(sd) && ok;
  for (DDSURFACEDATA& sd : g_lstMesWndSD) ok = RestorePoolSurface(sd) && ok;
  // The fonts' digit strips are drawn again.
  for (int i = 0; i < kFontCount; ++i) {
    DDSURFACEDATA& sd = g_FontWorkSD[i];
    IDirectDrawSurface7* s = SurfaceOf(sd);
    if (!s || s->IsLost() != DDERR_SURFACELOST) continue;
    if (FAILED(s->Restore())) {
      ok = false;
      continue;
    }
    if (!sd.lpAlias) DrawDigitSheet(&sd, &g_Fonts[i]);
  }
  return ok ? 1 : 0;
}

void cSceneManager::PollInput() {
  cScene* current = Scene(m_nScene);
  bool inPlay = m_nScene == kScenePlay && g_lpPlayScene && current == g_lpPlayScene && g_lpPlayScene->m_nState == 2;
  if ((g_UserOption.m_nGamepad || !g_joysticksDetected) && !inPlay) {
    g_joysticksDetected = true;
    DetectJoysticks(g_hWnd.load(), g_nFrameRate, g_vecPlayerInput);
  }
  if (g_KeyConfig.m_bUse && g_vecPlayerInput.size() > 0) {
    PollConfiguredKeys(g_vecPlayerInput, 60);
    return;
  }
  for (int i = 0; i < static_cast<int>(g_vecPlayerInput.size()); ++i)
    g_vecPlayerInput[i].Poll(i, i == 0 ? 3 : 1, 60);
}

void cSceneManager::WaitFrameDue() {
  if (!g_bUseD3D) {
    while (!FrameDue(static_cast<UINT>(g_nFrameRate))) Sleep(1);
  }
}

int cSceneManager::Frame() {
  WaitFrameDue();
  ++g_nFrameCount;
  StartFrameClock();
  if (!g_bUseD3D && !RestoreLostSurfaces()) return 0;
  PollInput();
  // A scene that cannot be made stops the game with its reason; the frame
  // still ends.
  try {
    Switch(m_nScene);
  } catch (const char* text) {
    FatalErrorF(g_hWnd.load(), "%s", text ? text : "");
  }
  if (cScene* scene = Scene(m_nScene)) {
    scene->Frame();
  } else {
    // A scene that does not exist yet shows an empty frame.
    DDFillRectColor(&BackBuffer, 0, 0, 640, 480, 0);
  }
  g_nFps = static_cast<int>(CountFps(1));
  int ms = static_cast<int>(FrameClockMs(1));
  if (g_SystemIni.ShowFps != 0) {
    g_frameMsRing[g_frameMsIndex++] = ms;
    if (g_frameMsIndex >= 16) {
      g_frameMsIndex = 0;
      int sum = 0;
      for (int v : g_frameMsRing) sum += v;
      g_nFrameMsAverage = sum >> 4;
    }
    if (g_SystemIni.ShowFps == 2)
      g_SmallFont.DrawTextF(&BackBuffer, 549, 469, "FPS%2d(%2d)", g_nFps, g_nFrameMsAverage);
    else
      Font::DrawTextBoxF(&g_SystemFont, &BackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", g_nFps, g_nFrameMsAverage);
  }
  Present();
  return 1;
}

int PingPongStep(int& value, int& direction, int step, int min, int max) {
  if (direction == 0) {
    value += step;
    if (value >= max) {
      value -= step;
      direction = 1;
    }
    return 0;
  }
  value -= step;
  if (value <= min) {
    value += step;
    direction = 0;
    return 1;
  }
  return 0;
}

void ResetBlinkColours() {
  for (int i = 0; i < kBlinkColourCount; ++i) {
    g_BlinkColours[i] = {0xFFFFFFFFu, 7};
    g_blinkValue[i] = 0;
    g_blinkDirection[i] = 0;
  }
  g_blinkCycle = 0;
  g_paletteCycleCount = 0;
}

void CycleBlinkColours() {
  if (g_bUseD3D) {
    auto rgb = [](int r, int g, int b) {
      return 0xFF000000u | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
    };
    for (int k = 1; k < kBlinkColourCount; ++k) {
      int v = g_blinkValue[k];
      DWORD colour = 0;
      switch (k) {
        case 1: case 2: colour = rgb(v, v, v); break;
        case 3: colour = rgb(v, 0, 0); break;
        case 4: colour = rgb(0, v, 0); break;
        case 5: colour = rgb(0, 0, v); break;
        case 6: colour = rgb(v, v, 0); break;
        case 7: colour = rgb(v, 0, v / 4); break;
        case 8: colour = rgb(v / 4, 0, v); break;
        default: {
          static constexpr int kMask[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
          const int* m = kMask[g_blinkCycle & 3];
          colour = rgb(v * m[0], v * m[1], v * m[2]);
        }
      }
      g_BlinkColours[k] = {colour, k == 2 ? 10 : 7};
      int speed = static_cast<int>(g_System.m_nInvincibleEffectSpeed);
      if (speed <= 0) speed = 1;
      if (PingPongStep(g_blinkValue[k], g_blinkDirection[k], speed, 0, 255) && k == 9)
        g_blinkCycle = (g_blinkCycle + 1) & 3;
    }
    return;
  }
  if (g_nBpp == 8 && g_System.m_bColourAnime256) {
    if (++g_paletteCycleCount < 6) return;
    g_paletteCycleCount = 0;
    for (int g = 0; g < 8; ++g) RotatePaletteRange(g_CurPalette, 208 + 4 * g, 211 + 4 * g, 1);
    if (lpDDPalette) lpDDPalette->SetEntries(0, 208, 32, &g_CurPalette[208]);
  }
}

void RequestBgm(int number, BYTE flag, int kind) {
  cSceneManager& m = g_SceneManager;
  if (number != 0 && flag != 0 && number == m.m_nLastBgm && m.m_nLastBgmFlag != 0) return;
  m.m_nLastBgm = number;
  m.m_nLastBgmFlag = flag;
  if (HWND wnd = g_hWnd.load()) SendMessageA(wnd, kMsgChangeBgm, static_cast<WPARAM>(kind), 0);
}

int LoadHbtPalette(int variant) {
  if (g_bUseD3D || g_nBpp != 8) return 1;
  // The 8-bit mixing table of this palette variant, then the palette.
  char name[MAX_PATH];
  std::snprintf(name, sizeof(name), "bmp\\hbt\\hbt%02d.dat", variant);
  if (!DDLoadMixTable(g_MixTable, name)) {
    ErrorBoxF("%s の読み込みに失敗！", name);
    return 0;
  }
  if (!DDLoadPaletteFromFile(g_BasePalette, "bmp\\plt\\Palette.bmp")) {
    ErrorLog("DDLoadPaletteFromFile失敗");
    return 0;
  }
  // Variants 0..11 turn the twelve colour blocks of entries 16..207 by
  // `variant` blocks; from 12 on every block takes block (variant - 12).
  if (variant >= 0 && variant <= 11) {
    RotatePaletteRange(g_BasePalette, 16, 207, variant * 16);
  } else if (variant >= 12) {
    const int from = (variant - 11) * 16;
    if (from + 16 <= 256) {
      PALETTEENTRY src[16];
      std::memcpy(src, &g_BasePalette[from], sizeof(src));
      for (int b = 0; b < 12; ++b) std::memcpy(&g_BasePalette[16 + 16 * b], src, sizeof(src));
    }
  }
  std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
  // The last entry stays as the display has it.
  if (lpDDPalette) lpDDPalette->SetEntries(0, 0, 255, g_CurPalette);
  return 1;
}

void ShowLoadingScreen() {
  DDSURFACEDATA& loading = g_SD[kSurfaceLoading];
  if (!loading.lpDT && !loading.lpDDS) return;
  DDBlt(&BackBuffer, 0, 0, 640, 480, &loading, 0, 0, 1);
  g_SceneManager.Present();
}
