// The stage options dialog (195) run modally and answered by the test
// driver: the undo depth with its memory check and the wheel direction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/stage_options.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/editor_fixture.h"

namespace {

std::uint64_t g_freeBytes = 0;
std::uint64_t FreeBytes() { return g_freeBytes; }

class StageOptionsTest : public edtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitCommonControls();
    SetFreeMemoryQuery(&FreeBytes);
    g_Stage.SetDefault();
    ASSERT_TRUE(g_Stage.SetSize(20, 15, 0, 0));
    g_StageEdit.Reset();
  }
  void TearDown() override {
    SetFreeMemoryQuery(nullptr);
    SetHistoryAllocationFault(false);
    EditorTest::TearDown();
  }
  enum Answer { kOk, kCancel, kClose };
  // Runs the dialog: the depth typed (nullptr: left), the wheel entry
  // chosen (-1: left), then the answer.  The dialog's result.
  int Run(const char* depth, int wheel, Answer answer, const char* picture = nullptr) {
    cWndManager manager;
    auto dialog = std::make_unique<cStageOptionsDialog>(nullptr, &manager);
    windriver::Script([&] {
      HWND d = dialog->m_hWnd;
      shownDepth_ = Text(d, 1036);
      shownWheel_ = static_cast<int>(SendDlgItemMessageA(d, 1288, CB_GETCURSEL, 0, 0));
      if (picture) SavePicture(d, picture);
      if (depth) SetDlgItemTextA(d, 1036, depth);
      if (wheel >= 0) SendDlgItemMessageA(d, 1288, CB_SETCURSEL, static_cast<WPARAM>(wheel), 0);
      if (answer == kOk) SendMessageA(d, WM_COMMAND, 1000, 0);
      if (answer == kCancel) SendMessageA(d, WM_COMMAND, 1001, 0);
      if (answer == kClose) SendMessageA(d, WM_CLOSE, 0, 0);
    });
    const int result = dialog->DoModal(4);
    windriver::ClearScript();
    return result;
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  std::string shownDepth_;
  int shownWheel_ = -1;
};

TEST_F(StageOptionsTest, OkStoresTheOptionsAndMakesTheHistoryAnew) {
  struct Case {
    const char* name;
    int depth;           // the stage's depth before
    const char* typed;
    int wheel;
    Answer answer;
    std::uint64_t freeLevels;  // free memory in undo levels
    int result, depthAfter, wheelAfter, modified, history;
    bool box;
  };
  const Case cases[] = {
      {"unchanged still marks the stage", 1, nullptr, -1, kOk, 100, IDOK, 1, 0, 1, 1, false},
      {"deeper with room", 1, "3", -1, kOk, 100, IDOK, 3, 0, 1, 3, false},
      {"deeper than the range", 1, "12", -1, kOk, 100, IDOK, 9, 0, 1, 9, false},
      {"deeper without room", 1, "9", -1, kOk, 15, IDOK, 1, 0, 1, 1, true},
      {"shallower never asks the memory", 3, "1", -1, kOk, 0, IDOK, 1, 0, 1, 1, false},
      {"none", 2, "0", -1, kOk, 100, IDOK, 0, 0, 1, 0, false},
      {"the wheel turned vertical", 1, nullptr, 1, kOk, 100, IDOK, 1, 1, 1, 1, false},
      {"cancel", 1, "5", 1, kCancel, 100, 0, 1, 0, 0, 1, false},
      {"closed", 1, "5", 1, kClose, 100, 0, 1, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t level = cStageEditState::UndoLevelSize(g_Stage.m_nPitch, g_Stage.m_nHeight);
    g_freeBytes = level * 100;
    g_Stage.m_nUndoLevels = c.depth;
    g_Stage.m_nWheelMode = 0;
    g_StageEdit.AllocHistory(c.depth, g_Stage.m_nPitch, g_Stage.m_nHeight);
    g_StageEdit.m_bModified = 0;
    g_freeBytes = level * c.freeLevels;
    host_->ClearRecords();
    EXPECT_EQ(Run(c.typed, c.wheel, c.answer), c.result) << c.name;
    EXPECT_EQ(shownDepth_, std::to_string(c.depth)) << c.name;
    EXPECT_EQ(shownWheel_, 0) << c.name;
    EXPECT_EQ(g_Stage.m_nUndoLevels, c.depthAfter) << c.name;
    EXPECT_EQ(g_Stage.m_nWheelMode, c.wheelAfter) << c.name;
    EXPECT_EQ(g_StageEdit.m_bModified, c.modified) << c.name;
    EXPECT_EQ(g_StageEdit.HistoryDepth(), c.history) << c.name;
    const auto texts = BoxTexts();
    EXPECT_EQ(!texts.empty(), c.box) << c.name;
    if (c.box && !texts.empty()) {
      EXPECT_EQ(texts[0], "メモリ不足により、「元に戻せる回数」が変更できませんでした！") << c.name;
    }
  }
}

TEST_F(StageOptionsTest, TheMemoryNeededByALargeStageIsCountedIn64Bits) {
  // A 512 x 512 stage needs 609,484,800 bytes a level: raising the depth
  // from 1 to 9 asks for over 9 GB, which 4 GB free cannot give (in 32 bits
  // the sum would wrap to little over 1 GB).  Only the grid's size is read,
  // and should the check pass all the same no ring is made.
  g_Stage.m_nPitch = 512;
  g_Stage.m_nHeight = 512;
  g_Stage.m_nUndoLevels = 1;
  SetHistoryAllocationFault(true);
  g_freeBytes = std::uint64_t{4} << 30;
  EXPECT_EQ(Run("9", -1, kOk), IDOK);
  EXPECT_EQ(g_Stage.m_nUndoLevels, 1);
  EXPECT_EQ(BoxTexts().size(), 1u);
  g_Stage.SetDefault();
}

TEST_F(StageOptionsTest, TheDialogAsItShows) {
  g_Stage.m_nUndoLevels = 4;
  g_Stage.m_nWheelMode = 1;
  g_freeBytes = std::uint64_t{1} << 40;
  EXPECT_EQ(Run(nullptr, -1, kCancel, "editor_stage_options.png"), 0);
  EXPECT_EQ(shownDepth_, "4");
  EXPECT_EQ(shownWheel_, 1);
}

}  // namespace
