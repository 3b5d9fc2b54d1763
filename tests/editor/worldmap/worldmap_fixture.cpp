/*
 * Builds the test world maps and drives the world-map window in a headless host. SmallMap and
 * WorldEventAt make the plain data the edit tests use. WorldMapTest::SetUp installs the host,
 * copies the default and content assets into a temporary project, resets the global editor state
 * and loads palettes and bitmaps, and TearDown undoes this in reverse. The helper methods act on
 * the open window through windriver: mouse presses, each followed by OnIdle, commands and scripted
 * steps for modal dialogs.
 */
#include "tests/editor/worldmap/worldmap_fixture.h"

#include <filesystem>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/valinfo.h"
#include "editor/app_window.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "ui/window/hook.h"
#include "ui/window/mouse.h"

namespace wmtest {

namespace fs = std::filesystem;

// SetDefault runs first, then its chips and templates are replaced. Chips 0..6 get graphics equal
// to their numbers, and SetSize comes before painting so that CellIndex works on the new grid.
// Cell (3, 2), for example, gets chip (3 + 2) % 4 = 1.
cEdWorldMap SmallMap(int width, int height) {
  cEdWorldMap map;
  map.SetDefault();
  map.m_vChips.clear();
  for (int i = 0; i < 7; ++i) {
    cEdWorldChip chip;
    chip.m_nNumber = static_cast<std::uint32_t>(i);
    chip.m_nGraphic = static_cast<std::uint32_t>(i);
    FormatToString(chip.m_sName, "c%d", i);
    map.m_vChips.push_back(chip);
  }
  map.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) map.m_vCells.At(map.CellIndex(x, y)) = static_cast<std::uint32_t>((x + y) % 4);
  map.m_vTemplates.clear();
  cEdWorldEvent world;
  world.m_strName = "T1";
  world.m_vPages[0].m_nGraphic = 2;
  map.m_vTemplates.push_back(world);
  cEdWorldEvent road;
  road.m_strName = "T2";
  road.m_vPages[0].m_nEventType = 1;
  map.m_vTemplates.push_back(road);
  map.m_ptStart = POINT{1, 1};
  return map;
}

// Only page 0 is filled in, with the given world number and graphic 1.
cEdWorldEvent WorldEventAt(int x, int y, std::uint32_t number, const char* name) {
  cEdWorldEvent e;
  e.m_nX = x;
  e.m_nY = y;
  e.m_strName = name;
  e.m_vPages[0].m_nWorldNumber = number;
  e.m_vPages[0].m_nGraphic = 1;
  return e;
}

// The host is installed before anything else reads the screen size. g_bErrorStop is cleared here
// so that TearDown's check sees only this test's errors. Both loads are asserted, so a missing
// palette or bitmap ends the test before any window opens.
void WorldMapTest::SetUp() {
  auto backend = std::make_unique<HeadlessBackend>();
  host_ = backend.get();
  InstallHost(std::move(backend));
  host_->SetScreenSize(1280, 1024);
  g_bErrorStop = false;
  const fs::path assets = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
  fs::copy(assets / "default", fs::path(dir_.path()) / "data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy(assets / "content", fs::path(dir_.path()), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(fs::path(dir_.path()) / "e_data");
  SetScrollBarIds(1008, 1009);
  InitCommonControls();
  EditConfig = cEditConfig();
  g_StageEdit.Reset();
  g_vGValInfo.clear();
  g_vGValInfo.resize(kVariableCount);
  g_vGValInfo[1].m_strName = "難易度";
  g_vGValInfo[2].m_strName = "鍵";
  ResetEditorBitmapTable();
  ASSERT_EQ(LoadEditorPalettes(), 0);
  ASSERT_TRUE(LoadEditorBitmaps());
  // Two placed events with world numbers 1 and 2, at (1, 1) and (4, 2).
  g_WorldMap = SmallMap(8, 6);
  g_WorldMap.m_vEvents.push_back(WorldEventAt(1, 1, 1, "E1"));
  g_WorldMap.m_vEvents.push_back(WorldEventAt(4, 2, 2, "E2"));
  ResetMousePressLatches();
}

// The window is deleted and pending messages pumped before the bitmaps are released and the host
// is shut down.
void WorldMapTest::TearDown() {
  windriver::ClearScript();
  SafeDelete(slot_);
  UnhookKeyboard();
  windriver::Pump();
  ReleaseEditorBitmaps();
  g_WorldMapEdit.ClearHistory();
  g_WorldMap.SetDefault();
  g_StageEdit.Reset();
  EditConfig = cEditConfig();
  ShutdownHost();
  host_ = nullptr;
  EXPECT_FALSE(g_bErrorStop) << "every control id of the dialogs is in its template";
  g_bErrorStop = false;
}

void WorldMapTest::Open() {
  OpenWorldMapWindow(slot_, nullptr, &manager_);
  windriver::Pump();
  ASSERT_NE(Hwnd(), nullptr);
  SetActiveWindow(Hwnd());
  windriver::Pump();
}

void WorldMapTest::CloseWindow() {
  SendMessageA(Hwnd(), WM_CLOSE, 0, 0);
  windriver::Pump();
}

cWorldMapWindow* WorldMapTest::Window() const { return static_cast<cWorldMapWindow*>(slot_); }

HWND WorldMapTest::Hwnd() const { return slot_ ? slot_->m_hWnd : nullptr; }

// Each cell is 32 pixels, and the point lies 10 pixels inside the cell's top-left corner. With the
// view at (0, 0), cell (2, 1) gives (74, 42).
POINT WorldMapTest::CellPoint(int x, int y) const {
  const RECT& view = slot_->m_rcView;
  return POINT{view.left + 32 * x + 10, view.top + 32 * y + 10};
}

// OnIdle runs after the press and again after the release, so the window handles each one on its
// own.
void WorldMapTest::ClickCell(int x, int y, int button) {
  const POINT p = CellPoint(x, y);
  windriver::MoveMouse(Hwnd(), p.x, p.y);
  windriver::MouseDown(Hwnd(), p.x, p.y, button);
  Window()->OnIdle();
  windriver::MouseUp(Hwnd(), p.x, p.y, button);
  Window()->OnIdle();
}

// The mouse moves to the end cell without an OnIdle between, so the window handles the release at
// that cell.
void WorldMapTest::DragCells(int x0, int y0, int x1, int y1, int button) {
  const POINT a = CellPoint(x0, y0), b = CellPoint(x1, y1);
  windriver::MoveMouse(Hwnd(), a.x, a.y);
  windriver::MouseDown(Hwnd(), a.x, a.y, button);
  Window()->OnIdle();
  windriver::MoveMouse(Hwnd(), b.x, b.y);
  windriver::MouseUp(Hwnd(), b.x, b.y, button);
  Window()->OnIdle();
}

void WorldMapTest::Command(WORD id) {
  SendMessageA(Hwnd(), WM_COMMAND, id, 0);
  windriver::Pump();
}

// Steps are only queued here and run when a later modal loop takes them.
void WorldMapTest::InModal(std::vector<std::function<void()>> steps) {
  for (auto& step : steps) windriver::Script(step);
}

HWND WorldMapTest::Dialog(const char* caption) { return windriver::FindTopWindow(caption); }

std::uint32_t WorldMapTest::Cell(int x, int y) const { return g_WorldMap.m_vCells.At(g_WorldMap.CellIndex(x, y)); }

std::vector<std::string> WorldMapTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : host_->Boxes()) texts.push_back(box.text);
  return texts;
}

void WorldMapTest::SavePicture(HWND window, const char* name) {
  const fs::path folder = fs::path(MIRELUNE_BINARY_DIR) / "test_output";
  fs::create_directories(folder);
  windriver::SaveWindowPng(window, ("Z:" + (folder / name).string()).c_str());
}

}  // namespace wmtest
