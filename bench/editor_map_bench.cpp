// The editor's map view: redrawing the whole 640 x 480 view of a stage full
// on every layer (blocks, characters, items, grid and lines), one pen
// stroke cell written on all three layers, and a flood fill of 5000 cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data/stage.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/mapview/map_drawing.h"

namespace {

// Sheets of the sizes the project's pictures have, 8 bits with masks as the
// editor loads them; every third pixel transparent.
void MakeSheets() {
  static bool made = false;
  if (made) return;
  made = true;
  auto make = [](cGdiSurface& s, int w, int h) {
    s.Create(w, h, 8, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.m_lpPixels[static_cast<size_t>(s.Pitch()) * y + x] = (x + y) % 3 ? 17 : 0;
    s.BuildMask();
  };
  make(g_aEditorBitmaps[kBmpBlock].surface, 480, 480);
  for (int i = 0; i < 2 * kCharaSheetCount; ++i) make(g_aEditorBitmaps[kBmpCharaFirst + i].surface, 640, 480);
  make(g_aEditorBitmaps[kBmpItem].surface, 640, 480);
  make(g_aEditorBitmaps[kBmpItemMini].surface, 320, 240);
  make(g_aEditorBitmaps[kBmpMark].surface, 480, 480);
  g_Database.m_vecAnimeSet.assign(1, cEdAnimeSet());
}

// A stage of width x height cells with every cell of every layer occupied.
void FillStage(int width, int height, bool occupied) {
  cEdStage& s = g_Stage;
  s.SetDefault();
  s.SetSize(width, height, 0, 0);
  if (!occupied) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(s.CellIndex(x, y));
      s.m_vBlockMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + (x + y) % 200);
      s.m_vCharaMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + x % 100);
      s.m_vCharaMap[i].m_nControl = 1;
      s.m_vItemMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + y % 100);
    }
}

void BM_RedrawFullView(benchmark::State& state) {
  MakeSheets();
  FillStage(100, 100, true);
  cGdiSurface view;
  view.Create(640, 480, 32, 0);
  for (auto _ : state) {
    view.Clear(RGB(0, 0, 0));
    DrawBlockLayer(view, 640, 480, 10, 10);
    DrawCharaLayer(view, 640, 480, 10, 10);
    DrawItemLayer(view, 640, 480, 10, 10);
    DrawGrid(view, 640, 480);
    DrawCentreLines(view);
    DrawScrollLimits(view, 10, 10);
    benchmark::DoNotOptimize(view.m_lpPixels);
  }
}
BENCHMARK(BM_RedrawFullView)->Unit(benchmark::kMicrosecond);

// One cell of a stroke with Shift held: each pass writes another pen than
// the cell holds, so every layer changes.
void BM_PenStrokeCell(benchmark::State& state) {
  FillStage(100, 100, false);
  cStageEditState& e = g_StageEdit;
  e.m_vPenBlock.assign(2, cEdBlock());
  e.m_vPenChara.assign(2, cEdChara());
  e.m_vPenItem.assign(2, cEdItem());
  for (int i = 0; i < 2; ++i) {
    e.m_vPenBlock[static_cast<size_t>(i)].m_nGraphicNo = static_cast<std::int16_t>(3 + i);
    e.m_vPenChara[static_cast<size_t>(i)].m_nGraphicNo = static_cast<std::int16_t>(3 + i);
    e.m_vPenItem[static_cast<size_t>(i)].m_nGraphicNo = static_cast<std::int16_t>(3 + i);
  }
  const int cell = g_Stage.CellIndex(50, 50);
  int pen = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PutPenCell(cell, pen, true, kLayerBlock));
    pen ^= 1;
  }
}
BENCHMARK(BM_PenStrokeCell);

// A fill of a 100 x 50 area of empty blocks: 5000 cells.
void BM_FloodFill5000(benchmark::State& state) {
  cStageEditState& e = g_StageEdit;
  e.m_nPenWidth = e.m_nPenHeight = 1;
  e.m_vPenBlock.assign(1, cEdBlock());
  e.m_vPenBlock[0].m_nGraphicNo = 5;
  cEdBlock blockTarget;
  cEdChara charaTarget;
  cEdItem itemTarget;
  std::vector<std::int32_t> done;
  for (auto _ : state) {
    state.PauseTiming();
    FillStage(100, 50, false);
    done.assign(static_cast<size_t>(g_Stage.CellCount()), 0);
    state.ResumeTiming();
    int depth = 0;
    benchmark::DoNotOptimize(
        FillStageLayer(kLayerBlock, 0, 0, done, depth, blockTarget, charaTarget, itemTarget));
  }
}
BENCHMARK(BM_FloodFill5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
