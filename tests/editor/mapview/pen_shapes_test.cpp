// The pen tools' geometry: the cells of a line, the tiling of a rectangle
// and the flood fill's visit order and depth limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/mapview/pen_shapes.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells Line(int x0, int y0, int x1, int y1) {
  Cells cells;
  WalkLine(x0, y0, x1, y1, [&](int x, int y, int n) {
    EXPECT_EQ(n, static_cast<int>(cells.size()));
    cells.emplace_back(x, y);
  });
  return cells;
}

TEST(PenShapesTest, LinesStepOneCellAlongTheLongerAxis) {
  struct Case {
    int x0, y0, x1, y1;
    Cells cells;
  };
  const Case cases[] = {
      {2, 3, 2, 3, {{2, 3}}},
      {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {4, 1, 1, 1, {{4, 1}, {3, 1}, {2, 1}, {1, 1}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line(c.x0, c.y0, c.x1, c.y1), c.cells) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

TEST(PenShapesTest, LinesStopAfterTwoHundredCells) {
  const Cells cells = Line(0, 0, 300, 0);
  ASSERT_EQ(cells.size(), static_cast<size_t>(kMaxLineCells));
  EXPECT_EQ(cells.back(), std::make_pair(199, 0));
  // Every cell is next to the one before it, on long slanted lines too.
  const Cells slanted = Line(0, 0, 150, 61);
  for (size_t i = 1; i < slanted.size(); ++i) {
    EXPECT_EQ(slanted[i].first - slanted[i - 1].first, 1) << i;
    EXPECT_LE(slanted[i].second - slanted[i - 1].second, 1) << i;
  }
  EXPECT_EQ(slanted.back(), std::make_pair(150, 61));
}

TEST(PenShapesTest, LineStepReportsTheTargetCell) {
  double x = 0.5, y = 0.5;
  EXPECT_FALSE(LineStep(x, y, 3, 0, 1.0));
  EXPECT_EQ(static_cast<int>(x), 1);
  EXPECT_TRUE(LineStep(x, y, 1, 0, 1.0));  // already there
  double a = 0.5, b = 0.5;
  EXPECT_TRUE(LineStep(a, b, 1, 1, 1.0));
  EXPECT_EQ(static_cast<int>(a), 1);
  EXPECT_EQ(static_cast<int>(b), 1);
}

TEST(PenShapesTest, RectanglesTileThePenFromTheirCorner) {
  // A 3 x 2 pen over a 5 x 3 rectangle.
  const int expected[3][5] = {{0, 1, 2, 0, 1}, {3, 4, 5, 3, 4}, {0, 1, 2, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(TiledPenIndex(j, i, 3, 2), expected[i][j]) << j << "," << i;
}

// The recursive fill the explicit stack must match, written as the
// recursion it replaces (depth counted around each call).
struct Reference {
  int width, height, shift, penW, penH;
  std::vector<std::int32_t> done;
  const std::vector<int>* grid;
  int target;
  std::vector<int> out;
  int depth = 0;

  void Fill(int x, int y, int pc, int pr) {
    const int i = (y << shift) + x;
    if (done[static_cast<size_t>(i)] || depth >= kFillDepthLimit || (*grid)[static_cast<size_t>(i)] != target) return;
    out[static_cast<size_t>(i)] = pc + pr * penW;
    done[static_cast<size_t>(i)] = 1;
    auto call = [&](int nx, int ny, int npc, int npr) {
      ++depth;
      Fill(nx, ny, npc, npr);
      --depth;
    };
    if (x > 0) call(x - 1, y, pc == 0 ? penW - 1 : pc - 1, pr);
    if (x + 1 < width) call(x + 1, y, pc + 1 == penW ? 0 : pc + 1, pr);
    if (y > 0) call(x, y - 1, pc, pr == 0 ? penH - 1 : pr - 1);
    if (y + 1 < height) call(x, y + 1, pc, pr + 1 == penH ? 0 : pr + 1);
  }
};

// Runs both fills on `grid` (cells of value `grid[start]` are filled) and
// returns the explicit fill's output (-1 for cells left alone).
std::vector<int> CompareWithReference(const std::vector<int>& grid, int width, int height, int shift, int sx, int sy,
                                      int penW, int penH, int* filledOut = nullptr) {
  const size_t cells = static_cast<size_t>(height) << shift;
  const int target = grid[static_cast<size_t>((sy << shift) + sx)];
  Reference ref{width, height, shift, penW, penH, std::vector<std::int32_t>(cells, 0), &grid, target,
                std::vector<int>(cells, -1)};
  ref.Fill(sx, sy, 0, 0);

  std::vector<int> out(cells, -1);
  std::vector<std::int32_t> done(cells, 0);
  int depth = 0;
  const int filled = FloodFill(
      width, height, shift, done, sx, sy, penW, penH,
      [&](int i) { return grid[static_cast<size_t>(i)] == target; },
      [&](int i, int pen) { out[static_cast<size_t>(i)] = pen; }, depth);
  EXPECT_EQ(out, ref.out);
  EXPECT_LT(depth, kFillDepthLimit);
  int count = 0;
  for (int v : out) count += v >= 0;
  EXPECT_EQ(filled, count);
  if (filledOut) *filledOut = filled;
  return out;
}

TEST(PenShapesTest, FillTilesThePenAroundWalls) {
  // 5 x 3 (pitch 8): a wall in column 2 except in the bottom row.
  const int width = 5, height = 3, shift = 3;
  std::vector<int> grid(static_cast<size_t>(height) << shift, 0);
  grid[2] = grid[8 + 2] = 1;
  const std::vector<int> out = CompareWithReference(grid, width, height, shift, 0, 0, 2, 2);
  // Pen positions count from the start cell, wrapping both ways.
  const int expected[3][5] = {{0, 1, -1, 1, 0}, {2, 3, -1, 3, 2}, {0, 1, 0, 1, 0}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) EXPECT_EQ(out[static_cast<size_t>((y << shift) + x)], expected[y][x]) << x << "," << y;
}

TEST(PenShapesTest, FillOfALargeAreaStopsAtTheDepthLimit) {
  // 100 x 100 equal cells filled from a corner: the recursion's path snakes
  // row by row, runs out at depth 5000 and part of the area stays unfilled,
  // exactly as the recursion leaves it.
  int filled = 0;
  std::vector<int> grid(static_cast<size_t>(100) << 7, 0);
  CompareWithReference(grid, 100, 100, 7, 0, 0, 3, 2, &filled);
  EXPECT_GE(filled, kFillDepthLimit);
  EXPECT_LT(filled, 100 * 100);
  // From the middle the same area is reached by shorter paths.
  CompareWithReference(grid, 100, 100, 7, 50, 50, 3, 2, &filled);

  // A scattered pattern of walls, filled from a corner.
  std::uint32_t seed = 12345;
  for (int& cell : grid) {
    seed = seed * 1103515245u + 12345u;
    cell = (seed >> 16) % 7 == 0 ? 1 : 0;
  }
  grid[0] = 0;
  CompareWithReference(grid, 100, 100, 7, 0, 0, 1, 1);
}

TEST(PenShapesTest, FillStartingOnAFilledCellDoesNothing) {
  std::vector<int> grid(16, 0);
  std::vector<std::int32_t> done(16, 0);
  done[5] = 1;
  int depth = 0, writes = 0;
  EXPECT_EQ(FloodFill(4, 4, 2, done, 1, 1, 1, 1, [](int) { return true; }, [&](int, int) { ++writes; }, depth), 0);
  EXPECT_EQ(writes, 0);
}

}  // namespace
