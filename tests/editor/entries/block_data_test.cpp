// The block data window driven through the headless host: the record shown
// in the controls, edited, and written back on Apply (or left alone on
// Cancel) for each edit source; inheritance; entry stepping; the graphic and
// action rules; the condition list with its clipboard and the refusal of
// distance conditions.  MIRELUNE_SHOT=<folder> saves the page as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/flow/cond_list.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

namespace {

cEdBlock Block(const char* name, std::int16_t graphic) {
  cEdBlock b;
  b.SetDefault();
  b.m_strName = name;
  b.m_nGraphicNo = graphic;
  b.m_bbInherit.resize(kBlockInheritCount, 0);
  return b;
}

// The condition dialog as the tests answer it: each call takes the next
// answer (1 OK, 0 cancel) and, on OK, makes the condition a common-variable
// condition on variable `next`.
std::vector<int> g_answers;
std::vector<cEditContext> g_contexts;
int FakeConditionDialog(DLG_CLASS*, CTRL_CLASS*, cEditContext& context) {
  g_contexts.push_back(context);
  const int answer = g_answers.empty() ? 0 : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(g_answers.begin());
  if (answer) {
    auto* cond = static_cast<cCond*>(context.m_lpRecord);
    cond->m_nKind = 1;
    cond->m_nVarIndex = static_cast<std::int16_t>(g_contexts.size());
  }
  return answer;
}

class BlockDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    InitCommonControls();
    g_nBlockDataPage = 0;
    g_CommonPalette.m_vBlock = {Block("", 0), Block("石", 3), Block("土", 5)};
    g_CommonPalette.m_vItem.clear();
    g_CommonPalette.m_vItem.resize(3);
    g_Stage.m_vBlock = {Block("", 0), Block("草", 7), Block("氷", 9), Block("砂", 11)};
    g_Stage.m_vItem.clear();
    g_Stage.m_vItem.resize(2);
    g_Database.m_vecCharaExcBmp.clear();
    g_Database.m_vecCharaExcBmp.resize(4);
    g_PrjOption.m_DefBlock = Block("既定", 1);
    cell_ = Block("置いた", 2);
    g_StageEdit.m_vCondClipboard.clear();
    g_StageEdit.m_bModified = 0;
    g_StageEdit.m_bCommonModified = 0;
    g_answers.clear();
    g_contexts.clear();
    SetConditionDialogRunner(&FakeConditionDialog);
  }
  void TearDown() override {
    if (window_) Cancel();
    SetConditionDialogRunner(nullptr);
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the page is in its template";
    g_bErrorStop = false;
  }

  void Open(int source, int index = 1) {
    g_StageEdit.m_nEditSource = source;
    g_StageEdit.m_nPenIndex = index;
    g_StageEdit.m_lpEditBlock = source == kEditPlaced          ? &cell_
                                : source == kEditStagePalette  ? &g_Stage.m_vBlock[static_cast<size_t>(index)]
                                : source == kEditCommonPalette ? &g_CommonPalette.m_vBlock[static_cast<size_t>(index)]
                                                               : &g_PrjOption.m_DefBlock;
    OpenBlockDataWindow(window_, nullptr, &manager_);
    windriver::Pump();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(window_->m_hSheetWnd, nullptr);
    page_ = window_->m_lpPage->m_hWnd;
    ASSERT_NE(page_, nullptr);
  }
  // Ends the sheet with a button; the window manager then releases it.
  void Press(WPARAM button) { pagedrv::Press(window_, manager_, button); }
  void Apply() { Press(PSBTN_APPLYNOW); }
  void Ok() { Press(PSBTN_OK); }
  void Cancel() { Press(PSBTN_CANCEL); }

  std::string Text(int id) const { return pagedrv::Text(page_, id); }
  void Type(int id, const char8_t* utf8) { pagedrv::Type(page_, id, utf8); }
  void Choose(int id, int position) { pagedrv::Choose(page_, id, position); }
  void Command(int id) { pagedrv::Command(page_, id); }
  void Click(int id) { pagedrv::Click(page_, id); }
  int Selected(int id) const { return pagedrv::Selected(page_, id); }
  int ComboCount(int id) const { return pagedrv::ComboCount(page_, id); }
  bool Enabled(int id) const { return pagedrv::Enabled(page_, id); }
  bool Visible(int id) const { return pagedrv::Visible(page_, id); }
  std::vector<std::string> Rows() const { return pagedrv::Rows(page_, 1044); }
  void Shot(const char* name) const { pagedrv::Shot(window_->m_hSheetWnd, name); }
  cEdBlock& Real(int source, int index = 1) {
    return source == kEditPlaced          ? cell_
           : source == kEditStagePalette  ? g_Stage.m_vBlock[static_cast<size_t>(index)]
           : source == kEditCommonPalette ? g_CommonPalette.m_vBlock[static_cast<size_t>(index)]
                                          : g_PrjOption.m_DefBlock;
  }

  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  cBlockDataWindow* window_ = nullptr;
  HWND page_ = nullptr;
  cEdBlock cell_;
};

const int kSources[] = {kEditPlaced, kEditStagePalette, kEditCommonPalette, kEditProjectDefault};

TEST_F(BlockDataTest, TheRecordIsShownAndWrittenOnlyOnApply) {
  for (int source : kSources) {
    SCOPED_TRACE(source);
    cEdBlock& real = Real(source);
    real.m_nAction = 4;
    real.m_nActionX = 45;
    real.m_nIgnoreFaction = 255;
    const cEdBlock before = real;
    Open(source);
    if (source == kEditCommonPalette) Shot("block_page.png");
    EXPECT_EQ(Text(1002), before.m_strName.GetStr());
    EXPECT_EQ(Selected(1263), 4);
    EXPECT_EQ(Text(1130), "45");
    EXPECT_EQ(Selected(1262), 0);  // "なし" stores 255
    Type(1002, u8"新しい名前");
    Choose(1262, 3);  // faction 2
    Type(1130, u8"60");
    // Nothing reaches the record before Apply, and Cancel throws it away.
    EXPECT_EQ(real.m_strName, before.m_strName);
    Cancel();
    EXPECT_EQ(real.m_strName, before.m_strName);
    EXPECT_EQ(real.m_nIgnoreFaction, 255);
    EXPECT_EQ(real.m_nActionX, 45);

    Open(source);
    Type(1002, u8"新しい名前");
    Choose(1262, 3);
    Type(1130, u8"60");
    Apply();
    EXPECT_EQ(real.m_strName, "新しい名前");
    EXPECT_EQ(real.m_nIgnoreFaction, 2);
    EXPECT_EQ(real.m_nActionX, 60);
    Cancel();  // after Apply the record keeps what was applied
    EXPECT_EQ(real.m_strName, "新しい名前");
  }
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 1);
}

// The one page is filled when the window opens and when the entry steps;
// neither is a change of the user's, so Apply stays disabled until one.
TEST_F(BlockDataTest, FillingThePageLeavesApplyDisabled) {
  for (int source : kSources) {
    SCOPED_TRACE(source);
    Open(source);
    HWND sheet = window_->m_hSheetWnd;
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
    window_->SetCurPage(0);
    windriver::Pump();
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
    Choose(1262, 3);
    EXPECT_TRUE(pagedrv::ApplyEnabled(sheet));
    Apply();
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
    Cancel();
  }
}

TEST_F(BlockDataTest, ChoicesAndSteppingFollowTheEditSource) {
  struct Case {
    int source;
    int inheritChoices;
    bool inheritEnabled;
    int itemChoices;
    bool stepping;
  } cases[] = {
      {kEditPlaced, 3, true, 3, false},
      {kEditStagePalette, 2, true, 3, true},
      {kEditCommonPalette, 1, false, 2, true},
      {kEditProjectDefault, 1, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Open(c.source);
    EXPECT_EQ(ComboCount(1268), c.inheritChoices);
    EXPECT_EQ(Enabled(1268), c.inheritEnabled);
    if (!c.inheritEnabled) { EXPECT_FALSE(Enabled(1269)); }
    EXPECT_EQ(ComboCount(1270), c.itemChoices);
    EXPECT_EQ(Visible(1021), c.stepping);
    EXPECT_EQ(Visible(1022), c.stepping);
    EXPECT_EQ(Visible(1023), c.stepping);
    if (c.stepping) { EXPECT_EQ(Text(1023), "No.1"); }
    Cancel();
  }
}

TEST_F(BlockDataTest, SteppingKeepsEditsUntilApplyAndWraps) {
  for (bool apply : {true, false}) {
    SCOPED_TRACE(apply);
    g_Stage.m_vBlock = {Block("", 0), Block("草", 7), Block("氷", 9), Block("砂", 11)};
    Open(kEditStagePalette, 1);
    Type(1002, u8"一");
    Command(1022);
    EXPECT_EQ(Text(1023), "No.2");
    EXPECT_EQ(Text(1002), "氷");
    Type(1002, u8"二");
    Command(1022);
    Command(1022);  // past the last entry: back to 1
    EXPECT_EQ(Text(1023), "No.1");
    EXPECT_EQ(Text(1002), "一");
    Command(1021);  // before entry 1: the last entry
    EXPECT_EQ(Text(1023), "No.3");
    if (apply) {
      Ok();
      EXPECT_EQ(g_Stage.m_vBlock[1].m_strName, "一");
      EXPECT_EQ(g_Stage.m_vBlock[2].m_strName, "二");
    } else {
      Cancel();
      EXPECT_EQ(g_Stage.m_vBlock[1].m_strName, "草");
      EXPECT_EQ(g_Stage.m_vBlock[2].m_strName, "氷");
    }
    EXPECT_EQ(g_Stage.m_vBlock[0].m_strName, "");
  }
  // With one entry beyond entry 0 both buttons stay on it.
  g_Stage.m_vBlock = {Block("", 0), Block("草", 7)};
  Open(kEditStagePalette, 1);
  Command(1021);
  EXPECT_EQ(Text(1023), "No.1");
  Command(1022);
  EXPECT_EQ(Text(1023), "No.1");
}

TEST_F(BlockDataTest, GraphicKindAndActionSetTheirFields) {
  Real(kEditCommonPalette).m_nGraphicKind = 1;
  Real(kEditCommonPalette).m_nGraphicNo = 110;
  Real(kEditCommonPalette).m_nAction = 4;
  Real(kEditCommonPalette).m_nActionX = 45;
  Open(kEditCommonPalette);
  EXPECT_TRUE(Enabled(1038));
  EXPECT_TRUE(Enabled(1446));
  Choose(1254, 0);  // "ブロック"
  EXPECT_FALSE(Enabled(1038));
  Type(1036, u8"150");
  SetFocus(GetDlgItem(page_, 1002));
  windriver::Pump();
  EXPECT_EQ(Text(1036), "119");
  Choose(1254, 4);  // "専用bmp": entries 1..3 of the exclusive bitmaps
  EXPECT_FALSE(Enabled(1446));
  EXPECT_TRUE(Enabled(1038));
  EXPECT_EQ(Text(1036), "3");
  // A newly chosen action starts from its default; "なし" has no X.
  Choose(1263, 1);
  EXPECT_EQ(Text(1130), "7");
  Choose(1263, 0);
  EXPECT_FALSE(Enabled(1130));
  Choose(1263, 3);
  EXPECT_EQ(Text(1130), "200");
  EXPECT_TRUE(Enabled(1130));
  Apply();
  EXPECT_EQ(Real(kEditCommonPalette).m_nAction, 3);
  EXPECT_EQ(Real(kEditCommonPalette).m_nActionX, 200);
  EXPECT_EQ(Real(kEditCommonPalette).m_nGraphicKind, 4);
  EXPECT_EQ(Real(kEditCommonPalette).m_nGraphicNo, 3);
}

TEST_F(BlockDataTest, InheritanceBoxesPullFromTheRealPaletteAndDisableTheirGroup) {
  cell_.m_nInheritSource = kInheritCommon;
  cell_.m_nInheritIndex = 2;
  g_CommonPalette.m_vBlock[2].m_nGraphicKind = 1;
  g_CommonPalette.m_vBlock[2].m_nGraphicFrame = 4;
  Open(kEditPlaced);
  EXPECT_EQ(Selected(1268), 1);
  EXPECT_EQ(Selected(1269), 1);
  EXPECT_TRUE(Enabled(1254));
  Click(1026);  // the graphic group
  EXPECT_EQ(Selected(1254), 1);
  EXPECT_EQ(Text(1036), "5");
  EXPECT_EQ(Text(1038), "4");
  EXPECT_FALSE(Enabled(1254));
  EXPECT_FALSE(Enabled(1036));
  EXPECT_FALSE(Enabled(1037));  // the spin button goes with its edit
  EXPECT_TRUE(Enabled(1002));
  Shot("block_page_inherit.png");
  // "継承しない" clears every flag and enables every group.
  Choose(1268, 0);
  EXPECT_FALSE(Enabled(1269));
  EXPECT_FALSE(Enabled(1026));
  EXPECT_TRUE(Enabled(1254));
  EXPECT_EQ(IsDlgButtonChecked(page_, 1026), 0u);
  Apply();
  EXPECT_EQ(cell_.m_nInheritSource, 0);
  for (int i = 0; i < kBlockInheritCount; ++i) EXPECT_EQ(cell_.m_bbInherit[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(cell_.m_nGraphicNo, 5);
}

TEST_F(BlockDataTest, TheConditionListInsertsEditsAndShares) {
  Open(kEditCommonPalette);
  EXPECT_EQ(Rows(), std::vector<std::string>{std::string(64, '-')});
  g_answers = {1, 0, 1};
  Command(1041);  // inserted and filled in
  Command(1041);  // cancelled: nothing left of it
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(g_contexts[0].m_bNew, 1);
  EXPECT_EQ(g_contexts[0].m_nOwner, kOwnerEntryPage);
  EXPECT_EQ(g_contexts[0].m_bHeroSubject, 1);  // a block's conditions test the hero
  SendDlgItemMessageA(page_, 1044, LB_SETSEL, TRUE, 0);
  SendDlgItemMessageA(page_, 1044, LB_SETCARETINDEX, 0, 0);
  Command(1042);  // edit the first condition
  EXPECT_EQ(g_contexts.back().m_bNew, 0);
  // Copy, then paste it into another block's window after this one closed.
  SetFocus(GetDlgItem(page_, 1044));
  windriver::Pump();
  Command(40001);
  Ok();
  ASSERT_EQ(g_CommonPalette.m_vBlock[1].m_vCond.GetSize(), 1);
  EXPECT_EQ(g_StageEdit.m_vCondClipboard.GetSize(), 1);
  Open(kEditCommonPalette, 2);
  SetFocus(GetDlgItem(page_, 1044));
  windriver::Pump();
  Command(40007);
  EXPECT_EQ(Rows().size(), 2u);
  // A distance condition, copied in a character's list, is refused here.
  Cancel();
  cCond distance;
  distance.m_nKind = 7;
  g_StageEdit.m_vCondClipboard = {distance};
  Open(kEditCommonPalette, 2);
  SetFocus(GetDlgItem(page_, 1044));
  windriver::Pump();
  Command(40040);
  EXPECT_EQ(Rows().size(), 1u);
  const auto boxes = host_->Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "「距離条件」の貼り付けはできません！");
  EXPECT_EQ(boxes.back().caption, "エラー");
}

TEST_F(BlockDataTest, TheCurrentWindowIsForgottenWhenItCloses) {
  Open(kEditStagePalette);
  EXPECT_EQ(g_StageEdit.m_lpBlockDataWnd, window_);
  Cancel();
  EXPECT_EQ(g_StageEdit.m_lpBlockDataWnd, nullptr);
}

}  // namespace
