// Drawing helpers of the default content: an 8-bit canvas on the shared
// colour table, a small block font and the 8-bit bitmap writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Rgb {
  uint8_t r, g, b;
};

// Colour numbers of the shared table used by the drawings.
constexpr uint8_t kClear = 0;  // black: the transparent colour of the pictures
constexpr uint8_t kWhite = 1;
constexpr uint8_t kLight = 2;
constexpr uint8_t kGrey = 3;
constexpr uint8_t kInk = 4;  // outlines: near black but drawn
constexpr uint8_t kRed = 5;
constexpr uint8_t kDarkRed = 6;
constexpr uint8_t kOrange = 7;
constexpr uint8_t kYellow = 8;
constexpr uint8_t kGreen = 9;
constexpr uint8_t kDarkGreen = 10;
constexpr uint8_t kSky = 11;
constexpr uint8_t kBlue = 12;
constexpr uint8_t kNavy = 13;
constexpr uint8_t kBrown = 14;
constexpr uint8_t kSkin = 15;
constexpr uint8_t kScreen = 16;  // the screen clear colour of the menus
constexpr uint8_t kFrame = 240;  // frames of text windows
constexpr uint8_t kText = 241;  // text
constexpr uint8_t kShadow = 242;
constexpr uint8_t kPink = 243;
constexpr uint8_t kPurple = 244;
constexpr uint8_t kDarkPurple = 245;
constexpr uint8_t kTeal = 246;
constexpr uint8_t kDarkBrown = 247;

// Ramps of 11 steps, dark to light, from colour 17 on.
constexpr int kRampFirst = 17;
constexpr int kRampSteps = 11;
enum Ramp { kRampRed, kRampOrange, kRampYellow, kRampLime, kRampGreen, kRampTeal, kRampCyan, kRampSky,
            kRampBlue, kRampIndigo, kRampViolet, kRampMagenta, kRampPink, kRampBrown, kRampSand, kRampSlate };
inline uint8_t RampColour(int ramp, int step) { return static_cast<uint8_t>(kRampFirst + ramp * kRampSteps + step); }
// Greys 193..207, dark to light.
inline uint8_t GreyColour(int step) { return static_cast<uint8_t>(193 + step); }
// The colour-cycling groups: group g is colours 208 + 4g .. 211 + 4g.
inline uint8_t CycleColour(int group, int n) { return static_cast<uint8_t>(208 + 4 * group + n); }

std::array<Rgb, 256> MakePalette();

class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = kClear);
  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t At(int x, int y) const;
  void Set(int x, int y, uint8_t c);
  void Fill(int x, int y, int w, int h, uint8_t c);
  void Frame(int x, int y, int w, int h, uint8_t c);
  void Line(int x0, int y0, int x1, int y1, uint8_t c);
  void Disc(int cx, int cy, int r, uint8_t c);
  void Ellipse(int cx, int cy, int rx, int ry, uint8_t c);
  // Draws every non-transparent pixel of `src` at (x, y).
  void Paste(const Canvas& src, int x, int y);
  // Block-font text; `scale` pixels per font pixel; a shadow one font pixel
  // down-right when `shadow` is not 0; `advance` pixels from one character to
  // the next (0: six font pixels).
  void Text(int x, int y, const std::string& text, uint8_t c, int scale = 1, uint8_t shadow = 0, int advance = 0);
  static int TextWidth(const std::string& text, int scale = 1);
  // Outlines every drawn pixel's transparent neighbours in `c`.
  void Outline(int x, int y, int w, int h, uint8_t c);
  // A copy of the cell with half the width and height (every second pixel,
  // preferring a drawn one over the transparent colour).
  Canvas Half(int x, int y, int w, int h) const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// The bytes of an 8-bit bitmap file with the shared colour table.
std::vector<uint8_t> EncodeBitmap8(const Canvas& canvas, const std::array<Rgb, 256>& palette);

}  // namespace content
