// Six windows of the editor on the sample game, as the desktop shows them,
// against pictures kept in tests/editor/golden/: the main window with a
// stage, the stage's character palette, a character's data window, its flow
// page with the flow's commands, the database window and the system settings
// window.  MIRELUNE_UPDATE_GOLDEN=1 writes the pictures anew (look at each
// before keeping it).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "editor/app.h"
#include "editor/entries/chara_data.h"
#include "editor/flow/flow_page.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "editor/stage_edit.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/gfx/png.h"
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

// The stage the pictures show, and the guide standing in it, whose flow
// says a message with a choice and waits.
constexpr const char* kStage = "data\\stg4\\W2-1.stg4_981";
constexpr int kGuideX = 5, kGuideY = 12;

std::string GoldenPath(const std::string& name) {
  return std::string(MIRELUNE_SOURCE_DIR) + "/tests/editor/golden/" + name + ".png";
}

// "" when the pixels are those of the golden picture, else what differs (the
// picture shown is then kept in test_output/ to look at).  With
// MIRELUNE_UPDATE_GOLDEN set the golden picture is written anew instead.
std::string CompareWithGolden(const std::string& name, const std::vector<std::uint32_t>& pixels, int width,
                              int height) {
  if (pixels.empty()) return "no pixels";
  if (std::getenv("MIRELUNE_UPDATE_GOLDEN")) {
    fs::create_directories(fs::path(GoldenPath(name)).parent_path());
    return SavePng(("Z:" + GoldenPath(name)).c_str(), pixels.data(), width, height, width) ? "" : "not written";
  }
  std::vector<std::uint32_t> golden;
  int goldenWidth = 0, goldenHeight = 0;
  std::string difference;
  if (!LoadPng(("Z:" + GoldenPath(name)).c_str(), golden, &goldenWidth, &goldenHeight)) {
    difference = "no golden picture " + GoldenPath(name);
  } else if (goldenWidth != width || goldenHeight != height) {
    difference = "size " + std::to_string(width) + "x" + std::to_string(height) + ", golden " +
                 std::to_string(goldenWidth) + "x" + std::to_string(goldenHeight);
  } else {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] != golden[i] && differing++ == 0) first = i;
    if (differing)
      difference = std::to_string(differing) + " pixels differ, the first at (" +
                   std::to_string(first % static_cast<size_t>(width)) + ", " +
                   std::to_string(first / static_cast<size_t>(width)) + ")";
  }
  if (!difference.empty()) {
    const fs::path kept = fs::path(MIRELUNE_BINARY_DIR) / "test_output" / (name + ".png");
    fs::create_directories(kept.parent_path());
    SavePng(("Z:" + kept.string()).c_str(), pixels.data(), width, height, width);
    difference += " (shown: " + kept.string() + ")";
  }
  return difference;
}

class GoldenWindowsTest : public EditorTest {
 protected:
  static cMainWindow* Main() { return g_lpMainWindow; }
  static void Command(WORD id) {
    SendMessageA(Main()->m_hWnd, WM_COMMAND, id, 0);
    windriver::Pump();
  }
  // Cancel on a sheet, then the main loop's next message, which lets the
  // window manager release it.
  static void Cancel(cPropSheet* sheet) {
    if (!sheet) return;
    SendMessageA(sheet->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    windriver::Pump();
    MSG any{};
    any.hwnd = Main()->m_hWnd;
    any.message = WM_NULL;
    // One closed sheet is released a message (the start-up calibration's
    // among them): as many messages as it takes.
    for (int i = 0; i < 10 && g_WndManager.PreTranslateMessage(&any); ++i) windriver::Pump();
  }
  static cCharaDataWindow* CharaData() { return Main()->m_lpPaletteWnd[kPalStageChara]->m_lpCharaDataWnd; }
  // The guide's data window, opened with the edit tool on the map.
  static HWND OpenGuide() {
    cMainWindow* w = Main();
    g_StageEdit.SetLayer(kLayerChara);
    g_StageEdit.SetPenTool(kPenEdit);
    windriver::Pump();
    const POINT p{w->m_rcView.left + 32 * (kGuideX - w->m_nScrollX) + 10,
                  w->m_rcView.top + 32 * (kGuideY - w->m_nScrollY) + 10};
    windriver::MoveMouse(w->m_hWnd, p.x, p.y);
    windriver::MouseDown(w->m_hWnd, p.x, p.y, 1);
    windriver::MouseUp(w->m_hWnd, p.x, p.y, 1);
    windriver::Pump();
    cCharaDataWindow* data = CharaData();
    if (!data) return nullptr;
    data->SetCurPage(0);
    windriver::Pump();
    return data->m_hSheetWnd;
  }
  static HWND ShowFlowPage() {
    cCharaDataWindow* data = CharaData();
    if (!data) return nullptr;
    for (int i = 0; i < static_cast<int>(data->m_vecPages.size()); ++i)
      if (data->m_vecPages.At(i) == static_cast<DLG_CLASS*>(data->m_lpFlowPage)) data->SetCurPage(i);
    windriver::Pump();
    return static_cast<DLG_CLASS*>(data->m_lpFlowPage)->m_hWnd;
  }
};

struct Shot {
  const char* name;
  // The window shown: a top-level window with its menu bar, or (`page`) one
  // page of a sheet without the sheet's buttons.
  bool page;
  std::function<HWND()> open;
  std::function<void()> close;
};

TEST_F(GoldenWindowsTest, SixWindowsOfTheSampleGameLookAsKept) {
  std::string error;
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
      << error;
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = kStage;
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1) << ::testing::PrintToString(BoxTexts());

  const Shot shots[] = {
      {"main_window", false, [] { return Main()->m_hWnd; }, [] {}},
      {"stage_chara_palette", false,
       [] {
         Command(kCmdLayerChara);
         return Main()->m_lpPaletteWnd[kPalStageChara]->m_hWnd;
       },
       [] {}},
      {"chara_data", false, [] { return OpenGuide(); }, [] {}},
      {"chara_flow_page", true, [] { return ShowFlowPage(); }, [] { Cancel(CharaData()); }},
      {"database", false,
       [] {
         Command(kCmdDatabase);
         return Main()->m_lpDatabaseWnd ? Main()->m_lpDatabaseWnd->m_hSheetWnd : nullptr;
       },
       [] { Cancel(Main()->m_lpDatabaseWnd); }},
      {"system_settings", false,
       [] {
         Command(kCmdSystemSettings);
         return Main()->m_lpSystemSettingsWnd ? Main()->m_lpSystemSettingsWnd->m_hSheetWnd : nullptr;
       },
       [] { Cancel(Main()->m_lpSystemSettingsWnd); }},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    HWND top = shot.open();
    ASSERT_NE(top, nullptr);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = shot.page ? windriver::WindowPixels(top, &width, &height)
                                                            : windriver::ShownPixels(top, &width, &height);
    EXPECT_EQ(CompareWithGolden(shot.name, shown, width, height), "");
    shot.close();
  }
  EXPECT_TRUE(BoxTexts().empty()) << SjisToUtf8(BoxTexts().front());
}

}  // namespace
