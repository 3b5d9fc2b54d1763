// The data-move dialog "データの移動" run modally over a palette list: its
// ranges, the destination disabled for "削除", OK applying the operation
// with the clipboard emptied and the palette marked, Cancel changing
// nothing, and a list of only entry 0 offering no range to move.
#include <string>
#include <vector>

#include "data/palette.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/database/data_move_dialog.h"
#include "tests/editor/database/database_sheet_fixture.h"
#include "tests/editor/database/layout_checks.h"

namespace dbtest {
namespace {

class DataMoveDialogTest : public DatabaseSheetTest {
 public:
  void SetUp() override {
    DatabaseSheetTest::SetUp();
    savedCommon_ = g_CommonPalette;
    savedStage_ = g_Stage;
    g_StageEdit.m_bModified = 0;
    g_StageEdit.m_bCommonModified = 0;
  }
  void TearDown() override {
    g_CommonPalette = savedCommon_;
    g_Stage = savedStage_;
    g_StageEdit.ClearClipboard();
    g_StageEdit.m_bModified = 0;
    g_StageEdit.m_bCommonModified = 0;
    DatabaseSheetTest::TearDown();
  }
  // The common palette's blocks named by their index.
  cVector<cEdBlock>& Blocks(int count) {
    cVector<cEdBlock>& blocks = g_CommonPalette.m_vBlock;
    blocks.Recreate(count);
    for (int i = 0; i < count; ++i) blocks[static_cast<size_t>(i)].m_strName = std::to_string(i).c_str();
    return blocks;
  }
  static std::string Names(const cVector<cEdBlock>& blocks) {
    std::string names;
    for (const cEdBlock& b : blocks) {
      if (!names.empty()) names += ' ';
      names += b.m_strName.GetStr();
    }
    return names;
  }
  // Runs the dialog over `blocks`; `inside` answers it.
  void Run(cVector<cEdBlock>& blocks, const std::function<void(HWND)>& inside) {
    cDataMoveDialog dialog(owner_.get(), &manager_, &blocks, 0, 20, 20);
    bool ran = false;
    windriver::Script([&] {
      HWND hwnd = windriver::FindTopWindow("データの移動");
      ASSERT_NE(hwnd, nullptr);
      ran = true;
      ExpectReadableLayout(hwnd);
      inside(hwnd);
    });
    dialog.DoModal(4);
    windriver::ClearScript();
    EXPECT_TRUE(ran);
  }
  static void Choose(HWND dialog, int position) {
    HWND combo = GetDlgItem(dialog, 1040);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1040, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    windriver::Pump();
  }
  static std::string Shown(HWND dialog, int id) {
    char text[32] = {};
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }

 private:
  cEdCommonPalette savedCommon_;
  cEdStage savedStage_;
};

TEST_F(DataMoveDialogTest, OkMovesTheRangeAndCancelChangesNothing) {
  cVector<cEdBlock>& blocks = Blocks(10);
  // Cancel: nothing.
  Run(blocks, [](HWND dialog) {
    TypeInto(dialog, 1038, "3");
    PressButton(dialog, 1001);
  });
  EXPECT_EQ(Names(blocks), "0 1 2 3 4 5 6 7 8 9");
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 0);
  // Entries 3 to 5 to entry 8; the edits hold their ranges (1 .. 9, the
  // destination 1 .. 10).
  Run(blocks, [](HWND dialog) {
    KeepPicture(dialog, "data_move.png");
    TypeInto(dialog, 1004, "5");
    TypeInto(dialog, 1038, "3");
    TypeInto(dialog, 1005, "99");
    EXPECT_EQ(Shown(dialog, 1005), "10");
    TypeInto(dialog, 1005, "8");
    PressButton(dialog, 1000);
  });
  EXPECT_EQ(Names(blocks), "0 1 2 6 7 3 4 5 8 9");
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 1);
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
}

TEST_F(DataMoveDialogTest, DeleteNeedsNoDestination) {
  cVector<cEdBlock>& blocks = Blocks(10);
  g_StageEdit.m_nPenIndex = 9;
  Run(blocks, [](HWND dialog) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1005)));
    Choose(dialog, 2);  // 削除
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1005)));
    Choose(dialog, 0);  // 移動
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1005)));
    Choose(dialog, 2);
    TypeInto(dialog, 1004, "9");
    TypeInto(dialog, 1038, "8");
    PressButton(dialog, 1000);
  });
  EXPECT_EQ(Names(blocks), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 7);
}

// A palette of only entry 0 has nothing to move: the range shows 1 .. 1,
// never 1 .. 0, its edits are disabled and OK changes nothing.
TEST_F(DataMoveDialogTest, OnlyEntryZeroOffersNoRange) {
  cVector<cEdBlock>& blocks = Blocks(1);
  Run(blocks, [](HWND dialog) {
    EXPECT_EQ(Shown(dialog, 1038), "1");
    EXPECT_EQ(Shown(dialog, 1004), "1");
    for (int id : {1038, 1004, 1005, 1040}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    PressButton(dialog, 1000);
  });
  EXPECT_EQ(Names(blocks), "0");
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 0);
}

}  // namespace
}  // namespace dbtest
