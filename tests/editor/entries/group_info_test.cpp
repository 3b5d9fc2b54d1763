// The group-info window over a stage's placed characters: which boxes are
// set, the ids of the boxes, the keys and commands passed to the main
// window, the close box refused.  MIRELUNE_SHOT=<folder> saves it as PNG.
#include <gtest/gtest.h>

#include <vector>

#include "data/editconfig.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/entries/group_info.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

namespace {

// Stands for the main window: records what it is sent.
std::vector<std::pair<UINT, WPARAM>> g_received;
// Records only WM_COMMAND and WM_KEYDOWN with their wParam, so a test sees exactly what was passed
// on, in order.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_KEYDOWN) g_received.emplace_back(message, wParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The casts narrow to the field types, so out-of-range numbers such as 60 and -1 can be placed.
cEdChara Placed(int hasGroup, int group) {
  cEdChara chara;
  chara.m_bGroup = static_cast<std::uint8_t>(hasGroup);
  chara.m_nGroupNo = static_cast<std::int16_t>(group);
  return chara;
}

class GroupInfoTest : public ::testing::Test {
 protected:
  // Uses a headless host and a main window at (100, 200), 300 by 200. The group-info window is
  // created modeless against that main window, and the record of received messages starts empty.
  void SetUp() override {
    g_bErrorStop = false;
    InstallHost(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    EditConfig.SetDefault();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MainProc;
    wc.lpszClassName = "GroupInfoTestMain";
    RegisterClassA(&wc);
    main_ = CreateWindowExA(0, "GroupInfoTestMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 200, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    g_received.clear();
    window_ = std::make_unique<cGroupInfoWindow>(nullptr, &manager_, main_);
    window_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(window_->m_hWnd, nullptr);
  }
  // The group-info window goes before the main window. The placed characters are cleared and the
  // keyboard hook removed before the host shuts down. g_bErrorStop must still be false.
  void TearDown() override {
    window_.reset();
    DestroyWindow(main_);
    g_Stage.m_vCharaMap.clear();
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EditConfig.SetDefault();
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }
  // Lists the group numbers, from 0 up to kGroupCount - 1, whose box is checked.
  std::vector<int> SetBoxes() const {
    std::vector<int> set;
    for (int g = 0; g < kGroupCount; ++g)
      if (IsDlgButtonChecked(window_->m_hWnd, GroupBoxId(g))) set.push_back(g);
    return set;
  }

  cWndManager manager_;
  HWND main_ = nullptr;
  std::unique_ptr<cGroupInfoWindow> window_;
};

TEST_F(GroupInfoTest, BoxIdsAndLabelsFollowTheGroupNumbers) {
  const struct {
    int group, id;
  } cases[] = {{0, 1453}, {1, 1413}, {40, 1452}, {41, 1454}, {59, 1472}};
  for (const auto& c : cases) {
    EXPECT_EQ(GroupBoxId(c.group), c.id);
    EXPECT_EQ(pagedrv::Text(window_->m_hWnd, c.id), std::to_string(c.group));
  }
}

TEST_F(GroupInfoTest, TheBoxesShowTheGroupsOfPlacedCharacters) {
  struct Case {
    std::vector<cEdChara> placed;
    std::vector<int> set;
  } cases[] = {
      {{}, {}},
      {{Placed(0, 5), Placed(0, 7)}, {}},
      {{Placed(1, 5), Placed(1, 5), Placed(1, 59), Placed(0, 3)}, {5, 59}},
      {{Placed(1, 0), Placed(1, 60), Placed(1, -1)}, {0}},
  };
  // Each case replaces the placed characters and redraws. Repeats give one box, characters without
  // the group flag set none, and group numbers 60 and -1 set no box.
  for (const Case& c : cases) {
    g_Stage.m_vCharaMap.clear();
    for (const cEdChara& chara : c.placed) g_Stage.m_vCharaMap.push_back(chara);
    window_->Redraw();
    EXPECT_EQ(SetBoxes(), c.set);
  }
  pagedrv::Shot(window_->m_hWnd, "group_info.png");
  // A click changes nothing lasting.
  pagedrv::Click(window_->m_hWnd, GroupBoxId(30));
  EXPECT_EQ(SetBoxes(), (std::vector<int>{0}));
}

// Its first place (no kept placement) is clear of the main window: above
// it where the work area has room, below it where the main window stands
// near the screen's top; a kept placement is used as it was kept.
TEST_F(GroupInfoTest, TheFirstPlaceLeavesTheMainWindowUncovered) {
  // The window from SetUp is dropped, so each case creates its own after its placement has been
  // set.
  window_.reset();
  struct Case {
    const char* what;
    int mainTop;
    bool kept;
    bool above;
  } cases[] = {
      {"room above", 300, false, true},
      {"main window near the top", 50, false, false},
      {"kept placement", 50, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditConfig.m_WindowPos[kWinGroupInfo].SetDefault();
    if (c.kept) {
      EditConfig.m_WindowPos[kWinGroupInfo].m_bValid = 1;
      EditConfig.m_WindowPos[kWinGroupInfo].m_nX = 30;
      EditConfig.m_WindowPos[kWinGroupInfo].m_nY = 60;
    }
    // Each case moves the main window's top to 300 or 50.
    SetWindowPos(main_, nullptr, 100, c.mainTop, 300, 200, SWP_NOZORDER);
    window_ = std::make_unique<cGroupInfoWindow>(nullptr, &manager_, main_);
    window_->CreateModeless(0, 1);
    windriver::Pump();
    RECT main{}, own{}, work{};
    GetWindowRect(main_, &main);
    GetWindowRect(window_->m_hWnd, &own);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A kept placement puts the window exactly at (30, 60), wherever the main window is.
    if (c.kept) {
      EXPECT_EQ(own.left, 30);
      EXPECT_EQ(own.top, 60);
    } else {
      // Without a kept placement, the window lies inside the work area. Its bottom meets the main
      // window's top when it is placed above, or its top meets the main window's bottom when
      // below.
      EXPECT_GE(own.top, work.top);
      EXPECT_LE(own.bottom, work.bottom);
      EXPECT_GE(own.left, work.left);
      EXPECT_LE(own.right, work.right);
      if (c.above) {
        EXPECT_EQ(own.bottom, main.top);
      } else {
        EXPECT_EQ(own.top, main.bottom);
      }
    }
    window_.reset();
    windriver::Pump();
  }
  EditConfig.SetDefault();
}

TEST_F(GroupInfoTest, KeysGoToTheMainWindowAndTheCloseBoxIsRefused) {
  // The space key and four command IDs are passed to the main window. 40999 is not in the expected
  // list, so not every command is passed on.
  SendMessageA(window_->m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
  for (WORD id : {40003, 40005, 40011, 40133}) SendMessageA(window_->m_hWnd, WM_COMMAND, id, 0);
  SendMessageA(window_->m_hWnd, WM_COMMAND, 40999, 0);
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_SPACE}, {WM_COMMAND, 40003}, {WM_COMMAND, 40005}, {WM_COMMAND, 40011}, {WM_COMMAND, 40133}};
  EXPECT_EQ(g_received, expected);
  // WM_CLOSE leaves the window in place.
  SendMessageA(window_->m_hWnd, WM_CLOSE, 0, 0);
  windriver::Pump();
  EXPECT_TRUE(IsWindow(window_->m_hWnd));
  // Its placement is kept when it goes.
  window_.reset();
  // Destroying the window marks its kept placement valid.
  EXPECT_EQ(EditConfig.m_WindowPos[kWinGroupInfo].m_bValid, 1u);
}

}  // namespace
