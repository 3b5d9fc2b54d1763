// The game made with the editor alone (tests/e2e_editor, whose program this
// test runs to make it) played from its title to its stage's clear by a
// short recorded input, in lockstep under the headless host: the title
// shows the menu text set in the editor, the world map's new event leads
// into the made stage, the hero walks to the goal a few cells to the right,
// and the world map comes back with the world cleared.  The frames at the
// points of the way are pinned in tests/e2e/golden/made_game_frames.txt
// (MIRELUNE_UPDATE_GOLDEN=1 writes them anew; MIRELUNE_KEEP_FRAMES=<folder>
// keeps the pictures).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "media/fileinfo.h"
#include "tests/e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kDecide = 1;

// The project made by the editor's end-to-end test, once per process (the
// folder is empty when making it failed; `log` then says why).
struct MadeGame {
  std::string folder;
  std::string log;
};
const MadeGame& MakeGameWithTheEditor() {
  static MadeGame made;
  static bool tried = false;
  if (tried) return made;
  tried = true;
  const fs::path base = fs::temp_directory_path() / ("mirelune_made_game_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const std::string folder = (base / "project").string();
  const std::string logFile = (base / "editor.log").string();
  const std::string command = "MIRELUNE_HOST=headless MIRELUNE_MADE_GAME='" + folder + "' '" +
                              MIRELUNE_EDITOR_E2E + "' --gtest_filter='GameMadeInTheEditor.*' > '" + logFile +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(logFile);
  made.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (status == 0 && fs::exists(fs::path(folder) / "data" / "stg4" / "Meadow.stg4_981")) made.folder = folder;
  static struct Cleanup {
    fs::path path;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } cleanup{base};
  return made;
}

class MadeGameTest : public e2e::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    const MadeGame& made = MakeGameWithTheEditor();
    ASSERT_FALSE(made.folder.empty()) << "the editor did not make the game:\n" << made.log;
    std::error_code ec;
    fs::copy(made.folder, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    StartGame();
  }
  static std::string HashText(const GfxFrame& frame) {
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(FrameHash(frame)));
    return text;
  }
  static std::string Messages() {
    std::string all;
    for (const std::string& box : gametest::Boxes()) all += box + "\n";
    return all;
  }
};

std::string GoldenFile() { return std::string(MIRELUNE_SOURCE_DIR) + "/tests/e2e/golden/made_game_frames.txt"; }

// The recorded input: runs of frames with what player 0 holds, and the name
// of the frame kept at the end of a run.
struct InputRun {
  int frames;
  WORD dirs, buttons;
  const char* keep;  // null: not kept
};
const InputRun kInput[] = {
    {60, 0, 0, "title"},
    {1, 0, kDecide, nullptr},  // "ぼうけんへ"
    {30, 0, 0, nullptr},
    {1, 0, kDecide, nullptr},  // the first slot
    {90, 0, 0, "world_map"},
    {30, kInputRight, 0, nullptr},  // one step east onto the new world
    {30, 0, 0, "world_map_confirm"},
    {1, kInputUp, 0, nullptr},  // "いざ挑む"
    {3, 0, 0, nullptr},
    {1, 0, kDecide, nullptr},
    {150, 0, 0, "stage_start"},
    {50, kInputRight, 0, "stage_running"},  // to the goal, seven cells right
    {150, kInputRight, 0, nullptr},
    {150, 0, 0, "result"},
    {1, 0, kDecide, nullptr},
    {150, 0, 0, "world_map_after"},
};

TEST_F(MadeGameTest, PlayedFromItsTitleToTheStagesClearByRecordedInput) {
  std::map<std::string, std::string> shown;
  std::map<std::string, int> scene;
  bool played = false, cleared = false;
  for (const InputRun& run : kInput) {
    for (int i = 0; i < run.frames && !g_bErrorStop; ++i) {
      Step(run.dirs, i == 0 ? run.buttons : 0);
      if (g_SceneManager.m_nScene == kScenePlay && g_lpPlayScene) {
        played = true;
        cleared |= g_lpPlayScene->m_nState == 4;  // the result screen
      }
    }
    if (!run.keep) continue;
    const GfxFrame frame = Presented();
    ASSERT_EQ(frame.pixels.size(), 640u * 480u) << run.keep;
    shown[run.keep] = HashText(frame);
    scene[run.keep] = g_SceneManager.m_nScene;
    if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES"))
      SavePng((std::string(keep) + "/made_" + run.keep + ".png").c_str(), frame.pixels.data(), 640, 480, 640);
  }
  ASSERT_FALSE(g_bErrorStop) << Messages();
  EXPECT_TRUE(played) << "the made stage was never entered";
  EXPECT_TRUE(cleared) << "the made stage did not end in its result";
  EXPECT_EQ(scene["title"], kSceneTitle);
  EXPECT_EQ(scene["stage_start"], kScenePlay);
  EXPECT_EQ(scene["world_map_after"], kSceneWorldMap);
  EXPECT_EQ(g_SaveData.m_nTotalScore, 300) << "the three coins on the way were not taken";
  EXPECT_EQ(g_SaveData.m_vEventCleared.At(5), 1) << "the made world is not marked cleared";
  EXPECT_TRUE(gametest::Boxes().empty()) << Messages();

  std::map<std::string, std::string> golden;
  {
    std::ifstream in(GoldenFile());
    std::string name, hash;
    while (in >> name >> hash) golden[name] = hash;
  }
  if (std::getenv("MIRELUNE_UPDATE_GOLDEN")) {
    std::ofstream out(GoldenFile());
    for (const auto& [name, hash] : shown) out << name << " " << hash << "\n";
    return;
  }
  for (const auto& [name, hash] : shown)
    EXPECT_EQ(golden[name], hash) << name << " differs from its pinned frame (MIRELUNE_KEEP_FRAMES=<folder> keeps "
                                  << "the pictures; MIRELUNE_UPDATE_GOLDEN=1 pins them anew)";
}

}  // namespace
