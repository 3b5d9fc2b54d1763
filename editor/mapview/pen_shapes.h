// The geometry of the map view's pen tools, free of any window: the line
// walk of the line tool, the pen entry of a tiled rectangle cell and the
// flood fill's visit order with its depth limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Moves (x, y) toward the centre of cell (targetX, targetY) in at most ten
// sub-steps of a tenth of `step` along the major axis, the minor axis
// following in proportion; true as soon as the integer point is the target
// cell (the point then stays there).
bool LineStep(double& x, double& y, int targetX, int targetY, double step);

// The longest line the line tool draws, in cells.
constexpr int kMaxLineCells = 200;

// The cells of the line tool from (x0, y0) to (x1, y1), one per call of
// `visit(column, row, n)` with n counting from 0: the walk starts at the
// centre of the first cell, moves one cell a step and ends with the cell in
// which the target was reached or after kMaxLineCells cells.  Cells may lie
// outside the stage; the caller skips them.
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  double x = x0 + 0.5, y = y0 + 0.5;
  bool reached = x0 == x1 && y0 == y1;
  for (int n = 0; n < kMaxLineCells; ++n) {
    visit(static_cast<int>(x), static_cast<int>(y), n);
    if (reached) break;
    reached = LineStep(x, y, x1, y1, 1.0);
  }
}

// The pen entry of cell (column j, row i) of a rectangle tiled with a pen of
// penW × penH entries from its top-left corner.
inline int TiledPenIndex(int j, int i, int penW, int penH) {
  return (i % penH) * penW + (j % penW);
}

// The depth the flood fill goes to at most: cells further down the visit
// order stay as they were.
constexpr int kFillDepthLimit = 5000;

// One frame of the flood fill's explicit stack.
struct FillFrame {
  int x, y, pc, pr;
  int next;  // the neighbour to try next: 0 left, 1 right, 2 up, 3 down
};

// The flood fill over a grid of width × height cells (index (y << shift) +
// x) from (startX, startY) with pen position (0, 0).  A cell is filled when
// its flag in `done` is clear, the depth is below kFillDepthLimit and
// `matches(index)` holds: `put(index, pen)` gives it pen entry pc + pr ×
// penW, its flag is set, and its left, right, upper and lower neighbours
// inside the grid follow in this order, each one level deeper, with the pen
// column or row stepping cyclically.  This is the visit order of a recursive
// fill; the stack is explicit so that the depth limit is not a limit of the
// program's own stack.  `depth` ends at the deepest level reached.  Returns
// the number of cells filled.
template <class Matches, class Put>
int FloodFill(int width, int height, int shift, std::vector<std::int32_t>& done, int startX, int startY,
              int penW, int penH, Matches&& matches, Put&& put, int& depth) {
  auto tryFill = [&](int x, int y, int pc, int pr, int level) {
    const int index = (y << shift) + x;
    if (done[static_cast<size_t>(index)] || level >= kFillDepthLimit || !matches(index)) return false;
    put(index, pc + pr * penW);
    done[static_cast<size_t>(index)] = 1;
    if (level > depth) depth = level;
    return true;
  };
  int filled = 0;
  std::vector<FillFrame> stack;
  if (!tryFill(startX, startY, 0, 0, 0)) return 0;
  ++filled;
  stack.reserve(256);
  stack.push_back(FillFrame{startX, startY, 0, 0, 0});
  while (!stack.empty()) {
    FillFrame& f = stack.back();
    if (f.next == 4) {
      stack.pop_back();
      continue;
    }
    const int side = f.next++;
    int x = f.x, y = f.y, pc = f.pc, pr = f.pr;
    switch (side) {
      case 0:
        --x;
        pc = pc == 0 ? penW - 1 : pc - 1;
        break;
      case 1:
        ++x;
        pc = pc + 1 == penW ? 0 : pc + 1;
        break;
      case 2:
        --y;
        pr = pr == 0 ? penH - 1 : pr - 1;
        break;
      default:
        ++y;
        pr = pr + 1 == penH ? 0 : pr + 1;
        break;
    }
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    const int level = static_cast<int>(stack.size());
    if (tryFill(x, y, pc, pr, level)) {
      ++filled;
      stack.push_back(FillFrame{x, y, pc, pr, 0});
    }
  }
  return filled;
}
