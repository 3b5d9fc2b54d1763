// The lists inside an entry and their dialogs (the frames of an effect, the
// positions of a sword type), and the kind-driven parameters of character
// and screen effects.
#include <string>
#include <vector>

#include "tests/editor/database/database_sheet_fixture.h"
#include "tests/editor/database/layout_checks.h"
#include "tests/ui/registered_ids.h"

namespace dbtest {
namespace {

const std::string kEnd(64, '-');

// ---- effect frames -------------------------------------------------------------------

class EffectFramesTest : public DatabaseSheetTest {
 public:
  void OpenEffects() {
    Open();
    Show(kTabEffect);
  }
  cEffectPage* page() { return static_cast<cEffectPage*>(Page(kTabEffect)); }
  const cVector<cEdEffectFrame>& Stored() { return page()->m_vecWork.At(1).m_vecFrame; }
  // Runs the frame dialog a click on `button` opens: `frame` and `time`
  // typed, then OK (or cancel).
  void FrameDialog(int button, int frame, int time, bool ok) {
    WithDialog(
        "アニメ", [&](HWND) { Click(kTabEffect, button); },
        [&](HWND dialog) {
          ExpectReadableLayout(dialog);
          KeepPicture(dialog, "database_effect_frame.png");
          TypeInto(dialog, 1202, std::to_string(frame));
          TypeInto(dialog, 1204, std::to_string(time));
          PressButton(dialog, ok ? 1000 : 1001);
        });
  }
};

TEST_F(EffectFramesTest, InsertEditAndDeleteFrames) {
  OpenEffects();
  // A default effect: one frame 0 shown for 1.
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", kEnd}));
  // Inserting at the end marker and cancelling leaves the list as it was.
  ClickRow(kTabEffect, 1206, 1);
  FrameDialog(1227, 5, 7, false);
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", kEnd}));
  EXPECT_EQ(Stored().GetSize(), 1);
  // With OK the frame is appended and stored in the working entry.
  ClickRow(kTabEffect, 1206, 1);
  FrameDialog(1227, 5, 7, true);
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", "5-7", kEnd}));
  ASSERT_EQ(Stored().GetSize(), 2);
  EXPECT_EQ(Stored().At(1).m_nTime, 7);
  // Values beyond the dialog's limits are held at them.
  ClickRow(kTabEffect, 1206, 0);
  FrameDialog(1228, 700, 1000, true);
  EXPECT_EQ(Rows(kTabEffect, 1206)[0], "640-999");
  // Editing and cancelling changes nothing; a double click edits too.
  WithDialog(
      "アニメ", [&](HWND) { DoubleClickRow(kTabEffect, 1206, 1); },
      [&](HWND dialog) {
        TypeInto(dialog, 1202, "9");
        PressButton(dialog, 1001);
      });
  EXPECT_EQ(Rows(kTabEffect, 1206)[1], "5-7");
  // Ctrl+I inserts a default frame without a dialog.
  ClickRow(kTabEffect, 1206, 0);
  ListCommand(kTabEffect, 1206, 40033);
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", "640-999", "5-7", kEnd}));
  EXPECT_EQ(Stored().GetSize(), 3);
  // Deleting every frame keeps the last one; deleting that one beeps.
  ClickRow(kTabEffect, 1206, 0);
  ClickRow(kTabEffect, 1206, 3, true);
  Click(kTabEffect, 1229);
  EXPECT_EQ(Rows(kTabEffect, 1206).size(), 2u);
  EXPECT_EQ(Stored().GetSize(), 1);
  host_->ClearRecords();
  ClickRow(kTabEffect, 1206, 0);
  Click(kTabEffect, 1229);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_EQ(Stored().GetSize(), 1);
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecEffect.At(1).m_vecFrame.GetSize(), 1);
}

TEST_F(EffectFramesTest, AnotherEffectShowsItsOwnFrames) {
  g_Database.m_vecEffect.resize(3);
  g_Database.m_vecEffect.At(2).m_vecFrame.resize(3);
  g_Database.m_vecEffect.At(2).m_vecFrame.At(2).m_nFrame = 4;
  OpenEffects();
  ClickRow(kTabEffect, 1158, 1);
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", "0-1", "4-1", kEnd}));
  ClickRow(kTabEffect, 1158, 0);
  EXPECT_EQ(Rows(kTabEffect, 1206), (std::vector<std::string>{"0-1", kEnd}));
  Close(PSBTN_CANCEL);
}

// ---- sword positions -------------------------------------------------------------------

class SwordPositionsTest : public DatabaseSheetTest {
 public:
  void PositionDialog(std::function<void()> open, const std::vector<std::pair<int, int>>& values, bool ok) {
    WithDialog(
        "ソードの位置", [&](HWND) { open(); },
        [&](HWND dialog) {
          ExpectReadableLayout(dialog);
          KeepPicture(dialog, "database_sword_position.png");
          for (const auto& [id, value] : values) TypeInto(dialog, id, std::to_string(value));
          SendMessageA(GetDlgItem(dialog, 1128), CB_SETCURSEL, 2, 0);  // "上"
          PressButton(dialog, ok ? 1000 : 1001);
        });
  }
  const cVector<cEdSwordPos>& Stored() {
    return static_cast<cSwordTypePage*>(Page(kTabSwordType))->m_vecWork.At(0).m_vecPos;
  }
};

TEST_F(SwordPositionsTest, PositionsAreInsertedEditedAndDeletedInTheirDialog) {
  Open();
  Show(kTabSwordType);
  EXPECT_EQ(Rows(kTabSwordType, 1215), (std::vector<std::string>{"前(0,0) 横0 縦0 時間1", kEnd}));
  // Insert, then cancel: as it was.
  PositionDialog([&] { Click(kTabSwordType, 1214); }, {{1040, -8}}, false);
  EXPECT_EQ(Rows(kTabSwordType, 1215).size(), 2u);
  EXPECT_EQ(Stored().GetSize(), 1);
  // Insert before the first, with OK.
  PositionDialog([&] { Click(kTabSwordType, 1214); },
                 {{1040, -8}, {1048, 12}, {11210, 32}, {11211, 16}, {1113, 3}, {1216, 700}}, true);
  EXPECT_EQ(Rows(kTabSwordType, 1215),
            (std::vector<std::string>{"上(-8,12) 横32 縦16 時間3", "前(0,0) 横0 縦0 時間1", kEnd}));
  ASSERT_EQ(Stored().GetSize(), 2);
  EXPECT_EQ(Stored().At(0).m_nSrcX, 639);
  EXPECT_EQ(Stored().At(0).m_bFlipX, 1);
  // Editing the second by a double click.
  PositionDialog([&] { DoubleClickRow(kTabSwordType, 1215, 1); }, {{1048, -300}}, true);
  EXPECT_EQ(Rows(kTabSwordType, 1215)[1], "上(0,-240) 横0 縦0 時間1");
  // Delete: never below one position.
  ClickRow(kTabSwordType, 1215, 0);
  ClickRow(kTabSwordType, 1215, 1, true);
  Click(kTabSwordType, 1213);
  EXPECT_EQ(Stored().GetSize(), 1);
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecSwordType.At(0).m_vecPos.GetSize(), 1);
}

TEST_F(SwordPositionsTest, TheLeftBitmapNamesTheSwordType) {
  testsupport::WriteHostFile(dir_.path() + "/bmp/sword/Katana.bmp", {0});
  testsupport::WriteHostFile(dir_.path() + "/bmp/sword/KatanaR.bmp", {0});
  Open();
  Show(kTabSwordType);
  Click(kTabSwordType, kIdSameAsFile);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/bmp/sword/Katana.bmp"}});
  Click(kTabSwordType, 1209);
  EXPECT_EQ(Text(kTabSwordType, 1208), ".\\bmp\\sword\\Katana.bmp");
  EXPECT_EQ(Text(kTabSwordType, kIdName), "Katana");
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/bmp/sword/KatanaR.bmp"}});
  Click(kTabSwordType, 1211);
  EXPECT_EQ(Text(kTabSwordType, 1210), ".\\bmp\\sword\\KatanaR.bmp");
  EXPECT_EQ(Text(kTabSwordType, kIdName), "Katana");
  const auto requests = host_->Choosers();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].folder.find("sword"), std::string::npos) << requests[1].folder;
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecSwordType.At(0).m_sName.std(), "Katana");
}

// ---- character and screen effects ------------------------------------------------------

class ParamEffectsTest : public DatabaseSheetTest {
 public:
  std::vector<std::string> Labels(int tab) {
    std::vector<std::string> labels;
    for (int id : {1165, 1166, 1167, 1168, 1170}) labels.push_back(Text(tab, id));
    return labels;
  }
  std::vector<bool> Enabled5(int tab) {
    std::vector<bool> enabled;
    for (int id : {1160, 1161, 1162, 1169, 1171}) enabled.push_back(Enabled(tab, id));
    return enabled;
  }
  const cEdCharaEffect& Work(int index) {
    return static_cast<cCharaEffectPage*>(Page(kTabCharaEffect))->m_vecWork.At(index);
  }
};

TEST_F(ParamEffectsTest, AnotherKindRelabelsAndTakesItsDefaults) {
  g_Database.m_vecCharaEffect.At(1).m_nKind = 6;
  g_Database.m_vecCharaEffect.At(1).m_nParam[0] = 30;
  Open();
  Show(kTabCharaEffect);
  EXPECT_EQ(Labels(kTabCharaEffect), (std::vector<std::string>{"実行時間(1/10s)", "点滅間隔(1/60s)", "", "", ""}));
  EXPECT_EQ(Text(kTabCharaEffect, 1455), "Direct3D有効時：速い\nDirect3D無効時：速い");
  // Choosing the kind shown changes nothing.
  Choose(kTabCharaEffect, 1040, 5);
  EXPECT_EQ(Work(1).m_nParam[0], 30);
  Choose(kTabCharaEffect, 1040, 6);  // 回転A
  EXPECT_EQ(Labels(kTabCharaEffect), (std::vector<std::string>{"実行時間(1/10s)", "開始角度", "終了角度", "", ""}));
  EXPECT_EQ(Enabled5(kTabCharaEffect), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(Work(1).m_nKind, 7);
  EXPECT_EQ(Work(1).m_nParam[0], 10);
  EXPECT_EQ(Work(1).m_nParam[1], 0);
  EXPECT_EQ(Work(1).m_nParam[2], 1440);
  // The kind's ranges hold what is typed.
  Type(kTabCharaEffect, 1160, 99999);
  EXPECT_EQ(Work(1).m_nParam[0], 9999);
  Close(PSBTN_CANCEL);
}

// "新規" and "クリア" show the new entry with its own kind's labels and
// ranges: its values are never held to the ranges of the kind shown before.
TEST_F(ParamEffectsTest, NewAndClearShowTheNewEntrysKind) {
  g_Database.m_vecCharaEffect.At(1).m_nKind = 13;
  g_Database.m_vecCharaEffect.At(1).m_nParam[3] = 100;
  Open();
  Show(kTabCharaEffect);
  EXPECT_EQ(Labels(kTabCharaEffect)[3], "色");
  for (int button : {static_cast<int>(kIdNew), static_cast<int>(kIdClear)}) {
    SCOPED_TRACE(button);
    Click(kTabCharaEffect, button);
    const int index = static_cast<cCharaEffectPage*>(Page(kTabCharaEffect))->m_List.m_Ctrl.GetCurIndex();
    EXPECT_EQ(Labels(kTabCharaEffect), (std::vector<std::string>{"実行時間(1/10s)", "開始位置(dot)", "終了位置(dot)", "", ""}));
    EXPECT_EQ(Text(kTabCharaEffect, 1169), "0");
    EXPECT_EQ(Text(kTabCharaEffect, 1161), "0");
    Type(kTabCharaEffect, 1002, u8"新");
    EXPECT_EQ(Work(index).m_nKind, 1);
    EXPECT_EQ(Work(index).m_nParam[1], 0);
    EXPECT_EQ(Work(index).m_nParam[3], 0);
  }
  Close(PSBTN_CANCEL);
}

TEST_F(ParamEffectsTest, ColourKindShowsItsPaletteColour) {
  g_EditorPalette[100] = EditorPaletteEntry{0x30, 0x60, 0x90, 0};
  g_EditorPalette[120] = EditorPaletteEntry{0xF0, 0x10, 0x20, 0};
  g_Database.m_vecCharaEffect.resize(3);
  g_Database.m_vecCharaEffect.At(2).m_nKind = 13;
  g_Database.m_vecCharaEffect.At(2).m_nParam[3] = 100;
  Open();
  Show(kTabCharaEffect);
  HWND sample = Item(kTabCharaEffect, 1185);
  EXPECT_FALSE(IsWindowVisible(sample));
  ClickRow(kTabCharaEffect, 1157, 1);
  EXPECT_TRUE(IsWindowVisible(sample));
  EXPECT_EQ(windriver::PixelAt(sample, 5, 5), 0x906030u);
  // The edit holds its text inside 16 .. 207 as it is typed: "100" becomes
  // "120" by replacing the middle digit.
  HWND colour = Item(kTabCharaEffect, 1169);
  SetFocus(colour);
  SendMessageA(colour, EM_SETSEL, 1, 2);
  windriver::TypeText("2");
  windriver::Pump();
  ASSERT_EQ(Text(kTabCharaEffect, 1169), "120");
  EXPECT_EQ(windriver::PixelAt(sample, 5, 5), 0x2010F0u);
  EXPECT_EQ(Work(2).m_nParam[3], 120);
  ExpectReadableLayout(Page(kTabCharaEffect)->m_hWnd);
  KeepPicture(sheet()->m_hSheetWnd, "database_colour_sample.png");
  // The screen-effect page has no sample.
  Show(kTabScrEffect);
  EXPECT_EQ(Item(kTabScrEffect, 1185), nullptr);
  Close(PSBTN_CANCEL);
}

}  // namespace
}  // namespace dbtest

namespace dbtest {
namespace {

// ---- world chips ---------------------------------------------------------------------

// The sample shows the chip's cell of the chip sheet, five cells a row.
TEST_F(DatabaseSheetTest, WorldChipSampleShowsItsCell) {
  cGdiSurface& chips = g_aEditorBitmaps[kBmpWorldChip].surface;
  ASSERT_TRUE(chips.Create(160, 480, 32, 0));
  chips.Clear(RGB(0x10, 0x20, 0x30));
  chips.FillRect(64, 0, 96, 64, RGB(0xA0, 0, 0));  // column 2, rows 0 and 1
  chips.FillRect(64, 0, 96, 32, RGB(0, 0xB0, 0));  // column 2, row 0
  Open();
  Show(kTabWorldChip);
  HWND sample = Item(kTabWorldChip, kIdSample);
  struct Case {
    int graphic;
    std::uint32_t pixel;
  };
  for (const Case& c : {Case{0, 0x102030u}, Case{2, 0x00B000u}, Case{7, 0xA00000u}}) {
    SCOPED_TRACE(c.graphic);
    Type(kTabWorldChip, 1488, c.graphic);
    sheet()->RedrawCurPage(1);
    EXPECT_EQ(windriver::PixelAt(sample, 16, 16), c.pixel);
  }
  Close(PSBTN_CANCEL);
  chips.Release();
}

}  // namespace
}  // namespace dbtest
