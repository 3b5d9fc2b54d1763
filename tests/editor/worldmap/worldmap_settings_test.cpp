// The world-map settings (dialog 153) from the world-map window's command:
// the size limits, a shrink and a growth of the map with what the window's
// validation does afterwards, the background picture, and Cancel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/fs/files.h"
#include "platform/win/test_driver.h"
#include "tests/editor/worldmap/worldmap_fixture.h"

namespace {

using wmtest::SmallMap;
using wmtest::WorldEventAt;
using wmtest::WorldMapTest;

class WorldMapSettingsTest : public WorldMapTest {
 protected:
  // The settings command of the open window; `steps` run in the dialog.
  void RunSettings(std::vector<std::function<void(HWND)>> steps) {
    for (auto& step : steps)
      windriver::Script([step] {
        HWND d = Dialog("ワールドマップの設定");
        ASSERT_NE(d, nullptr);
        step(d);
      });
    Command(kWmCmdSettings);
    windriver::ClearScript();
  }
  // The value edits clamp as they change, so a partly typed "64" would
  // already read 20 after its first key: the whole text goes in at once, as
  // a paste does.
  static void Type(HWND d, int id, const char* text) {
    SetFocus(GetDlgItem(d, id));
    SetDlgItemTextA(d, id, text);
    SetFocus(GetDlgItem(d, 1000));
  }
  static std::string Text(HWND d, int id) {
    char text[300] = {0};
    GetDlgItemTextA(d, id, text, sizeof text);
    return text;
  }
  static void Ok(HWND d) { SendMessageA(d, WM_COMMAND, 1000, 0); }
};

TEST_F(WorldMapSettingsTest, TheSizeStaysWithinTwentyByFifteenAndTwoHundredByOneHundredFifty) {
  struct Case {
    const char* width;
    const char* height;
    int expectW, expectH;
  };
  const Case cases[] = {
      {"5", "3", 20, 15}, {"20", "15", 20, 15}, {"200", "150", 200, 150}, {"999", "400", 200, 150}, {"64", "48", 64, 48},
  };
  Open();
  for (const Case& c : cases) {
    RunSettings({[&c](HWND d) {
      Type(d, 11210, c.width);
      Type(d, 11211, c.height);
      Ok(d);
    }});
    EXPECT_EQ(g_WorldMap.m_nWidth, c.expectW) << c.width;
    EXPECT_EQ(g_WorldMap.m_nHeight, c.expectH) << c.height;
  }
  // The start position's spin stops at 199 and 149.
  RunSettings({[](HWND d) {
    SavePicture(d, "worldmap_settings.png");
    // The colour sample shows colour 16 from the first paint, inside its group box.
    const EditorPaletteEntry& e = g_EditorPalette[16];
    EXPECT_EQ(windriver::PixelAt(GetDlgItem(d, 1259), 16, 16),
              (std::uint32_t{e.red} << 16) | (std::uint32_t{e.green} << 8) | e.blue);
    Type(d, 1213, "250");
    Type(d, 1215, "180");
    EXPECT_EQ(Text(d, 1213), "199");
    EXPECT_EQ(Text(d, 1215), "149");
    Ok(d);
  }});
  EXPECT_EQ(g_WorldMap.m_ptStart.x, 63);  // then pulled inside the 64 x 48 map
  EXPECT_EQ(g_WorldMap.m_ptStart.y, 47);
}

TEST_F(WorldMapSettingsTest, ShrinkingKeepsTheTopLeftAndDropsWhatFallsOutside) {
  g_WorldMap = SmallMap(40, 30);
  g_WorldMap.m_vEvents.push_back(WorldEventAt(19, 14, 1, "in"));
  g_WorldMap.m_vEvents.push_back(WorldEventAt(20, 3, 2, "right"));
  g_WorldMap.m_vEvents.push_back(WorldEventAt(3, 15, 3, "below"));
  g_WorldMap.m_ptStart = POINT{30, 20};
  Open();
  g_WorldMapEdit.PickChip(6);
  ClickCell(0, 0);
  ASSERT_EQ(g_WorldMapEdit.UndoCount(), 1);
  g_StageEdit.m_bWorldMapModified = 0;
  RunSettings({[](HWND d) {
    Type(d, 11210, "20");
    Type(d, 11211, "15");
    Ok(d);
  }});
  EXPECT_EQ(g_WorldMap.m_nWidth, 20);
  EXPECT_EQ(g_WorldMap.m_nHeight, 15);
  EXPECT_EQ(Cell(0, 0), 6u);
  EXPECT_EQ(Cell(19, 14), static_cast<std::uint32_t>((19 + 14) % 4));
  ASSERT_EQ(g_WorldMap.m_vEvents.size(), 1u);
  EXPECT_STREQ(g_WorldMap.m_vEvents[0].m_strName.GetStr(), "in");
  EXPECT_EQ(g_WorldMap.m_ptStart.x, 19);
  EXPECT_EQ(g_WorldMap.m_ptStart.y, 14);
  EXPECT_EQ(g_WorldMapEdit.UndoCount(), 0);  // the history starts anew
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 1);

  // Growing fills the new cells with chip 0.
  RunSettings({[](HWND d) {
    Type(d, 11210, "33");
    Type(d, 11211, "20");
    Ok(d);
  }});
  EXPECT_EQ(Cell(0, 0), 6u);
  EXPECT_EQ(Cell(32, 19), 0u);
  EXPECT_EQ(Cell(25, 3), 0u);
  // The view scrolls over the new size.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(GetDlgItem(Hwnd(), 1008), SB_CTL, &info);
  EXPECT_EQ(info.nMax, 32);
}

TEST_F(WorldMapSettingsTest, TheBackgroundColourAndPicture) {
  Open();
  // An empty path leaves the picture as it is; Cancel changes nothing.
  RunSettings({[](HWND d) {
    Type(d, 1257, "300");
    EXPECT_EQ(Text(d, 1257), "207");
    SendMessageA(d, WM_COMMAND, 1001, 0);
  }});
  EXPECT_EQ(g_WorldMap.m_nBgColour, 16u);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {WinPathFromHost(dir_.path() + "/bmp/WorldBack.bmp")}});
  RunSettings({[](HWND d) {
    Type(d, 1257, "40");
    SendDlgItemMessageA(d, 1035, BM_SETCHECK, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1256, BN_CLICKED), 0);
    EXPECT_EQ(Text(d, 1255), "bmp\\WorldBack.bmp");
    Ok(d);
  }});
  EXPECT_EQ(g_WorldMap.m_nBgColour, 40u);
  EXPECT_EQ(g_WorldMap.m_bUseBgImage, 1u);
  EXPECT_STREQ(g_WorldMap.m_strBgImage.GetStr(), "bmp\\WorldBack.bmp");
  EXPECT_STREQ(g_aEditorBitmaps[kBmpWorldBack].param.path, "bmp\\WorldBack.bmp");
  EXPECT_NE(g_aEditorBitmaps[kBmpWorldBack].surface.m_hDC, nullptr);
  const auto choosers = host_->Choosers();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0].title, "背景画像の選択");
  EXPECT_EQ(choosers[0].defExt, "bmp");
  SavePicture(Hwnd(), "worldmap_window_background.png");
}

}  // namespace
