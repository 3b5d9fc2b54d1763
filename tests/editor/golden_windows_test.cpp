// Six windows of the editor on the sample game, as the desktop shows them,
// against pictures kept in tests/editor/golden/: the main window with a
// stage, the stage's character palette, a character's data window, its flow
// page with the flow's commands, the database window and the system settings
// window.  The headless host and the desktop (SDL2 on an X display, a
// private Xvfb when none is set) must both show these pixels.
// MIRELUNE_UPDATE_GOLDEN=1 writes the pictures anew from the headless host
// (look at each before keeping it).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/editconfig.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/entry_page.h"
#include "editor/entries/flow_page.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/menu.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/entries/page_driver.h"
#include "tests/platform/x_display.h"
#include "tools/sample_game.h"
#include "ui/sheet/prop_sheet.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;

// The stage the pictures show, and the guide standing in it, whose flow
// says a message with a choice and waits.
constexpr const char* kStage = "data\\stg4\\W2-1.stg4_981";
constexpr int kGuideX = 5, kGuideY = 12;

// ---- what the windows show, read from their controls -------------------------------

std::string TextOf(HWND hwnd) {
  char text[512] = {0};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::vector<std::string> MenuBar(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128] = {0};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

LRESULT ButtonState(HWND toolbar, int id) { return SendMessageA(toolbar, TB_GETSTATE, static_cast<WPARAM>(id), 0); }
bool ButtonEnabled(HWND toolbar, int id) { return (ButtonState(toolbar, id) & TBSTATE_ENABLED) != 0; }
bool ButtonChecked(HWND toolbar, int id) { return (ButtonState(toolbar, id) & TBSTATE_CHECKED) != 0; }

const std::string kEndRow(64, '-');

// The guide as the stage holds it.
const cEdChara& Guide() { return g_Stage.m_vCharaMap[static_cast<size_t>(g_Stage.CellIndex(kGuideX, kGuideY))]; }

std::string GoldenPath(const std::string& name) {
  return std::string(MIRELUNE_SOURCE_DIR) + "/tests/editor/golden/" + name + ".png";
}

// "" when the pixels are those of the golden picture, else what differs (the
// picture shown is then kept in test_output/ to look at).  With
// MIRELUNE_UPDATE_GOLDEN set the golden picture is written anew instead.
std::string CompareWithGolden(const std::string& name, const std::vector<std::uint32_t>& pixels, int width,
                              int height, bool mayUpdate) {
  if (pixels.empty()) return "no pixels";
  if (mayUpdate && std::getenv("MIRELUNE_UPDATE_GOLDEN")) {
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
    const fs::path kept = fs::path(MIRELUNE_BINARY_DIR) / "test_output" / (name + (mayUpdate ? "" : "_desktop") + ".png");
    fs::create_directories(kept.parent_path());
    SavePng(("Z:" + kept.string()).c_str(), pixels.data(), width, height, width);
    difference += " (shown: " + kept.string() + ")";
  }
  return difference;
}

class GoldenWindowsTest : public EditorTest {
 protected:
  void CheckSixWindows(
      const std::function<std::vector<std::uint32_t>(HWND, bool, int*, int*)>& read, bool mayUpdate,
      const std::string& notCompared = "");
  static cMainWindow* Main() { return g_lpMainWindow; }
  static void Command(WORD id) {
    SendMessageA(Main()->m_hWnd, WM_COMMAND, id, 0);
    windriver::Pump();
  }
  // Cancel on a sheet, then the main loop's next message, which lets the
  // window manager release it.
  static void Cancel(cPropSheet* sheet) {
    if (sheet) PressSheetButton(sheet->m_hSheetWnd, PSBTN_CANCEL);
  }
  static cCharaDataWindow* CharaData() { return Main()->m_lpPaletteWnd[kPalStageChara]->m_lpCharaDataWnd; }
  // The guide's data window, opened with the edit tool on the map.
  static HWND OpenGuide() {
    cMainWindow* w = Main();
    g_StageEdit.SetLayer(kLayerChara);
    g_StageEdit.SetPenTool(kPenEdit);
    // The window opens on the tab it was last left on in this run; the
    // picture is of a first opening, on the basic page.
    g_nCharaDataPage = 0;
    windriver::Pump();
    const POINT p{w->m_rcView.left + 32 * (kGuideX - w->m_nScrollX) + 10,
                  w->m_rcView.top + 32 * (kGuideY - w->m_nScrollY) + 10};
    windriver::MoveMouse(w->m_hWnd, p.x, p.y);
    windriver::MouseDown(w->m_hWnd, p.x, p.y, 1);
    windriver::MouseUp(w->m_hWnd, p.x, p.y, 1);
    windriver::Pump();
    cCharaDataWindow* data = CharaData();
    if (!data) return nullptr;
    SetActiveWindow(data->m_hSheetWnd);
    // The focus on the sheet's OK button, away from the page's controls
    // (where it lands otherwise depends on what ran before).
    SetFocus(GetDlgItem(data->m_hSheetWnd, IDOK));
    windriver::Pump();
    return static_cast<DLG_CLASS*>(data->m_lpBasicPage)->m_hWnd;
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
  // What the window is to show, read from its controls (texts, enabled
  // states, checked buttons, selected rows), given the window opened.
  std::function<void(HWND)> check;
};

// The pixels a window shows: a top-level window (menu bar included), or one
// page of a sheet (`page`).
using Reader = std::function<std::vector<std::uint32_t>(HWND, bool page, int* width, int* height)>;

// Opens the sample's stage and compares the six windows read by `read`.
void GoldenWindowsTest::CheckSixWindows(const Reader& read, bool mayUpdate, const std::string& notCompared) {
  std::string error;
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
      << error;
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = kStage;
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);

  const Shot shots[] = {
      {"main_window", false,
       [] {
         // The cursor on the hero's cell, wherever the desktop's pointer is.
         cMainWindow* w = Main();
         windriver::MoveMouse(w->m_hWnd, w->m_rcView.left + 32 * (2 - w->m_nScrollX) + 10,
                              w->m_rcView.top + 32 * (kGuideY - w->m_nScrollY) + 10);
         windriver::Pump();
         return w->m_hWnd;
       },
       [] {},
       [](HWND w) {
         // The title names the stage; the menu bar's seven popups.
         EXPECT_EQ(TextOf(w), std::string("Mirelune  ") + kStage);
         EXPECT_EQ(MenuBar(Main()->m_hMenu),
                   (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "表示(&V)", "ステージ(&S)", "プロジェクト(&P)",
                                             "テストプレイ(&T)", "その他(&O)"}));
         // With a stage open every button is usable but undo and redo (no
         // history yet); the block layer's palette button is pressed.
         HWND bar = Main()->m_hToolbar;
         for (int id : {40079, 40074, 40077, 40048, 40049, 40050, 40081, 40134})
           EXPECT_TRUE(ButtonEnabled(bar, id)) << id;
         for (int id : {40052, 40053}) EXPECT_FALSE(ButtonEnabled(bar, id)) << id;
         EXPECT_TRUE(ButtonChecked(bar, 40048));
         EXPECT_FALSE(ButtonChecked(bar, 40049));
         EXPECT_FALSE(ButtonChecked(bar, 40050));
         // The view menu's marks follow the shown palettes and group window.
         const struct {
           UINT id;
           int window;
         } marks[] = {{40148, kWinCommonBlock}, {40149, kWinStageBlock}, {40150, kWinGroupInfo}};
         for (const auto& m : marks)
           EXPECT_EQ((GetMenuState(Main()->m_hMenu, m.id, MF_BYCOMMAND) & MF_CHECKED) != 0,
                     EditConfig.m_WindowPos[m.window].m_bVisible != 0)
               << m.id;
       }},
      {"stage_chara_palette", false,
       [] {
         Command(kCmdLayerChara);
         return Main()->m_lpPaletteWnd[kPalStageChara]->m_hWnd;
       },
       [] {},
       [](HWND w) {
         EXPECT_EQ(TextOf(w), "[ステージ]キャラパレット");
         // The pen tool and the right-click mode in use are the checked
         // buttons of its toolbar; the character layer's button in the main
         // window's.
         const int tools[] = {40044, 40045, 40046, 40047, 40087};
         const int modes[] = {40139, 40140};
         HWND bar = Main()->m_lpPaletteWnd[kPalStageChara]->m_hToolbar;
         for (int t = 0; t < 5; ++t) EXPECT_EQ(ButtonChecked(bar, tools[t]), t == g_StageEdit.m_nPenTool) << tools[t];
         for (int m = 0; m < 2; ++m)
           EXPECT_EQ(ButtonChecked(bar, modes[m]), m == g_StageEdit.m_nRightClickMode) << modes[m];
         EXPECT_TRUE(ButtonChecked(Main()->m_hToolbar, 40049));
         EXPECT_FALSE(ButtonChecked(Main()->m_hToolbar, 40048));
       }},
      {"chara_data", true, [] { return OpenGuide(); }, [] {},
       [](HWND page) {
         HWND sheet = GetAncestor(page, GA_ROOT);
         EXPECT_EQ(TextOf(sheet), "キャラデータ");
         EXPECT_EQ(pagedrv::TabTexts(sheet), (std::vector<std::string>{"1", "2", "3", "4"}));
         EXPECT_EQ(pagedrv::CurrentTab(sheet), 0);
         // The guide placed on the map: its name, and no stepping through a
         // palette (that is for palette entries).
         EXPECT_EQ(pagedrv::Text(page, 1002), Guide().m_strName.std());
         for (int id : {1021, 1022, 1023}) EXPECT_FALSE(pagedrv::Visible(page, id)) << id;
       }},
      {"chara_flow_page", true, [] { return ShowFlowPage(); }, [] { Cancel(CharaData()); },
       [](HWND page) {
         HWND sheet = GetAncestor(page, GA_ROOT);
         EXPECT_EQ(pagedrv::CurrentTab(sheet), 3);
         // One numbered line per flow ("×" its command count, its group and
         // ID, "-" for none), then the end marker; the first flow shown.
         const cEdChara& guide = Guide();
         std::vector<std::string> flows;
         for (int i = 0; i < guide.m_vFlow.GetSize(); ++i) {
           const cEdFlow& flow = guide.m_vFlow[static_cast<size_t>(i)];
           flows.push_back(std::to_string(i + 1) + " ×" + std::to_string(flow.m_vCmd.GetSize()) + " - -");
         }
         flows.push_back(kEndRow);
         EXPECT_EQ(pagedrv::Rows(page, 1082), flows);
         EXPECT_EQ(pagedrv::SelectedRows(page, 1082), std::vector<int>{0});
         // Its commands worded: the message with a choice waits for a key,
         // then the wait of its run time.
         const std::vector<std::string> commands = pagedrv::Rows(page, 1095);
         ASSERT_EQ(commands.size(), 3u);
         EXPECT_EQ(commands[0].rfind("? ◆ メッセージ ◆ 選択肢 ", 0), 0u) << commands[0];
         EXPECT_EQ(commands[1], std::to_string(guide.m_vFlow[0].m_vCmd[1].m_nTime) + " ◆ ウエイト ◆");
         EXPECT_EQ(commands[2], kEndRow);
       }},
      {"database", false,
       [] {
         Command(kCmdDatabase);
         return Main()->m_lpDatabaseWnd ? Main()->m_lpDatabaseWnd->m_hSheetWnd : nullptr;
       },
       [] { Cancel(Main()->m_lpDatabaseWnd); },
       [](HWND sheet) {
         EXPECT_EQ(TextOf(sheet), "データベース");
         EXPECT_EQ(pagedrv::TabTexts(sheet), (std::vector<std::string>{"基本アニメセット", "アニメ", "キャラの専用bmp", "ソードタイプ",
                                                               "エフェクト", "キャラエフェクト", "画面エフェクト", "ピクチャー",
                                                               "効果音", "BGM", "ワールドチップ"}));
         EXPECT_EQ(pagedrv::CurrentTab(sheet), 0);
         // The first tab shows the animation sets with the first one current.
         HWND page = Main()->m_lpDatabaseWnd->m_vecPages.At(0)->m_hWnd;
         EXPECT_EQ(pagedrv::SelectedRows(page, 1159), std::vector<int>{0});
         // Nothing applied yet.
         EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
       }},
      {"system_settings", false,
       [] {
         Command(kCmdSystemSettings);
         return Main()->m_lpSystemSettingsWnd ? Main()->m_lpSystemSettingsWnd->m_hSheetWnd : nullptr;
       },
       [] { Cancel(Main()->m_lpSystemSettingsWnd); },
       [](HWND sheet) {
         EXPECT_EQ(TextOf(sheet), "システムの設定");
         EXPECT_EQ(pagedrv::TabTexts(sheet), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
         EXPECT_EQ(pagedrv::CurrentTab(sheet), 0);
         EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
       }},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    HWND window = shot.open();
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = read(window, shot.page, &width, &height);
    if (notCompared != shot.name) { EXPECT_EQ(CompareWithGolden(shot.name, shown, width, height, mayUpdate), ""); }
    shot.check(window);
    shot.close();
  }
}

TEST_F(GoldenWindowsTest, SixWindowsOfTheSampleGameLookAsKept) {
  CheckSixWindows(
      [](HWND window, bool page, int* width, int* height) {
        return page ? windriver::WindowPixels(window, width, height) : windriver::ShownPixels(window, width, height);
      },
      true);
  EXPECT_TRUE(BoxTexts().empty()) << SjisToUtf8(BoxTexts().front());
}

// The same windows on the desktop: what its native windows show.
class GoldenWindowsDesktopTest : public GoldenWindowsTest {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<SdlBackend> made = SdlBackend::Create();
    if (!made) GTEST_SKIP() << "SDL video could not start";
    sdl_ = made.get();
    InstallHost(std::move(made));
    g_bErrorStop = false;
    MakeProject();
  }
  void TearDown() override {
    if (sdl_ == nullptr) return;
    GoldenWindowsTest::TearDown();
    unsetenv("SDL_RENDER_DRIVER");
  }
  xtest::XDisplay display_{"1280x1024x24"};
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
};

TEST_F(GoldenWindowsDesktopTest, SixWindowsOfTheSampleGameLookAsKept) {
  SdlWindowDisplay* windows = sdl_->Windows();
  CheckSixWindows(
      [windows](HWND window, bool page, int* width, int* height) {
        HWND top = page ? GetAncestor(window, GA_ROOT) : window;
        GfxFrame frame;
        if (!windows->ReadPixels(top, &frame)) return std::vector<std::uint32_t>();
        if (!page) {
          *width = frame.width;
          *height = frame.height;
          return frame.pixels;
        }
        // The page's place in its sheet's client area.
        RECT r{};
        GetClientRect(window, &r);
        POINT at{0, 0};
        MapWindowPoints(window, top, &at, 1);
        std::vector<std::uint32_t> cut;
        for (int y = 0; y < r.bottom; ++y)
          for (int x = 0; x < r.right; ++x) {
            const int fx = at.x + x, fy = at.y + y;
            cut.push_back(fx < frame.width && fy < frame.height ? frame.At(fx, fy) : 0);
          }
        *width = r.right;
        *height = r.bottom;
        return cut;
      },
      false);
}

}  // namespace
