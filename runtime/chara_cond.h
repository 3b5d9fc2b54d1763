// The range functions of the distance condition ("距離条件"), shared by the
// test itself (cChara::CheckDistance) and by the range display.
#pragma once

class cChara;

// The range [low, high] around a span (position p, size s), h = s / 2 and
// c = p + h: low = c − h − lo when lo ≠ 0, else c; high = c + h + hi when
// hi ≠ 0, else c; with lo = hi = 0 and fromEdges set the span itself.
void RangeEdges(int p, int s, int lo, int hi, int fromEdges, int* low, int* high);
// Whether the other character's span [otherLow, otherHigh], shrunk by its
// margin, meets the range of (p, s, lo, hi, fromEdges).  For the vertical
// kinds a character whose hit box reaches its graphic's bottom is measured
// to its screen bottom (unless the older vertical distance test is chosen).
bool InRange(int p, int s, int otherLow, int otherHigh, int margin, int lo, int hi, int fromEdges, int vertical,
             const cChara* other);
