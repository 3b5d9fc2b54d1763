// Shared set-up of the front-end scene tests: the game in a fresh project
// folder holding the default content's pictures, the Direct3D layer on the
// headless display with the game's surface table and fonts, the system
// sounds recorded instead of played, and player 0's input scripted frame by
// frame in lockstep with the scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/stage.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/menu_scene.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/font.h"
#include "media/present.h"
#include "media/transmit.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/display.h"
#include "platform/gfx/png.h"
#include "play/play_scene.h"
#include "tests/game/game_test_util.h"

namespace frontend {

inline std::vector<int>& Sounds() {
  static std::vector<int> sounds;
  return sounds;
}
inline void RecordSound(int n) { Sounds().push_back(n); }
// The system sounds are recorded instead of played.
struct RecordingShell : cPlayShell {
  void PlaySystemSound(int n) override { RecordSound(n); }
};
inline RecordingShell g_RecordingShell;

inline std::uint64_t Fnv(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : pixels) {
    for (int i = 0; i < 3; ++i) {
      h ^= (p >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// A small stage with a hero placed, as the editor saves one.
inline cEdStage MakeSmallStage() {
  cEdStage stage;
  stage.SetDefault();
  stage.m_nWidth = 20;
  stage.m_nHeight = 15;
  stage.m_nPitchShift = 5;
  stage.m_nPitch = 32;
  stage.m_vBlockMap.clear();
  stage.m_vCharaMap.clear();
  stage.m_vItemMap.clear();
  stage.m_vBack.clear();
  cEdChara hero;
  hero.m_nGraphicNo = 1;
  hero.m_nGraphicKind = 0;
  hero.m_nControl = 0;
  hero.m_nFaction = 0;
  hero.m_nHeldItem = -1;
  hero.m_nAnimeSet = 0;
  hero.m_nPosX = 2;
  hero.m_nPosY = 2;
  stage.m_vCharaMap.push_back(hero);
  return stage;
}

// Writes that stage to a stage file.
inline bool WriteStageFile(const char* path) { return MakeSmallStage().Save(path) != 0; }

// The stage file of a save that stopped part way: its end marker is missing.
inline bool WriteCutStageFile(const char* path) {
  std::vector<unsigned char> bytes;
  if (!WriteStageFile(path) || !ReadWholeFile(path, bytes) || bytes.size() < 8) return false;
  bytes.resize(bytes.size() - 4);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

// A stage whose only character is not the hero.
inline bool WriteHeroLessStageFile(const char* path) {
  cEdStage stage = MakeSmallStage();
  stage.m_vCharaMap.At(0).m_nControl = 1;
  return stage.Save(path) != 0;
}

// Stage files a list must refuse while the game goes on, and the message
// the player gets for each (%s: the file).
struct RefusedStage {
  const char* name;
  bool (*write)(const char* path);
  const char* message;
};
inline const std::vector<RefusedStage>& RefusedStages() {
  static const std::vector<RefusedStage> kinds = {
      {"cut short", &WriteCutStageFile, "ステージファイル %s が破損しています！"},
      {"without a hero", &WriteHeroLessStageFile, "主人公が配置されていないのでプレイできません！"},
  };
  return kinds;
}
inline std::string RefusalText(const RefusedStage& kind, const char* file) {
  char text[512];
  std::snprintf(text, sizeof(text), kind.message, file);
  return text;
}

class FrontEndTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CreateDirectoryA("data\\stg4", nullptr);
    g_Database.m_vecAnimeSet.resize(1);
    namespace fs = std::filesystem;
    fs::copy(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content/bmp", dir.path() + "/bmp",
             fs::copy_options::recursive);
    ResetGfxD3DSettings();
    SetGfxDisplay(nullptr);
    DDResetFadeState();
    ASSERT_TRUE(DDInit(m_nUseD3D, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, g_SD, g_SurfaceTable,
                       kSurfaceTableCount));
    ASSERT_TRUE(DDLoadPaletteFromFile(g_BasePalette, "bmp\\plt\\Palette.bmp"));
    std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
    ASSERT_TRUE(DDSetTransmit("bmp\\plt\\Palette.bmp"));
    static const int kFirst[] = {kSurfaceSymbol, kSurfaceWindow};
    ASSERT_TRUE(DDLoadSurfaceTable(g_SD, kFirst, 2));
    ASSERT_TRUE(CreateFonts(g_Fonts, g_FontDesc, kFontCount));
    SetPlayShell(&g_RecordingShell);
    Sounds().clear();
    g_vecPlayerInput.At(0) = cPlayerInput();
    g_SceneManager.m_nScene = 0;
    g_SceneManager.m_nNextScene = 0;
    g_SceneManager.m_nLastScene = 0;
    g_SceneManager.m_nFadeStep = 10;
    g_SceneManager.m_bRankingOn = 0;
    g_MenuCursor.Reset();
    g_nPlayMode = 0;
    g_nGameMode = 0;
    g_bDirectStage = false;
    g_bStartStageReturn = false;
    g_SaveData = cSaveData();
    g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
    ResizeSaveInfo(g_vecSaveInfo, kStorySlotCount);
    ResetBlinkColours();
  }
  void TearDown() override {
    scene.reset();
    for (Font& font : g_Fonts) {
      font.~Font();
      new (&font) Font();
    }
    DDReleaseSurfaceVector(g_vecSceneSD);
    g_vecSceneSD.clear();
    g_vecSceneDesc.clear();
    for (DDSURFACEDATA& sd : g_SD) DDReleaseSurface(&sd);
    DDEnd();
    SetPlayShell(nullptr);
    SetUiRequestHandler(nullptr);
    GameTest::TearDown();
  }

  // Makes `made` the scene under test (the scene manager's scene of `index`).
  void Open(cScene* made, int index) {
    scene.reset(made);
    g_SceneManager.m_nScene = index;
  }
  // One frame with player 0 holding `dirs` and `buttons`.
  void Frame(WORD dirs = 0, WORD buttons = 0) {
    cPlayerInput& in = g_vecPlayerInput.At(0);
    in.m_wDirection = dirs;
    in.m_wButton = buttons;
    scene->Frame();
  }
  // A press: one frame with the input, then one frame with everything released.
  void Press(WORD dirs, WORD buttons = 0) {
    Frame(dirs, buttons);
    Frame();
  }
  // Frames without input until the scene's state is `state` (at most 60).
  template <class S>
  bool RunUntilState(S& s, int state) {
    for (int i = 0; i < 60 && s.m_nState != state && !g_bErrorStop; ++i) Frame();
    return s.m_nState == state;
  }
  // Frames until the scene has left (the scene manager's scene changed).
  bool RunUntilLeft(int index) {
    for (int i = 0; i < 60 && g_SceneManager.m_nScene == index && !g_bErrorStop; ++i) Frame();
    return g_SceneManager.m_nScene != index;
  }
  // Presents the back buffer and returns what the display shows; saved as a
  // PNG under MIRELUNE_KEEP_FRAMES when that names a folder.
  GfxFrame Shown(const char* pngName) {
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    GfxFrame frame = GetMemoryDisplay()->LastFrame();
    if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES"))
      SavePng((std::string(keep) + "/" + pngName).c_str(), frame.pixels.data(), frame.width, frame.height,
              frame.width);
    return frame;
  }
  static std::uint32_t Rgb(const GfxFrame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }
  static std::uint32_t PaletteRgb(int index) {
    const PALETTEENTRY e = g_BasePalette[index];
    return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  static const CURSORDATA& Cursor() { return *g_MenuCursor.m_lpCurrent; }

  std::unique_ptr<cScene> scene;
  // The drawing personality: 1 the Direct3D-like layer, 0 the DirectDraw-like one.
  int m_nUseD3D = 1;
};

}  // namespace frontend
