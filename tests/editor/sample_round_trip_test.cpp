// The sample game opened in the editor and saved through the editor's own
// commands without a change: every stage opened and saved under its name,
// the common palette, the database with the world map, the world map from
// its window, the system settings and the project options each saved by
// their window, and the editor closed (variable names, configuration).  Every
// file of the project is then byte for byte what it was before, and every
// record file was really written (the writes are watched).
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/paths.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tools/sample_game.h"
#include "ui/sheet/prop_sheet.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;
using Files = std::map<std::string, std::vector<uint8_t>>;

class SampleRoundTripTest : public EditorTest {
 protected:
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    EditorTest::TearDown();
  }
  // Every file below the project folder, by its path relative to it.
  Files Snapshot() const {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      if (!entry.is_regular_file()) continue;
      files[fs::relative(entry.path(), dir_.path()).generic_string()] =
          testsupport::ReadHostFile(entry.path().string());
    }
    return files;
  }
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }
  void Choose(const std::string& path) { host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {path}}); }
  // OK on a settings sheet of the main window, then the main loop's
  // messages, which let the window manager release the closed sheet.
  static void PressOk(cPropSheet* sheet) {
    ASSERT_NE(sheet, nullptr);
    PressSheetButton(sheet->m_hSheetWnd, PSBTN_OK);
  }
};

// Where two files first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& wanted) {
  size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  return "differs at byte " + std::to_string(at) + " (sizes " + std::to_string(got.size()) + " and " +
         std::to_string(wanted.size()) + ")";
}

TEST_F(SampleRoundTripTest, SavingTheSampleGameUnchangedKeepsEveryFileByteForByte) {
  std::string error;
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
      << error;
  const Files before = Snapshot();
  std::vector<std::string> stages;
  for (const auto& [path, bytes] : before)
    if (path.rfind("data/stg4/", 0) == 0 && path.find('/', 10) == std::string::npos) stages.push_back(path);
  // With the two challenges and the new-stage template.
  ASSERT_EQ(stages.size(), static_cast<size_t>(sample::kSampleStageCount + 3));

  ASSERT_TRUE(Start());
  ASSERT_NE(Main(), nullptr);
  std::set<std::string> written;
  SetWriteFaultHook([&written, this](const std::string& path) {
    written.insert(fs::relative(fs::path(path), dir_.path()).generic_string());
    return false;
  });

  // Each stage opened through the chooser and saved under its own name (the
  // stage, then the common palette, as Save does).
  for (const std::string& stage : stages) {
    SCOPED_TRACE(stage);
    std::string win = stage;
    std::replace(win.begin(), win.end(), '/', '\\');
    Choose(win);
    Command(kCmdOpen);
    ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);
    ASSERT_EQ(g_StageEdit.m_strFileName, win.c_str());
    EXPECT_EQ(g_StageEdit.m_bModified, 0);
    Choose(win);
    Command(kCmdSaveAs);
    EXPECT_EQ(g_StageEdit.m_strFileName, win.c_str());
    EXPECT_TRUE(written.count(stage)) << "not written";
  }
  Command(kCmdSaveCommonPalette);

  // The database window's OK saves the lists and the world map's chips.
  Command(kCmdDatabase);
  PressOk(g_lpMainWindow->m_lpDatabaseWnd);
  // The world map from its own window.
  Command(kCmdWorldMap);
  ASSERT_NE(g_lpMainWindow->m_lpWorldMapWnd, nullptr);
  SendMessageA(g_lpMainWindow->m_lpWorldMapWnd->m_hWnd, WM_COMMAND, kWmCmdSave, 0);
  windriver::Pump();
  SendMessageA(g_lpMainWindow->m_lpWorldMapWnd->m_hWnd, WM_COMMAND, kWmCmdExit, 0);
  windriver::Pump();
  Command(kCmdSystemSettings);
  PressOk(g_lpMainWindow->m_lpSystemSettingsWnd);
  Command(kCmdProjectOptions);
  PressOk(g_lpMainWindow->m_lpProjectOptionsWnd);
  // Only the new-stage template, which holds no player yet, is saved with
  // the warning.
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u) << SjisToUtf8(boxes.empty() ? "" : boxes.front());
  EXPECT_EQ(boxes[0], "まだプレイヤーが配置されていないので遊ぶことはできません！");
  Stop();
  SetWriteFaultHook(nullptr);

  // Every record file of the project went through a writer.
  for (int path : {kPathCommonPalette, kPathWorldMap, kPathSystem, kPathPrjOption, kPathGValInfo}) {
    std::string relative = ProjectPaths[path].std();
    std::replace(relative.begin(), relative.end(), '\\', '/');
    EXPECT_TRUE(written.count(relative)) << relative << " was not written";
  }
  size_t databaseFiles = 0;
  for (const std::string& path : written) databaseFiles += path.rfind("data/database/", 0) == 0;
  EXPECT_GE(databaseFiles, 10u);

  // ... and holds what it held.
  const Files after = Snapshot();
  for (const auto& [path, bytes] : before) {
    auto found = after.find(path);
    if (found == after.end()) {
      ADD_FAILURE() << path << " is gone";
      continue;
    }
    EXPECT_TRUE(found->second == bytes) << path << " " << FirstDifference(found->second, bytes);
  }
}

}  // namespace
