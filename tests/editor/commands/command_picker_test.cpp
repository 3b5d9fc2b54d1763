// The command picker and the kind-dialog frame: a button gives the command
// its kind and runs the kind's dialog, an existing command skips the picker,
// kind 0 shows it, the parameter list fits the kind, and cancelling keeps
// what the user typed out of the command.
#include "tests/editor/commands/command_fixture.h"

#include "editor/commands/move_dialogs.h"

namespace {

using namespace cmdtest;

TEST_F(CommandDialogTest, EveryVisibleButtonReadsItsKindAndTheSpareOnesAreHidden) {
  cEdCmd cmd;
  std::vector<std::string> texts;
  std::vector<bool> visible;
  windriver::Script([&] {
    HWND picker = windriver::FindTopWindow("コマンド");
    ASSERT_NE(picker, nullptr);
    pagedrv::Shot(picker, "command_picker.png");
    for (int row = 1; row < cCommandDialog::kRows; ++row) {
      const WORD id = cCommandDialog::ButtonId(row);
      texts.push_back(pagedrv::Text(picker, id));
      visible.push_back(pagedrv::Visible(picker, id));
    }
    SendMessageA(picker, WM_CLOSE, 0, 0);
  });
  cEditContext ctx{&cmd, 1, 0};
  cCommandDialog* slot = nullptr;
  EXPECT_EQ(RunCommandPicker(slot, nullptr, ctx, nullptr, nullptr, 1, nullptr), 0);
  ASSERT_EQ(texts.size(), 45u);
  for (int row = 1; row <= 39; ++row) {
    EXPECT_EQ(texts[static_cast<size_t>(row - 1)], CmdKindTable[row].m_szName) << row;
    EXPECT_TRUE(visible[static_cast<size_t>(row - 1)]) << row;
  }
  for (int row = 40; row <= 45; ++row) EXPECT_FALSE(visible[static_cast<size_t>(row - 1)]) << row;
  EXPECT_EQ(cmd.m_nKind, 0);
}

TEST_F(CommandDialogTest, ButtonIdsSkip1299AndEveryKindHasItsDialog) {
  struct Case {
    int row;
    WORD button, dialog;
  } cases[] = {{1, 1267, 207}, {8, 1274, 273}, {11, 1277, 209}, {32, 1298, 233}, {33, 1300, 238},
               {39, 1306, 280}, {40, 1307, 0},  {45, 1312, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cCommandDialog::ButtonId(c.row), c.button) << c.row;
    EXPECT_EQ(CmdKindDialogId(c.row), c.dialog) << c.row;
  }
  // Every registered kind's dialog resource exists: its maker opens it.
  for (int kind = 1; kind <= cCommandDialog::kKinds; ++kind) {
    if (!GetCmdKindDialogMaker(kind)) continue;
    cEdCmd cmd;
    cmd.m_nKind = static_cast<std::uint8_t>(kind);
    cmd.m_nTime = 5;
    bool opened = false;
    windriver::Script([&] {
      HWND w = windriver::FindTopWindow(CmdKindTable[kind].m_szName);
      opened = w != nullptr;
      if (!w) return;
      pagedrv::Shot(w, ("kind_" + std::to_string(kind) + ".png").c_str());
      Cancel(w);
    });
    cEditContext ctx{&cmd, 0, 0};
    cCommandDialog* slot = nullptr;
    EXPECT_EQ(RunCommandPicker(slot, nullptr, ctx, nullptr, nullptr, 1, nullptr), 0);
    windriver::ClearScript();
    EXPECT_TRUE(opened) << kind;
    EXPECT_FALSE(g_bErrorStop) << kind;
  }
}

TEST_F(CommandDialogTest, ANewCommandTakesTheKindOfItsButtonAndItsDefaults) {
  cEdCmd cmd;
  const int result = RunPicker(cmd, true, 1267, "ウエイト", [](HWND w) {
    EXPECT_EQ(pagedrv::Text(w, 1113), "1");
    Type(w, 1113, "25");
    Type(w, 1115, "-3");
    pagedrv::Click(w, 1117);
    Ok(w);
  });
  EXPECT_EQ(result, 1);
  cEdCmd expected;
  expected.m_nKind = 1;
  expected.m_nTime = 25;
  expected.m_nTimeClone = -3;
  expected.m_bParallel = 1;
  EXPECT_EQ(Saved(cmd), Saved(expected));
}

TEST_F(CommandDialogTest, CancellingKeepsKindAndRecordButNothingTyped) {
  // A new command: kind, fitted parameters and the created movement stay.
  cEdCmd fresh;
  EXPECT_EQ(RunPicker(fresh, true, 1268, "直線移動", [](HWND w) {
              Type(w, 1113, "77");
              Cancel(w);
            }),
            0);
  EXPECT_EQ(fresh.m_nKind, 2);
  EXPECT_TRUE(fresh.m_Move);
  EXPECT_EQ(fresh.m_nTime, 1);
  // An existing command: every field as it was.
  cEdCmd existing;
  existing.m_nKind = 1;
  existing.m_nTime = 40;
  const auto before = Saved(existing);
  EXPECT_EQ(RunExisting(existing, "ウエイト", [](HWND w) {
              Type(w, 1113, "9");
              SendMessageA(w, WM_CLOSE, 0, 0);  // the close box cancels too
            }),
            0);
  EXPECT_EQ(Saved(existing), before);
}

TEST_F(CommandDialogTest, AnExistingCommandSkipsThePickerAndKindZeroShowsIt) {
  cEdCmd charge;
  charge.m_nKind = 5;
  charge.m_Move.Create();
  bool pickerSeen = true;
  EXPECT_EQ(RunExisting(charge, "突撃移動", [&](HWND w) {
              pickerSeen = windriver::FindTopWindow("コマンド") != nullptr;
              Ok(w);
            }),
            1);
  EXPECT_FALSE(pickerSeen);

  // A kind-0 command from a damaged file: the picker shows, and the chosen
  // movement kind gets the movement record it lacked.
  cEdCmd blank;
  blank.m_nTime = 3;
  EXPECT_FALSE(blank.m_Move);
  cEditContext ctx{&blank, 0, 0};
  windriver::Script([] {
    HWND picker = windriver::FindTopWindow("コマンド");
    ASSERT_NE(picker, nullptr);
    pagedrv::Command(picker, 1270);  // "円移動"
  });
  InWindow("円移動", [](HWND w) {
    EXPECT_EQ(pagedrv::Text(w, 1183), "6");
    Ok(w);
  });
  cCommandDialog* slot = nullptr;
  EXPECT_EQ(RunCommandPicker(slot, nullptr, ctx, nullptr, nullptr, 1, nullptr), 1);
  EXPECT_EQ(blank.m_nKind, 4);
  ASSERT_TRUE(blank.m_Move);
  EXPECT_EQ(blank.m_Move->m_nDistance, 360);
}

TEST_F(CommandDialogTest, TheParameterListFitsTheChosenKind) {
  struct Case {
    int startCount;
    WORD button;
    const char* caption;
    size_t count;
  } cases[] = {{3, 1268, "直線移動", 0}, {0, 1267, "ウエイト", 0}};
  for (const Case& c : cases) {
    cEdCmd cmd;
    cmd.m_vParam.resize(static_cast<size_t>(c.startCount), 7);
    RunPicker(cmd, true, c.button, c.caption, [](HWND w) { Ok(w); });
    EXPECT_EQ(cmd.m_vParam.size(), c.count) << c.caption;
  }
}

}  // namespace
