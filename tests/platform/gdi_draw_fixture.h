// A DIB section selected into a memory DC, with pixel reads and a picture
// of its pixels as text, for the GDI drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gditest {

class DibCanvas {
 public:
  // `palette`: the colour table of 8-bit sections (256 entries; null: a grey ramp).
  DibCanvas(int width, int height, int bpp = 32, bool topDown = true, const RGBQUAD* palette = nullptr)
      : width_(width), height_(height), bpp_(bpp), topDown_(topDown) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = topDown ? -height : height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bpp);
    h->biCompression = BI_RGB;
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i)
      table[i] = palette ? palette[i] : RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    old = SelectObject(dc, bitmap);
    stride = ((width * bpp + 31) / 32) * 4;
  }
  ~DibCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // The bytes of row y counted from the top of the picture.
  BYTE* Row(int y) const {
    return static_cast<BYTE*>(bits) + static_cast<size_t>(topDown_ ? y : height_ - 1 - y) * stride;
  }
  // The pixel value at (x, y): an index, or 0x00RRGGBB (24 and 32 bits).
  DWORD Raw(int x, int y) const {
    const BYTE* p = Row(y) + x * (bpp_ / 8);
    DWORD v = 0;
    for (int i = 0; i < bpp_ / 8; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return bpp_ == 32 ? v & 0x00FFFFFF : v;
  }
  void Fill(DWORD value) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        BYTE* p = Row(y) + x * (bpp_ / 8);
        for (int i = 0; i < bpp_ / 8; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
      }
  }
  // The pixels as rows of characters: each pixel value by `legend`, '?'
  // for values not in it.
  std::vector<std::string> Art(const std::map<DWORD, char>& legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        auto it = legend.find(Raw(x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }
  int Count(DWORD value) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Raw(x, y) == value;
    return n;
  }

  int width() const { return width_; }
  int height() const { return height_; }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  int stride = 0;

 private:
  int width_, height_, bpp_;
  bool topDown_;
};

// 0x00RRGGBB of a COLORREF, as 32-bit pixels hold it.
constexpr DWORD Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace gditest
