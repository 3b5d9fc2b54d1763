// The world-map editor in a test: a project folder with the default
// content's pictures (the editor's palettes and bitmaps loaded from it), the
// headless host, and a small world map in g_WorldMap: 8 × 6 cells painted
// with chip (x + y) % 4 over a list of 7 chips, two placed events and two
// templates.  The window is opened as the main window opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/worldmap.h"
#include "platform/host/headless/headless_backend.h"
#include "tests/support/temp_dir.h"
#include "ui/window/wnd_manager.h"

class DLG_CLASS;
class cWorldMapWindow;

namespace wmtest {

// A map of `width` × `height` cells painted with chip (x + y) % 4, seven
// chips named "c0".."c6" on graphics 0..6, no events, templates "T1" (a
// world page) and "T2" (a road page).
cEdWorldMap SmallMap(int width, int height);
// An event at (x, y) with one world page numbered `number` on graphic 1.
cEdWorldEvent WorldEventAt(int x, int y, std::uint32_t number, const char* name);

class WorldMapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window over the fixture's map (as the main window does).
  void Open();
  // Destroys it through its close box; the save question answered `answer`.
  void CloseWindow();
  cWorldMapWindow* Window() const;
  HWND Hwnd() const;

  // Client coordinates of the window for the centre of cell (x, y) of the view.
  POINT CellPoint(int x, int y) const;
  void ClickCell(int x, int y, int button = 1);
  void DragCells(int x0, int y0, int x1, int y1, int button);
  void Command(WORD id);
  // Runs `steps` inside the next modal loop, one after the other.
  static void InModal(std::vector<std::function<void()>> steps);
  // The modal dialog with this caption (Shift-JIS converted), or null.
  static HWND Dialog(const char* caption);

  std::uint32_t Cell(int x, int y) const;
  std::vector<std::string> BoxTexts() const;
  // Saves a window's pixels under the build folder's test_output/.
  static void SavePicture(HWND window, const char* name);

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  DLG_CLASS* slot_ = nullptr;
};

}  // namespace wmtest
