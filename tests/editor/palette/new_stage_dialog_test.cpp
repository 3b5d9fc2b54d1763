// The new-stage dialog through the main window's command and the headless
// test driver: the four palette choices, the newest numbered version of the
// template, and the failures (a missing or damaged template or palette
// file), which leave the open stage, its file name and its history alone.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/palette/new_stage_dialog.h"
#include "platform/fs/files.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"

namespace {

using edtest::EditorTest;

constexpr char kCaption[] = "ステージの新規作成";

template <class T>
cVector<T> Named(const char* names) {
  cVector<T> list;
  for (int i = 0; names[i] != '\0'; ++i) {
    T e;
    e.m_strName = std::string(1, names[i]).c_str();
    e.m_nGraphicNo = static_cast<std::int16_t>(i == 0 ? 0 : 20 + i);
    list.push_back(e);
  }
  return list;
}

// The first letters of the names of a list ('-' for an empty name: a stage
// read from its file has an empty entry 0).
template <class T>
std::string Letters(const cVector<T>& list) {
  std::string s;
  for (const T& e : list) s += e.m_strName.GetStr()[0] ? e.m_strName.GetStr()[0] : '-';
  return s;
}

class NewStageDialogTest : public EditorTest {
 protected:
  // The editor with the stage "data\stg4\Open.stg4_981" (20 x 15, stage
  // blocks "0op") open unless `open` is false; a template
  // "data\stg4\T.stg4_981" (12 x 11, stage blocks "0TPL", a 9 x 9 stage in
  // "T.stg4_970"), a palette file "data\plt4\P.plt4" (blocks "0PF") and
  // the common blocks "0ABCD".
  void StartEditor(bool open) {
    CreateDirectoryA("data\\stg4", nullptr);
    CreateDirectoryA("data\\plt4", nullptr);
    cEdStage stage;
    stage.SetDefault();
    ASSERT_TRUE(stage.SetSize(12, 11, 0, 0));
    stage.m_vBlock = Named<cEdBlock>("0TPL");
    ASSERT_TRUE(stage.Save("data\\stg4\\T.stg4_981"));
    ASSERT_TRUE(stage.SetSize(9, 9, 0, 0));
    ASSERT_TRUE(stage.Save("data\\stg4\\T.stg4_970"));
    cVector<cEdBlock> blocks = Named<cEdBlock>("0PF");
    cVector<cEdChara> charas = Named<cEdChara>("0Q");
    cVector<cEdItem> items = Named<cEdItem>("0R");
    ASSERT_TRUE(SavePaletteFile("data\\plt4\\P.plt4", blocks, charas, items));
    CreateDirectoryA("e_data", nullptr);
    cEditConfig config;
    if (open) {
      cEdStage openStage;
      openStage.SetDefault();
      ASSERT_TRUE(openStage.SetSize(20, 15, 0, 0));
      openStage.m_vBlock = Named<cEdBlock>("0op");
      ASSERT_TRUE(openStage.Save("data\\stg4\\Open.stg4_981"));
      config.m_strLastStage = "data\\stg4\\Open.stg4_981";
    }
    ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    ASSERT_TRUE(Start());
    ASSERT_NE(g_lpMainWindow, nullptr);
    g_CommonPalette.m_vBlock = Named<cEdBlock>("0ABCD");
    // The open stage is as it was read: what the tests before left in this
    // process (shuffled, they run in any order) counts as no change to it.
    g_StageEdit.m_bModified = 0;
    for (int kind = 0; kind < 3; ++kind) g_PrjOption.m_nDefInheritSource[kDefInheritStage][kind] = kInheritCommon;
  }
  // Command 40079 with the dialog's choices; the dialog answered OK (or
  // Cancel).  True when the dialog was seen.
  bool RunDialog(const char* templatePath, int palette, const char* paletteFile, bool ok = true) {
    EditConfig.m_strNewStageTemplate = templatePath;
    EditConfig.m_nNewStagePalette = static_cast<std::uint32_t>(palette);
    EditConfig.m_strNewStagePaletteFile = paletteFile;
    bool seen = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow(kCaption);
      ASSERT_NE(dialog, nullptr);
      seen = true;
      // The palette file is asked for by choice 3 only.
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1311)) != FALSE, palette == kNewPaletteFile);
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1312)) != FALSE, palette == kNewPaletteFile);
      SavePicture(dialog, "new_stage_dialog.png");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ok ? 1000 : 1001, BN_CLICKED), 0);
    });
    SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, kCmdNew, 0);
    windriver::ClearScript();
    windriver::Pump();
    return seen;
  }
};

// The four palette choices over a template, and the default stage.
TEST_F(NewStageDialogTest, PaletteChoicesMakeTheStagePaletteFromTheirSource) {
  struct Case {
    const char* templatePath;
    int palette;
    const char* blocks;  // first letters of the stage's block palette after
    int width;
  };
  const Case cases[] = {
      {"data\\stg4\\T.stg4_981", kNewPaletteTemplate, "-TPL", 12},
      {"data\\stg4\\T.stg4_981", kNewPaletteCommon, "-ABCD", 12},
      {"data\\stg4\\T.stg4_981", kNewPaletteFile, "0PF", 12},
      // An older numbered version names the newest of that name.
      {"data\\stg4\\T.stg4_970", kNewPaletteTemplate, "-TPL", 12},
  };
  StartEditor(true);
  for (const Case& c : cases) {
    g_StageEdit.m_bModified = 0;
    ASSERT_TRUE(RunDialog(c.templatePath, c.palette, "data\\plt4\\P.plt4")) << c.palette;
    EXPECT_EQ(Letters(g_Stage.m_vBlock), c.blocks) << c.templatePath << " " << c.palette;
    EXPECT_EQ(g_Stage.m_nWidth, c.width) << c.palette;
    EXPECT_EQ(g_StageEdit.m_bStageOpen, 1);
    EXPECT_STREQ(g_StageEdit.m_strFileName.GetStr(), "") << "the new stage has no file yet";
    EXPECT_EQ(g_StageEdit.m_bModified, 0);
  }
  // Choice 2: every entry inherits from the common entry of its number.
  ASSERT_TRUE(RunDialog("data\\stg4\\T.stg4_981", kNewPaletteCommon, ""));
  for (int i = 1; i < g_Stage.m_vBlock.GetSize(); ++i) {
    EXPECT_EQ(g_Stage.m_vBlock[static_cast<size_t>(i)].m_nInheritSource, kInheritCommon) << i;
    EXPECT_EQ(g_Stage.m_vBlock[static_cast<size_t>(i)].m_nInheritIndex, i) << i;
  }
  // Choice 1: no data, raised to two entries by the normalisation.
  ASSERT_TRUE(RunDialog("data\\stg4\\T.stg4_981", kNewPaletteEmpty, ""));
  EXPECT_EQ(g_Stage.m_vBlock.GetSize(), 2);
  EXPECT_EQ(g_Stage.m_vChara.GetSize(), 2);
  EXPECT_EQ(g_Stage.m_vItem.GetSize(), 2);
  // No template: the default stage.
  ASSERT_TRUE(RunDialog("", kNewPaletteTemplate, ""));
  cEdStage fresh;
  fresh.SetDefault();
  EXPECT_EQ(g_Stage.m_nWidth, fresh.m_nWidth);
  // The choices are kept for the next time.
  cEditConfig stored;
  ASSERT_TRUE(stored.Load("e_data\\EditConfig.dat"));
  EXPECT_EQ(stored.m_nNewStagePalette, static_cast<std::uint32_t>(kNewPaletteTemplate));
}

// A template or palette file that cannot be read is reported and changes
// nothing: the open stage, its file name and its history stay.
TEST_F(NewStageDialogTest, AFileThatCannotBeReadLeavesTheOpenStageAlone) {
  struct Case {
    const char* name;
    const char* templatePath;
    int palette;
    const char* paletteFile;
    const char* message;
  };
  const Case cases[] = {
      {"missing template", "data\\stg4\\None.stg4_981", kNewPaletteTemplate, "",
       "ステージファイル data\\stg4\\None.stg4_981 が見つかりません！"},
      {"damaged template", "data\\stg4\\Bad.stg4_981", kNewPaletteTemplate, "",
       "ステージファイル data\\stg4\\Bad.stg4_981 が見つかりません！"},
      {"missing palette file", "data\\stg4\\T.stg4_981", kNewPaletteFile, "data\\plt4\\None.plt4",
       "ステージパレットファイル data\\plt4\\None.plt4 が見つかりません！"},
      {"damaged palette file", "data\\stg4\\T.stg4_981", kNewPaletteFile, "data\\plt4\\Bad.plt4",
       "ステージパレットファイル data\\plt4\\Bad.plt4 を読み込めませんでした！"},
  };
  StartEditor(true);
  for (const char* path : {"data/stg4/Bad.stg4_981", "data/plt4/Bad.plt4"}) {
    std::ofstream f(Host(path), std::ios::binary);
    const char junk[] = "\x07\x00\x00\x00not a record";
    f.write(junk, sizeof junk);
    ASSERT_TRUE(f.good()) << path;
  }
  for (const Case& c : cases) {
    g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 2))].m_nGraphicNo = 5;
    g_lpMainWindow->PushUndo(kMaskBlock);
    g_StageEdit.m_bModified = 0;
    const int undo = g_StageEdit.m_nUndoCount;
    ASSERT_GT(undo, 0);
    host_->ClearRecords();
    ASSERT_TRUE(RunDialog(c.templatePath, c.palette, c.paletteFile)) << c.name;
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes.back(), c.message) << c.name;
    EXPECT_EQ(Letters(g_Stage.m_vBlock), "-op") << c.name;
    EXPECT_EQ(g_Stage.m_nWidth, 20) << c.name;
    EXPECT_STREQ(g_StageEdit.m_strFileName.GetStr(), "data\\stg4\\Open.stg4_981") << c.name;
    EXPECT_EQ(g_StageEdit.m_nUndoCount, undo) << c.name;
    EXPECT_FALSE(g_bErrorStop) << c.name;
    ASSERT_NE(g_lpMainWindow, nullptr) << c.name;
  }
}

// With a stage open OK asks before the stage is discarded (No keeps it);
// without one nothing is asked.  Cancel changes nothing.
TEST_F(NewStageDialogTest, OkAsksBeforeDiscardingAnOpenStageOnly) {
  for (bool open : {true, false}) {
    StartEditor(open);
    host_->ClearRecords();
    if (open) host_->ScriptAnswer(IDNO);
    ASSERT_TRUE(RunDialog("data\\stg4\\T.stg4_981", kNewPaletteTemplate, ""));
    const std::vector<std::string> boxes = BoxTexts();
    if (open) {
      ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
      EXPECT_EQ(boxes[0], "現在のステージは破棄されます。\n新規作成しますか？\n");
      EXPECT_EQ(Letters(g_Stage.m_vBlock), "-op");
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Letters(g_Stage.m_vBlock), "-TPL");
      EXPECT_EQ(g_StageEdit.m_bStageOpen, 1);
    }
    ASSERT_TRUE(RunDialog("", kNewPaletteEmpty, "", false));
    EXPECT_EQ(Letters(g_Stage.m_vBlock), open ? "-op" : "-TPL");
    Stop();
  }
}

// Ctrl+N and OK as the dialog first comes (the template
// "data\\stg4\\Default.stg4_***", the palette "データなし") in a new project,
// whose data\\ the start-up makes from default\\: the stage is made, and the
// first character of its palette is the player, drawn as the hero.
TEST_F(NewStageDialogTest, OkAsTheDialogFirstComesMakesAStageInANewProject) {
  std::filesystem::remove_all(Host("data"));
  ASSERT_TRUE(Start());  // "デフォルトデータ作成の確認" answered with its first button, Yes
  ASSERT_NE(g_lpMainWindow, nullptr);
  ASSERT_TRUE(Exists("data/stg4/Default.stg4_981"));
  host_->ClearRecords();
  const cEditConfig fresh;
  ASSERT_TRUE(RunDialog(fresh.m_strNewStageTemplate.GetStr(), static_cast<int>(fresh.m_nNewStagePalette),
                        fresh.m_strNewStagePaletteFile.GetStr()));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);
  ASSERT_EQ(g_Stage.m_vChara.GetSize(), 2);
  const cEdChara& first = g_Stage.m_vChara.At(1);
  EXPECT_EQ(first.m_nControl, 0) << "the first character is not the player";
  EXPECT_EQ(first.m_nGraphicNo, 1);
  EXPECT_GE(first.m_vFlow.GetSize(), 1) << "a player without flows cannot move";
}

}  // namespace
