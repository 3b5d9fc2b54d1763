// A game project in the test's folder started as the game program starts
// it, on its title, and run frame by frame in lockstep: every frame is one
// step of the scene manager's current scene with player 0's input given by
// the test, so that the same inputs give the same frames every run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "game/play_link.h"
#include "game/title_scene.h"
#include "game/worldmap_scene.h"
#include "tests/game/front_end_fixture.h"

namespace e2e {

class GameRunTest : public frontend::FrontEndTest {
 protected:
  // The project's records, the first pictures and the scenes, on the title.
  // Called once the project's files are in dir.
  void StartGame() {
    SetProgramKind(ProgramKind::Game);
    SetRecordVersion(kDataVersion, true);
    ASSERT_TRUE(LoadGameProject());
    static const int kAll[] = {kSurfaceSymbol, kSurfaceWindow};
    ASSERT_TRUE(DDLoadSurfaceTable(g_SD, kAll, 2));
    // The mirrored and system-memory copies of the sheets share their source's pictures.
    LinkAliasSurfaces();
    RegisterFrontEndScenes();
    InstallPlayLink();
    g_SceneManager.m_nScene = kSceneTitle;
    // The world map's hero steps with a counter of the whole run.
    g_nHeroAnimCount = 0;
  }
  void TearDown() override {
    g_SceneManager.DestroyAll();
    ReleasePlaySurfaces();
    FrontEndTest::TearDown();
  }
  // One frame of the game with player 0 holding `dirs` and `buttons`.
  static void Step(WORD dirs = 0, WORD buttons = 0) {
    cPlayerInput& in = g_vecPlayerInput.At(0);
    in.m_wDirection = dirs;
    in.m_wButton = buttons;
    g_SceneManager.Switch(g_SceneManager.m_nScene);
    if (cScene* s = g_SceneManager.Scene(g_SceneManager.m_nScene)) s->Frame();
  }
  // The frame presented as the game would (empty when nothing was presented).
  static GfxFrame Presented() {
    if (DDFlip(0, 0, nullptr) != 1) return GfxFrame();
    return GetMemoryDisplay()->LastFrame();
  }
  // Its hash over the colour bits only; 0 when nothing was presented.
  static std::uint64_t FrameHash(const GfxFrame& frame) {
    if (frame.pixels.empty()) return 0;
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : frame.pixels) {
      h ^= p & 0xFFFFFFu;
      h *= 1099511628211ull;
    }
    return h;
  }
  static std::uint64_t PresentedHash() { return FrameHash(Presented()); }
};

}  // namespace e2e
