// GDI drawing as the editor's windows use it, on 32-bit DIB sections: a
// 640 x 480 background fill and the same cleared line by line, a map view of 20 x 15 tiles of 32 x 32 copied
// from a tile sheet (opaque, and transparent through a mask), a sheet
// mirrored cell by cell, and a line of formatted text.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/gdi.h"

namespace {

struct Surface {
  Surface(int w, int h, int bpp = 32) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    hdr->biSize = sizeof(BITMAPINFOHEADER);
    hdr->biWidth = w;
    hdr->biHeight = -h;
    hdr->biPlanes = 1;
    hdr->biBitCount = static_cast<WORD>(bpp);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, nullptr, 0, 0, WHITENESS);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  void* bits = nullptr;
};

void BM_FillBackground(benchmark::State& state) {
  Surface s(640, 480);
  const RECT all{0, 0, 640, 480};
  for (auto _ : state) FillRect(s.dc, &all, GetSysColorBrush(COLOR_3DFACE));
}
BENCHMARK(BM_FillBackground);

// The editor surfaces' Clear: one horizontal line per row with a pen.
void BM_ClearByLines(benchmark::State& state) {
  Surface s(640, 480);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 64));
  HGDIOBJ old = SelectObject(s.dc, pen);
  for (auto _ : state)
    for (int y = 0; y < 480; ++y) {
      MoveToEx(s.dc, 0, y, nullptr);
      LineTo(s.dc, 640, y);
    }
  SelectObject(s.dc, old);
  DeleteObject(pen);
}
BENCHMARK(BM_ClearByLines);

void BM_MapViewTiles(benchmark::State& state) {
  const bool masked = state.range(0) != 0;
  Surface view(640, 480), sheet(256, 256), mask(256, 256);
  for (auto _ : state)
    for (int ty = 0; ty < 15; ++ty)
      for (int tx = 0; tx < 20; ++tx) {
        const int sx = (tx * 32) % 256, sy = (ty * 32) % 256;
        if (masked) {
          BitBlt(view.dc, tx * 32, ty * 32, 32, 32, mask.dc, sx, sy, SRCAND);
          BitBlt(view.dc, tx * 32, ty * 32, 32, 32, sheet.dc, sx, sy, SRCPAINT);
        } else {
          BitBlt(view.dc, tx * 32, ty * 32, 32, 32, sheet.dc, sx, sy, SRCCOPY);
        }
      }
}
BENCHMARK(BM_MapViewTiles)->Arg(0)->Arg(1);

void BM_MirrorSheetCells(benchmark::State& state) {
  Surface sheet(256, 256);
  for (auto _ : state)
    for (int cx = 0; cx < 256; cx += 32) StretchBlt(sheet.dc, cx + 31, 0, -32, 256, sheet.dc, cx, 0, 32, 256, SRCCOPY);
}
BENCHMARK(BM_MirrorSheetCells);

void BM_DrawTextLine(benchmark::State& state) {
  Surface s(320, 32);
  SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(s.dc, TRANSPARENT);
  RECT r{0, 0, 320, 32};
  for (auto _ : state) DrawTextA(s.dc, "ステージ 1-2 の設定(&S)", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
BENCHMARK(BM_DrawTextLine);

}  // namespace

BENCHMARK_MAIN();
