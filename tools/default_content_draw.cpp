/*
 * Supplies the drawing side of the default content: a Canvas of palette indices with clipped
 * drawing primitives, a 5 x 7 block font, a 256-colour palette and an encoder for 8-bit BMP files.
 * Canvas keeps its pixels row by row. Writes outside its bounds are dropped and reads there return
 * kClear, which Paste, Outline and Half treat as transparent. Pictures are drawn onto canvases and
 * passed with MakePalette's result to EncodeBitmap8, so the colour each index shows depends on the
 * palette layout built here.
 */
#include "tools/default_content_draw.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace content {

namespace {

// Integer blend from a to b, truncated: Mix(12, 220, 1, 7) = 12 + 208 / 7 = 41, and step == steps
// gives b exactly.
uint8_t Mix(int a, int b, int step, int steps) { return static_cast<uint8_t>(a + (b - a) * step / steps); }

// 5 x 7 block font: capitals, digits and a few signs.
const std::map<char, std::array<const char*, 7>>& Glyphs() {
  // Each glyph is seven rows of five columns, where '#' is a set pixel; Text upper-cases letters
  // before the lookup, so only these characters draw.
  static const std::map<char, std::array<const char*, 7>> glyphs = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
      {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
      {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
      {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
      {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
      {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
      {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
      {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
      {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
      {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
      {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
      {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
      {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
      {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
      {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
      {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
      {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
      {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
      {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
      {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
      {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
      {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
      {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
      {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
  };
  return glyphs;
}

}  // namespace

// Fills the table in stages, and later stages overwrite earlier ones at any shared index: basic
// colours, kScreen, hue ramps, greys, cycling groups, named colours and finally the last eight
// entries. Entries that are never set stay black through the zero initialisation.
std::array<Rgb, 256> MakePalette() {
  std::array<Rgb, 256> p{};
  const Rgb basics[16] = {
      {0, 0, 0},       {255, 255, 255}, {192, 196, 208}, {124, 128, 144}, {36, 32, 48},   {224, 48, 56},
      {128, 20, 36},   {244, 140, 40},  {252, 224, 72},  {72, 192, 80},   {28, 104, 56},  {104, 176, 248},
      {44, 80, 208},   {24, 32, 96},    {144, 92, 44},   {248, 204, 160},
  };
  for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = basics[i];
  p[kScreen] = {16, 16, 40};
  // Sixteen hues of eleven steps: from near black through the hue to near white.
  const Rgb hues[16] = {
      {220, 40, 40},  {236, 128, 32}, {236, 208, 40}, {160, 216, 48}, {56, 176, 72},   {32, 168, 144},
      {40, 192, 216}, {80, 152, 240}, {48, 72, 216},  {88, 64, 192},  {144, 64, 200},  {208, 56, 176},
      {240, 120, 160}, {140, 88, 48}, {216, 184, 120}, {112, 128, 152},
  };
  for (int h = 0; h < 16; ++h) {
    for (int s = 0; s < kRampSteps; ++s) {
      Rgb c;
      if (s <= 6) {  // dark to the pure hue at step 6
        // Step 0 is already one seventh of the way from near black, and step 6 reaches the hue:
        // for a red of 220, steps 0 and 6 give 41 and 220.
        c = {Mix(12, hues[h].r, s + 1, 7), Mix(12, hues[h].g, s + 1, 7), Mix(16, hues[h].b, s + 1, 7)};
      } else {  // towards white
        // Step 7 is one fifth of the way to 248, so a red of 220 gives 225.
        c = {Mix(hues[h].r, 248, s - 6, 5), Mix(hues[h].g, 248, s - 6, 5), Mix(hues[h].b, 248, s - 6, 5)};
      }
      p[RampColour(h, s)] = c;
    }
  }
  for (int g = 0; g < 15; ++g) {
    // Greys from 16 to 240 in steps of 16.
    const uint8_t v = static_cast<uint8_t>(16 + g * 16);
    p[GreyColour(g)] = {v, v, v};
  }
  // Cycling groups: water, fire, rainbow halves, sparkle, lava, neon, sky glow.
  const Rgb cycles[8][4] = {
      {{40, 96, 200}, {64, 128, 232}, {120, 184, 248}, {64, 128, 232}},
      {{200, 40, 24}, {240, 112, 24}, {252, 208, 64}, {240, 112, 24}},
      {{232, 48, 48}, {240, 200, 48}, {64, 200, 80}, {64, 120, 232}},
      {{255, 255, 255}, {200, 224, 255}, {120, 160, 240}, {200, 224, 255}},
      {{120, 16, 16}, {200, 48, 16}, {248, 144, 32}, {200, 48, 16}},
      {{232, 64, 200}, {120, 64, 240}, {64, 200, 240}, {120, 64, 240}},
      {{72, 176, 72}, {120, 216, 96}, {184, 240, 136}, {120, 216, 96}},
      {{96, 96, 112}, {144, 144, 168}, {208, 208, 232}, {144, 144, 168}},
  };
  // Eight groups of four entries, placed through CycleColour.
  for (int g = 0; g < 8; ++g)
    for (int n = 0; n < 4; ++n) p[CycleColour(g, n)] = cycles[g][n];
  // Set after the ramps, greys and cycles, so these colours win at any index they share.
  p[kFrame] = {208, 216, 255};
  p[kText] = {255, 255, 255};
  p[kShadow] = {24, 24, 40};
  p[kPink] = {248, 152, 184};
  p[kPurple] = {152, 88, 216};
  p[kDarkPurple] = {64, 32, 104};
  p[kTeal] = {40, 168, 160};
  p[kDarkBrown] = {84, 52, 28};
  // Entries 248..255 run red from 40 to 250 in steps of 30, with green v/2 + 100 and blue 255 -
  // v/2; entry 248 is (40, 120, 235).
  for (int i = 248; i < 256; ++i) {
    const uint8_t v = static_cast<uint8_t>(40 + (i - 248) * 30);
    p[static_cast<size_t>(i)] = {v, static_cast<uint8_t>(v / 2 + 100), static_cast<uint8_t>(255 - v / 2)};
  }
  return p;
}

// Row-major storage of width · height pixels, all set to `fill`.
Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill) {}

// Reads outside the canvas return kClear, so pixels at the edge see transparency around it.
uint8_t Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear;
  return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Canvas::Set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = c;
}

// A width or height that is not positive draws nothing; Set clips any part outside the canvas.
void Canvas::Fill(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// Draws four one-pixel edges; the corners are set twice.
void Canvas::Frame(int x, int y, int w, int h, uint8_t c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

// Integer error-stepping line that sets both end points; each step moves in x, in y or in both,
// depending on the doubled error.
void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Canvas::Disc(int cx, int cy, int r, uint8_t c) { Ellipse(cx, cy, r, r, c); }

// Sets the points where x²ry² + y²rx² ≤ rx²ry² + rx·ry; the extra term fills out the rim, so a
// disc of radius 1 is a full 3 x 3 square (its corners give 2 ≤ 2). A zero radius on one axis
// leaves a single line.
void Canvas::Ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry + (rx * ry)) Set(cx + x, cy + y, c);
}

// Copies src with its top-left corner at (x, y), skipping its kClear pixels so the destination
// shows through there.
void Canvas::Paste(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i)
      if (src.At(i, j) != kClear) Set(x + i, y + j, src.At(i, j));
}

// Draws the shadow first, offset down and right by one font pixel, through a call with shadow 0 so
// it does not recurse again. Each set glyph pixel becomes a scale x scale block. Unknown
// characters draw nothing but still advance the pen by `advance`, or by 6 · scale when advance is
// not positive.
void Canvas::Text(int x, int y, const std::string& text, uint8_t c, int scale, uint8_t shadow, int advance) {
  if (shadow != 0) Text(x + scale, y + scale, text, shadow, scale, 0, advance);
  int pen = x;
  for (char ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    const auto it = Glyphs().find(ch);
    if (it != Glyphs().end()) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (it->second[static_cast<size_t>(row)][col] == '#') Fill(pen + col * scale, y + row * scale, scale, scale, c);
    }
    pen += advance > 0 ? advance : 6 * scale;
  }
}

// Assumes the default advance: n characters take 6 · scale each, minus the trailing gap of one
// font pixel, so "AB" at scale 2 is 22.
int Canvas::TextWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

// Reads from a copy so that new outline pixels do not count as neighbours in the same pass. A
// clear pixel inside the rectangle gets colour c when its left, right, upper or lower neighbour
// inside the rectangle is not clear; diagonals and pixels outside the rectangle are ignored.
void Canvas::Outline(int x, int y, int w, int h, uint8_t c) {
  Canvas copy = *this;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      if (copy.At(i, j) != kClear) continue;
      const bool near = (i > x && copy.At(i - 1, j) != kClear) || (i + 1 < x + w && copy.At(i + 1, j) != kClear) ||
                        (j > y && copy.At(i, j - 1) != kClear) || (j + 1 < y + h && copy.At(i, j + 1) != kClear);
      if (near) Set(i, j, c);
    }
}

// Halves a region: each target pixel takes the first non-clear pixel of its 2 x 2 block, checked
// top-left, top-right, bottom-left, then bottom-right. An odd width or height drops the last
// column or row.
Canvas Canvas::Half(int x, int y, int w, int h) const {
  Canvas half(w / 2, h / 2);
  for (int j = 0; j < h / 2; ++j)
    for (int i = 0; i < w / 2; ++i) {
      uint8_t c = kClear;
      for (int k = 0; k < 4 && c == kClear; ++k) c = At(x + 2 * i + (k & 1), y + 2 * j + (k >> 1));
      half.Set(i, j, c);
    }
  return half;
}

// Writes a 14-byte file header, a 40-byte info header, all 256 palette entries and then the
// pixels.
std::vector<uint8_t> EncodeBitmap8(const Canvas& canvas, const std::array<Rgb, 256>& palette) {
  // Rows are padded to a multiple of four bytes, so a width of 13 gives a stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(canvas.width()) + 3u) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(canvas.height());
  // Pixel data starts after 14 + 40 + 1024 bytes, at offset 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  out.push_back('B');
  out.push_back('M');
  u32(offset + imageSize);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<uint32_t>(canvas.width()));
  u32(static_cast<uint32_t>(canvas.height()));  // bottom-up rows
  u16(1);
  u16(8);
  u32(0);  // BI_RGB
  u32(imageSize);
  // Resolution in pixels per metre, the same on both axes.
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  // Each palette entry is written as blue, green, red and a zero byte.
  for (const Rgb& c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  // Bottom row first, as the positive height requires.
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.At(x, y));
    for (uint32_t pad = static_cast<uint32_t>(canvas.width()); pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace content
