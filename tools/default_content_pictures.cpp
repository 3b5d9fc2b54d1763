// The default pictures, drawn on the shared colour table.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/default_content_draw.h"

namespace content {

namespace {

// A small deterministic generator for stars and speckles.
struct Lcg {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

void Centred(Canvas& c, int cx, int y, const std::string& text, uint8_t colour, int scale, uint8_t shadow = 0) {
  c.Text(cx - Canvas::TextWidth(text, scale) / 2, y, text, colour, scale, shadow);
}

void Gradient(Canvas& c, int ramp, int from, int to) {
  for (int y = 0; y < c.height(); ++y) {
    const int step = from + (to - from) * y / c.height();
    c.Fill(0, y, c.width(), 1, RampColour(ramp, step));
  }
}

// The hero, 32 x 32, facing right; frame 0 stands, 1..3 walk, 4 jumps, 5 hurt.
void Hero(Canvas& c, int x, int y, int frame) {
  const int bob = (frame == 1 || frame == 3) ? 1 : 0;
  c.Fill(x + 11, y + 4 + bob, 11, 10, kSkin);               // face
  c.Fill(x + 10, y + 2 + bob, 13, 4, kBrown);               // hair
  c.Fill(x + 9, y + 4 + bob, 3, 6, kBrown);
  c.Fill(x + 18, y + 8 + bob, 2, 3, kInk);                  // eye
  c.Fill(x + 10, y + 14 + bob, 13, 9, kBlue);               // tunic
  c.Fill(x + 10, y + 19 + bob, 13, 2, kYellow);             // belt
  c.Fill(x + 7, y + 15 + bob, 3, 6, kSkin);                 // arm
  c.Fill(x + 23, y + 15 + bob, 3, 6, kSkin);
  const int legs[6][2] = {{12, 18}, {10, 20}, {12, 18}, {14, 16}, {9, 20}, {12, 18}};
  const int* l = legs[frame % 6];
  c.Fill(x + l[0], y + 23 + bob, 4, 7 - bob, kNavy);
  c.Fill(x + l[1], y + 23 + bob, 4, 7 - bob, kNavy);
  c.Fill(x + l[0] - 1, y + 29, 5, 2, kDarkBrown);
  c.Fill(x + l[1], y + 29, 5, 2, kDarkBrown);
  if (frame == 5) c.Fill(x + 17, y + 7 + bob, 4, 4, kRed);
  c.Outline(x, y, 32, 32, kInk);
}

void Slime(Canvas& c, int x, int y, int frame, uint8_t body, uint8_t light) {
  const int squash = frame % 2;
  c.Ellipse(x + 16, y + 22 + squash, 12 + squash, 8 - squash, body);
  c.Ellipse(x + 12, y + 19, 3, 2, light);
  c.Fill(x + 18, y + 19 + squash, 2, 4, kInk);
  c.Fill(x + 23, y + 19 + squash, 2, 4, kInk);
  c.Outline(x, y, 32, 32, kInk);
}

void Bird(Canvas& c, int x, int y, int frame) {
  c.Ellipse(x + 16, y + 16, 8, 6, kRed);
  c.Fill(x + 24, y + 15, 5, 3, kOrange);
  c.Fill(x + 19, y + 13, 2, 2, kWhite);
  if (frame % 2 == 0) {
    c.Fill(x + 6, y + 6, 10, 6, kDarkRed);
  } else {
    c.Fill(x + 6, y + 20, 10, 6, kDarkRed);
  }
  c.Outline(x, y, 32, 32, kInk);
}

void Knight(Canvas& c, int x, int y, int frame) {
  c.Fill(x + 10, y + 3, 12, 11, kLight);
  c.Fill(x + 17, y + 7, 5, 2, kInk);
  c.Fill(x + 9, y + 14, 14, 10, kGrey);
  c.Fill(x + 5, y + 12, 5, 12, kRed);  // shield
  const int step = frame % 2 == 0 ? 0 : 3;
  c.Fill(x + 11 - step, y + 24, 4, 7, kGrey);
  c.Fill(x + 17 + step, y + 24, 4, 7, kGrey);
  c.Fill(x + 24, y + 6, 2, 18, kWhite);  // spear
  c.Outline(x, y, 32, 32, kInk);
}

void Ghost(Canvas& c, int x, int y, int frame) {
  c.Disc(x + 16, y + 13, 9, kLight);
  c.Fill(x + 7, y + 13, 19, 12, kLight);
  for (int i = 0; i < 4; ++i) c.Fill(x + 7 + i * 5 + (frame % 2) * 2, y + 25, 3, 3, kLight);
  c.Fill(x + 12, y + 11, 3, 4, kNavy);
  c.Fill(x + 19, y + 11, 3, 4, kNavy);
  c.Outline(x, y, 32, 32, kInk);
}

void Puff(Canvas& c, int x, int y, int frame) {
  const int r = 4 + frame * 3;
  const uint8_t colours[4] = {kWhite, kYellow, kOrange, kGrey};
  c.Disc(x + 16, y + 16, r > 14 ? 14 : r, colours[frame % 4]);
  if (frame >= 2) c.Disc(x + 16, y + 16, r - 6, kClear);
}

void Coin(Canvas& c, int x, int y, int s) {
  c.Ellipse(x + 16 * s / 2, y + 16 * s / 2, 9 * s / 2, 12 * s / 2, kYellow);
  c.Fill(x + 15 * s / 2, y + 9 * s / 2, s, 14 * s / 2, kOrange);
}

// Item pictures at 32 x 32.
void ItemPicture(Canvas& c, int x, int y, int k) {
  switch (k) {
    case 0: Coin(c, x, y, 2); break;
    case 1:  // gem
      for (int j = 0; j < 12; ++j) c.Fill(x + 16 - j, y + 8 + j, 2 * j + 1, 1, j < 4 ? kSky : kBlue);
      for (int j = 0; j < 10; ++j) c.Fill(x + 16 - (10 - j), y + 20 + j, 2 * (10 - j) + 1, 1, kNavy);
      break;
    case 2:  // heart: an extra life
      c.Disc(x + 11, y + 12, 6, kRed);
      c.Disc(x + 21, y + 12, 6, kRed);
      for (int j = 0; j < 12; ++j) c.Fill(x + 5 + j, y + 14 + j, 22 - 2 * j, 1, kRed);
      c.Text(x + 10, y + 9, "1", kWhite);
      break;
    case 3:  // key
      c.Disc(x + 10, y + 16, 6, kYellow);
      c.Disc(x + 10, y + 16, 2, kClear);
      c.Fill(x + 15, y + 15, 13, 3, kYellow);
      c.Fill(x + 23, y + 18, 2, 5, kYellow);
      c.Fill(x + 27, y + 18, 2, 4, kYellow);
      break;
    case 4:  // star
      for (int j = 0; j < 20; ++j) c.Fill(x + 16 - j / 3, y + 4 + j, 2 * (j / 3) + 1, 1, kYellow);
      for (int j = 0; j < 8; ++j) c.Fill(x + 4 + j, y + 12 + j, 24 - 2 * j, 1, kYellow);
      break;
    case 5:  // potion
      c.Fill(x + 13, y + 5, 6, 7, kLight);
      c.Disc(x + 16, y + 20, 9, kGreen);
      c.Fill(x + 12, y + 3, 8, 3, kBrown);
      break;
    case 6:  // fruit
      c.Disc(x + 16, y + 19, 10, kOrange);
      c.Fill(x + 15, y + 5, 2, 6, kBrown);
      c.Ellipse(x + 21, y + 8, 4, 2, kGreen);
      break;
    default:  // chest
      c.Fill(x + 4, y + 10, 24, 18, kBrown);
      c.Fill(x + 4, y + 16, 24, 2, kDarkBrown);
      c.Fill(x + 14, y + 15, 4, 6, kYellow);
      break;
  }
  c.Outline(x, y, 32, 32, kInk);
}

// Block designs, 32 x 32, in the given ramp.
void BlockPicture(Canvas& c, int x, int y, int design, int ramp) {
  const uint8_t dark = RampColour(ramp, 2), mid = RampColour(ramp, 5), light = RampColour(ramp, 8);
  switch (design) {
    case 0:  // bricks
      c.Fill(x, y, 32, 32, mid);
      for (int row = 0; row < 4; ++row) {
        c.Fill(x, y + row * 8 + 7, 32, 1, dark);
        for (int k = 0; k < 3; ++k) c.Fill(x + ((row % 2) * 8 + k * 16) % 32, y + row * 8, 1, 7, dark);
        c.Fill(x, y + row * 8, 32, 1, light);
      }
      break;
    case 1:  // stone
      c.Fill(x, y, 32, 32, mid);
      c.Fill(x, y, 32, 2, light);
      c.Fill(x, y, 2, 32, light);
      c.Fill(x, y + 30, 32, 2, dark);
      c.Fill(x + 30, y, 2, 32, dark);
      c.Fill(x + 8, y + 10, 4, 3, dark);
      c.Fill(x + 20, y + 19, 5, 3, dark);
      break;
    case 2:  // grass over earth
      c.Fill(x, y, 32, 32, RampColour(kRampBrown, 5));
      c.Fill(x, y, 32, 8, RampColour(kRampGreen, 6));
      for (int i = 0; i < 32; i += 4) c.Fill(x + i, y + 8, 2, 2, RampColour(kRampGreen, 4));
      c.Fill(x + 6, y + 18, 3, 2, RampColour(kRampBrown, 3));
      c.Fill(x + 22, y + 25, 3, 2, RampColour(kRampBrown, 3));
      break;
    case 3:  // earth
      c.Fill(x, y, 32, 32, RampColour(kRampBrown, 5));
      c.Fill(x + 6, y + 6, 3, 2, RampColour(kRampBrown, 3));
      c.Fill(x + 20, y + 14, 3, 2, RampColour(kRampBrown, 3));
      c.Fill(x + 10, y + 24, 3, 2, RampColour(kRampBrown, 7));
      break;
    case 4:  // question block
      c.Fill(x, y, 32, 32, RampColour(kRampYellow, 6));
      c.Frame(x, y, 32, 32, RampColour(kRampOrange, 3));
      c.Text(x + 11, y + 9, "?", kWhite, 2, RampColour(kRampOrange, 3));
      break;
    case 5:  // metal
      c.Fill(x, y, 32, 32, GreyColour(9));
      c.Frame(x, y, 32, 32, GreyColour(4));
      c.Frame(x + 1, y + 1, 30, 30, GreyColour(13));
      for (int k = 0; k < 4; ++k) c.Fill(x + 4 + (k % 2) * 22, y + 4 + (k / 2) * 22, 2, 2, GreyColour(5));
      break;
    case 6:  // wooden crate
      c.Fill(x, y, 32, 32, RampColour(kRampSand, 5));
      c.Frame(x, y, 32, 32, RampColour(kRampBrown, 3));
      c.Frame(x + 3, y + 3, 26, 26, RampColour(kRampBrown, 4));
      c.Line(x + 3, y + 3, x + 28, y + 28, RampColour(kRampBrown, 4));
      break;
    case 7:  // spikes
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 16; ++j) c.Fill(x + k * 8 + 4 - j / 4, y + 16 + j, 2 * (j / 4) + 1, 1, GreyColour(11));
      c.Fill(x, y + 30, 32, 2, GreyColour(5));
      break;
    case 8:  // water (cycling colours)
      for (int j = 0; j < 32; ++j) c.Fill(x, y + j, 32, 1, CycleColour(0, (j / 4) % 4));
      break;
    case 9:  // lava (cycling colours)
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; i += 8) c.Fill(x + i, y + j, 8, 1, CycleColour(4, ((i + j) / 8) % 4));
      break;
    case 10:  // ladder
      c.Fill(x + 6, y, 3, 32, RampColour(kRampBrown, 5));
      c.Fill(x + 23, y, 3, 32, RampColour(kRampBrown, 5));
      for (int k = 0; k < 4; ++k) c.Fill(x + 6, y + 3 + k * 8, 20, 2, RampColour(kRampBrown, 7));
      break;
    case 11:  // thin platform
      c.Fill(x, y, 32, 8, mid);
      c.Fill(x, y, 32, 2, light);
      c.Fill(x, y + 7, 32, 1, dark);
      break;
    case 12:  // ice
      c.Fill(x, y, 32, 32, RampColour(kRampCyan, 8));
      c.Line(x + 4, y + 26, x + 14, y + 6, kWhite);
      c.Line(x + 16, y + 28, x + 26, y + 10, kWhite);
      c.Frame(x, y, 32, 32, RampColour(kRampCyan, 5));
      break;
    case 13:  // door
      c.Fill(x + 4, y, 24, 32, RampColour(kRampBrown, 4));
      c.Fill(x + 4, y, 24, 2, RampColour(kRampBrown, 7));
      c.Fill(x + 15, y + 2, 2, 30, RampColour(kRampBrown, 2));
      c.Fill(x + 21, y + 16, 3, 3, kYellow);
      break;
    case 14:  // goal flag
      c.Fill(x + 8, y + 2, 2, 30, kLight);
      for (int j = 0; j < 10; ++j) c.Fill(x + 10, y + 3 + j, 16 - j, 1, kRed);
      c.Fill(x + 5, y + 29, 8, 3, GreyColour(6));
      break;
    default:  // sparkle (blinking colours)
      c.Fill(x, y, 32, 32, RampColour(ramp, 3));
      for (int k = 0; k < 4; ++k) c.Disc(x + 8 + (k % 2) * 16, y + 8 + (k / 2) * 16, 3, CycleColour(3, k));
      break;
  }
}

// The colour table's picture: a swatch of 8 x 8 per colour, 16 to a row, right
// of a column in the transparent colour, so that the pixels (0, 0) and (0, 8)
// that mark the transparent colour hold it.
// The colour table as the drawing layer reads it from the picture's pixels:
// entry n at (n % 16, 8 + n / 16), one pixel each.  Beside it the same
// entries as 8 x 8 swatches, for a person looking at the picture.
Canvas Palette() {
  Canvas c(24 + 16 * 8, 16 * 8, kClear);
  for (int i = 0; i < 256; ++i) {
    c.Set(i % 16, 8 + i / 16, static_cast<uint8_t>(i));
    c.Fill(24 + (i % 16) * 8, (i / 16) * 8, 8, 8, static_cast<uint8_t>(i));
  }
  return c;
}

Canvas Title() {
  Canvas c(640, 480);
  Gradient(c, kRampIndigo, 1, 7);
  Lcg rng{7};
  for (int i = 0; i < 120; ++i) c.Set(rng.Below(640), rng.Below(300), i % 3 ? kWhite : kLight);
  // The logo and its line stay above y = 160, where the story slot list
  // opens over the picture; the moon keeps right of the logo.
  c.Disc(584, 64, 40, RampColour(kRampSand, 9));
  c.Disc(600, 54, 36, kClear);
  c.Disc(600, 54, 36, RampColour(kRampIndigo, 2));
  for (int x = 0; x < 640; ++x) {
    const int h1 = 330 + static_cast<int>(30 * ((x * 7 % 200) < 100 ? (x * 7 % 100) : 100 - (x * 7 % 100)) / 100);
    c.Fill(x, h1, 1, 480 - h1, RampColour(kRampGreen, 2));
    const int h2 = 390 + ((x / 3) % 40 < 20 ? (x / 3) % 20 : 20 - (x / 3) % 20);
    c.Fill(x, h2, 1, 480 - h2, RampColour(kRampGreen, 1));
  }
  Centred(c, 320, 48, "MIRELUNE", RampColour(kRampYellow, 8), 8, RampColour(kRampOrange, 2));
  Centred(c, 320, 128, "A SIDE-VIEW ACTION GAME", kWhite, 2, kShadow);
  return c;
}

Canvas Loading() {
  Canvas c(640, 480, kScreen);
  c.Text(640 - Canvas::TextWidth("NOW LOADING...", 3) - 32, 480 - 56, "NOW LOADING...", kWhite, 3, kShadow);
  return c;
}

// Boxes show the top-left part of this picture at their own size (menus,
// lists, message windows up to the whole screen), so it covers the screen:
// small boxes are dark blue, tall ones lighten in three bands.
Canvas Window() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.Fill(0, y, 640, 1, RampColour(kRampBlue, 1 + y / 160));
  return c;
}

Canvas StatusWindow() {
  Canvas c(640, 20, RampColour(kRampSlate, 1));
  c.Fill(0, 0, 640, 1, RampColour(kRampSlate, 5));
  c.Fill(0, 19, 640, 1, kInk);
  return c;
}

Canvas GameMode() {
  const char* kinds[7] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAY", "OPTIONS", "QUIT"};
  Canvas c(192, 32 * 7);
  for (int k = 0; k < 7; ++k) Centred(c, 96, 32 * k + 6, kinds[k], kWhite, 3, kShadow);
  return c;
}

Canvas Accessory() {
  Canvas c(256, 176);
  // (0, 0) 32 x 32 cursor: a pointing hand-like arrow.
  for (int j = 0; j < 12; ++j) c.Fill(6 + j, 4 + j, 1, 24 - 2 * j, kYellow);
  c.Outline(0, 0, 32, 32, kInk);
  // (64, 0) 16 x 16 cursor.
  for (int j = 0; j < 7; ++j) c.Fill(67 + j, 1 + j, 1, 14 - 2 * j, kYellow);
  c.Outline(64, 0, 16, 16, kInk);
  // (80, 0) 16 x 16 marker of a chosen row (the slot being saved to, the
  // option being changed): the small cursor in grey.
  for (int j = 0; j < 7; ++j) c.Fill(83 + j, 1 + j, 1, 14 - 2 * j, kLight);
  c.Outline(80, 0, 16, 16, kInk);
  // (96, 0) 32 x 32 clear mark: a star in a ring.
  c.Disc(112, 16, 13, kYellow);
  c.Disc(112, 16, 10, kClear);
  ItemPicture(c, 96, 0, 4);
  // (64, 16) scroll thumb and (80, 16) scroll track, 16 x 16.
  c.Fill(64, 16, 16, 16, kLight);
  c.Frame(64, 16, 16, 16, kWhite);
  c.Fill(80, 16, 16, 16, kNavy);
  c.Fill(87, 16, 2, 16, GreyColour(4));
  // (16k, 32) item symbols.
  for (int k = 0; k < 16; ++k) {
    Canvas big(32, 32);
    ItemPicture(big, 0, 0, k % 8);
    c.Paste(big.Half(0, 0, 32, 32), 16 * k, 32);
  }
  // (0, 48) lives icon: the hero's head; (16, 48) marker.
  c.Fill(3, 52, 10, 9, kSkin);
  c.Fill(2, 49, 12, 4, kBrown);
  c.Fill(9, 55, 2, 2, kInk);
  c.Outline(0, 48, 16, 16, kInk);
  for (int j = 0; j < 6; ++j) c.Fill(19 + j, 50 + j, 1, 12 - 2 * j, kRed);
  // (0..127, 64..127) the hero on the world map: two frames per facing.
  for (int f = 0; f < 8; ++f) {
    Canvas cell(32, 32);
    Hero(cell, 0, 0, f % 2 == 0 ? 1 : 3);
    const bool left = f / 2 == 1 || f / 2 == 2;  // source x 64 is facings 1 and 2
    const int dx = (f / 2 == 0 || f / 2 == 3) ? 0 : 64;
    const int dy = f / 2 < 2 ? 64 : 96;
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) c.Set(dx + (f % 2) * 32 + i, dy + j, cell.At(left ? 31 - i : i, j));
  }
  // Gauges: frames at (0, 128) and (64, 128), fills below, 50 x 16.
  for (int g = 0; g < 2; ++g) {
    const int x = 64 * g;
    c.Fill(x, 128, 50, 16, kInk);
    c.Frame(x, 128, 50, 16, kWhite);
    c.Text(x + 3, 132, g == 0 ? "HP" : "SP", kWhite);
    c.Fill(x, 144, 50, 16, g == 0 ? kGreen : kSky);
    c.Fill(x, 144, 50, 3, g == 0 ? RampColour(kRampGreen, 8) : RampColour(kRampSky, 8));
    c.Fill(x, 160, 50, 16, g == 0 ? kRed : kOrange);
    c.Fill(x, 160, 50, 3, g == 0 ? RampColour(kRampRed, 8) : RampColour(kRampOrange, 8));
  }
  return c;
}

Canvas Symbol() {
  Canvas c(256, 16);
  const char* signs = "!?*+-=#%<>/():.,";
  for (int k = 0; k < 16; ++k) c.Text(16 * k + 5, 4, std::string(1, signs[k]), kText, 1, kShadow);
  return c;
}

Canvas Debug() {
  Canvas c(128, 48);
  for (int ch = 32; ch < 128; ++ch) {
    const int n = ch - 32;
    c.Text((n % 16) * 8 + 1, (n / 16) * 8, std::string(1, static_cast<char>(ch)), kWhite);
  }
  return c;
}

Canvas Word() {
  Canvas c(320, 192);
  const uint8_t face = RampColour(kRampYellow, 8), edge = RampColour(kRampOrange, 2);
  Centred(c, 64, 5, "STAGE", face, 3, edge);
  Centred(c, 64, 37, "REPLAY", face, 3, edge);
  // READY and GAME OVER fill their 80 and 144 pixels with narrower spacing.
  c.Text(160, 5, "READY", face, 3, edge, 16);
  Centred(c, 64, 69, "CLEAR", face, 3, edge);
  c.Text(0, 101, "GAME OVER", RampColour(kRampRed, 8), 3, RampColour(kRampRed, 1), 16);
  for (int d = 0; d < 10; ++d) {
    c.Text(32 * d + 8, 128 + 5, std::to_string(d), kWhite, 3, kShadow);
    c.Text(32 * d + 8, 160 + 5, std::to_string(d), RampColour(kRampCyan, 8), 3, RampColour(kRampBlue, 1));
  }
  return c;
}

Canvas Block() {
  // 8 columns of 15 cells, counted down the columns; cell 0 is the empty block.
  Canvas c(256, 480);
  for (int n = 1; n < 120; ++n) {
    const int design = (n - 1) % 16;
    const int ramps[4] = {kRampRed, kRampSlate, kRampBlue, kRampViolet};
    BlockPicture(c, (n / 15) * 32, (n % 15) * 32, design, ramps[((n - 1) / 16) % 4]);
  }
  return c;
}

Canvas Character() {
  // One character a row (graphic n is row n % 15), its frames across; row 0
  // belongs to graphic 0, the empty cell.  Row 8 is the boss, a crowned slime
  // that the stages show at twice its size.
  Canvas c(256, 480);
  for (int f = 0; f < 6; ++f) Hero(c, 32 * f, 32, f);
  for (int f = 0; f < 4; ++f) {
    Slime(c, 32 * f, 64, f, kGreen, RampColour(kRampGreen, 9));
    Slime(c, 32 * f, 96, f, kPurple, kPink);
    Bird(c, 32 * f, 128, f);
    Knight(c, 32 * f, 160, f);
    Ghost(c, 32 * f, 192, f);
    Puff(c, 32 * f, 224, f);
    const int x = 32 * f, y = 256;
    Slime(c, x, y, f, kRed, RampColour(kRampRed, 9));
    for (int k = 0; k < 3; ++k) c.Fill(x + 9 + k * 6, y + 6 + (k == 1 ? -2 : 0), 4, 5, kYellow);
  }
  return c;
}

Canvas Shot() {
  // 16 x 16 chips in 4 columns of 30 rows; shot n has its two frames side by
  // side at (32 * (n / 30), 16 * (n % 30)).
  Canvas c(128, 480);
  const uint8_t colours[8] = {kWhite, kYellow, kRed, kSky, kGreen, kPink, kOrange, kPurple};
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 8; ++k) {  // round bullets, shots 0-7
      const int x = 16 * f, y = 16 * k;
      c.Disc(x + 8, y + 8, 5 - f, colours[k]);
      c.Disc(x + 6, y + 6, 1, kWhite);
    }
    for (int k = 0; k < 8; ++k) {  // small bullets, shots 8-15
      const int x = 16 * f, y = 16 * (8 + k);
      c.Disc(x + 8, y + 8, 3 - f, colours[k]);
    }
    for (int k = 0; k < 8; ++k) {  // arrows and beams pointing right, shots 16-23
      const int x = 16 * f, y = 16 * (16 + k);
      const uint8_t colour = k < 4 ? kLight : colours[k];
      c.Fill(x + 1 + f, y + 7, 11 - f, 2, colour);
      for (int j = 0; j < 4; ++j) c.Fill(x + 11 + j, y + 4 + j, 1, 8 - 2 * j, k < 4 ? kWhite : colours[k]);
    }
    for (int k = 0; k < 6; ++k) {  // fire balls in cycling colours, shots 24-29
      const int x = 16 * f, y = 16 * (24 + k);
      c.Disc(x + 9, y + 8, 5, CycleColour(1, (k + f) % 4));
      c.Disc(x + 4, y + 8, 3, CycleColour(1, (k + f + 1) % 4));
    }
    for (int k = 0; k < 30; ++k) {  // sword swings and sparks, shots 30-59
      const int x = 32 + 16 * f, y = 16 * k;
      if (k < 15) {
        for (int j = 0; j < 12; ++j) c.Fill(x + 2 + (j < 6 ? j / 2 : (12 - j) / 2) + f, y + 2 + j, 3, 1, kWhite);
      } else {
        c.Line(x + 2, y + 8, x + 14, y + 8, CycleColour(3, (k + f) % 4));
        c.Line(x + 8, y + 2, x + 8, y + 14, CycleColour(3, (k + f) % 4));
      }
    }
  }
  return c;
}

Canvas Item() {
  // Item n has its two frames side by side at (64 * (n / 15), 32 * (n % 15));
  // items 1-8 are the eight designs, the second frame lifted by a dot.
  Canvas c(512, 480);
  for (int n = 1; n <= 8; ++n) {
    ItemPicture(c, 0, 32 * n, n - 1);
    Canvas lifted(32, 32);
    ItemPicture(lifted, 0, 1, n - 1);
    c.Paste(lifted, 32, 32 * n);
  }
  return c;
}

Canvas ItemMini() {
  // The first frame of every item at half size: item n at (32 * (n / 15), 16 * (n % 15)).
  const Canvas big = Item();
  Canvas c(256, 240);
  for (int n = 1; n < 120; ++n) c.Paste(big.Half(64 * (n / 15), 32 * (n % 15), 32, 32), 32 * (n / 15), 16 * (n % 15));
  return c;
}

Canvas Mark() {
  // Mark n at (32 * (n / 15), 32 * (n % 15)); mark 0 is no mark.
  Canvas c(256, 480);
  const char* signs[8] = {"!", "?", "...", "+", "*", "ZZ", "OK", "!!"};
  for (int k = 0; k < 8; ++k) {
    const int x = 0, y = 32 * (k + 1);
    c.Fill(x + 4, y + 2, 24, 22, kWhite);
    c.Fill(x + 12, y + 24, 6, 4, kWhite);
    Centred(c, x + 16, y + 7, signs[k], k == 1 ? kBlue : kRed, 1);
    c.Outline(x, y, 32, 32, kInk);
  }
  return c;
}

Canvas WorldMapChip() {
  Canvas c(160, 128);
  auto cell = [&](int g) { return std::pair<int, int>{(g % 5) * 32, (g / 5) * 32}; };
  const uint8_t grass = RampColour(kRampGreen, 5);
  for (int g = 0; g < 20; ++g) {
    const auto [x, y] = cell(g);
    Lcg rng{static_cast<uint32_t>(g + 1)};
    switch (g) {
      case 0: c.Fill(x, y, 32, 32, grass);
        for (int k = 0; k < 6; ++k) c.Fill(x + rng.Below(30), y + rng.Below(30), 2, 2, RampColour(kRampGreen, 7));
        break;
      case 1: for (int j = 0; j < 32; ++j) c.Fill(x, y + j, 32, 1, CycleColour(0, (j / 8) % 4)); break;
      case 2: c.Fill(x, y, 32, 32, RampColour(kRampSand, 6)); break;
      case 3: c.Fill(x, y, 32, 32, grass);
        c.Disc(x + 16, y + 12, 11, RampColour(kRampGreen, 2));
        c.Fill(x + 14, y + 22, 4, 9, kBrown);
        break;
      case 4: c.Fill(x, y, 32, 32, grass);
        for (int j = 0; j < 28; ++j) c.Fill(x + 16 - j / 2, y + 3 + j, j + 1, 1, j < 8 ? kWhite : GreyColour(7));
        break;
      case 5: for (int j = 0; j < 32; ++j) c.Fill(x, y + j, 32, 1, CycleColour(0, (j / 8) % 4));
        c.Fill(x, y + 8, 32, 16, RampColour(kRampBrown, 6));
        for (int i = 0; i < 32; i += 6) c.Fill(x + i, y + 8, 1, 16, RampColour(kRampBrown, 3));
        break;
      case 6: BlockPicture(c, x, y, 1, kRampSlate); break;
      case 7: c.Fill(x, y, 32, 32, grass);
        for (int k = 0; k < 5; ++k) c.Disc(x + 4 + rng.Below(24), y + 4 + rng.Below(24), 2, k % 2 ? kPink : kYellow);
        break;
      case 8: c.Fill(x, y, 32, 32, RampColour(kRampSky, 9)); break;
      case 9: for (int j = 0; j < 32; ++j) c.Fill(x, y + j, 32, 1, CycleColour(4, (j / 8) % 4)); break;
      case 10: c.Fill(x, y, 32, 32, GreyColour(6));
        c.Ellipse(x + 16, y + 22, 10, 10, kInk);
        break;
      case 11: c.Fill(x, y, 32, 32, grass);
        c.Fill(x + 6, y + 14, 20, 16, RampColour(kRampSand, 8));
        for (int j = 0; j < 10; ++j) c.Fill(x + 16 - j - 2, y + 4 + j, 2 * j + 4, 1, kRed);
        c.Fill(x + 14, y + 22, 5, 8, kBrown);
        break;
      case 12: c.Fill(x, y, 32, 32, RampColour(kRampSand, 7));
        for (int k = 0; k < 4; ++k) c.Fill(x + rng.Below(28), y + rng.Below(28), 4, 1, RampColour(kRampSand, 5));
        break;
      case 13: c.Fill(x, y, 32, 32, RampColour(kRampBlue, 3)); break;
      case 14: BlockPicture(c, x, y, 5, kRampSlate); break;
      case 15: c.Fill(x, y, 32, 32, RampColour(kRampBrown, 3));
        for (int i = 0; i < 32; i += 4) c.Fill(x + i, y, 2, 32, RampColour(kRampBrown, 2));
        break;
      case 16: c.Fill(x, y, 32, 32, grass); c.Fill(x, y + 10, 32, 12, RampColour(kRampSand, 6)); break;
      case 17: c.Fill(x, y, 32, 32, grass); c.Fill(x + 10, y, 12, 32, RampColour(kRampSand, 6)); break;
      case 18: c.Fill(x, y, 32, 32, grass);
        c.Fill(x, y + 10, 32, 12, RampColour(kRampSand, 6));
        c.Fill(x + 10, y, 12, 32, RampColour(kRampSand, 6));
        break;
      default: c.Fill(x, y, 32, 32, RampColour(kRampSlate, 2)); break;
    }
  }
  return c;
}

Canvas WorldEvent() {
  Canvas c(64, 256);
  for (int g = 0; g < 8; ++g) {
    for (int cleared = 0; cleared < 2; ++cleared) {
      const int x = 32 * cleared, y = 32 * g;
      const uint8_t main = cleared ? kSky : kRed;
      switch (g) {
        case 0:  // stage flag
          c.Fill(x + 9, y + 3, 2, 27, kLight);
          for (int j = 0; j < 10; ++j) c.Fill(x + 11, y + 4 + j, 15 - j, 1, main);
          break;
        case 1:  // tower
          c.Fill(x + 9, y + 6, 14, 24, GreyColour(9));
          c.Fill(x + 7, y + 2, 18, 5, main);
          c.Fill(x + 14, y + 20, 4, 10, kInk);
          break;
        case 2:  // cave
          c.Ellipse(x + 16, y + 20, 13, 10, GreyColour(7));
          c.Ellipse(x + 16, y + 23, 7, 7, cleared ? kNavy : kInk);
          break;
        case 3:  // castle
          c.Fill(x + 4, y + 10, 24, 20, GreyColour(10));
          for (int k = 0; k < 4; ++k) c.Fill(x + 4 + k * 7, y + 6, 4, 4, GreyColour(10));
          c.Fill(x + 13, y + 18, 6, 12, main);
          break;
        case 4:  // house
          c.Fill(x + 7, y + 14, 18, 16, RampColour(kRampSand, 8));
          for (int j = 0; j < 10; ++j) c.Fill(x + 16 - j - 2, y + 4 + j, 2 * j + 4, 1, main);
          break;
        case 5:  // star
          ItemPicture(c, x, y, 4);
          if (cleared) c.Disc(x + 16, y + 16, 3, kWhite);
          break;
        case 6:  // boss skull
          c.Disc(x + 16, y + 13, 10, cleared ? kLight : kWhite);
          c.Fill(x + 10, y + 20, 12, 8, cleared ? kLight : kWhite);
          c.Fill(x + 10, y + 11, 4, 4, main);
          c.Fill(x + 18, y + 11, 4, 4, main);
          break;
        default:  // sign post
          c.Fill(x + 15, y + 12, 3, 18, kBrown);
          c.Fill(x + 5, y + 4, 22, 10, RampColour(kRampSand, 7));
          c.Text(x + 14, y + 6, cleared ? "!" : "?", main);
          break;
      }
      c.Outline(x, y, 32, 32, kInk);
    }
  }
  return c;
}

Canvas SkyBack() {
  Canvas c(640, 480);
  Gradient(c, kRampSky, 6, 10);
  // The layer repeats side by side as it scrolls: clouds crossing the right
  // edge go on at the left, and the hills' period divides the width.
  for (int k = 0; k < 6; ++k) {
    const int x = 60 + k * 110, y = 60 + (k * 37) % 120;
    for (int wrap : {0, -640}) {
      c.Ellipse(x + wrap, y, 40, 14, kWhite);
      c.Ellipse(x + wrap + 24, y - 8, 24, 12, kWhite);
    }
  }
  for (int x = 0; x < 640; ++x) {
    const int h = 380 + ((x / 4) % 32 < 16 ? (x / 4) % 16 : 16 - (x / 4) % 16) * 2;
    c.Fill(x, h, 1, 480 - h, RampColour(kRampGreen, 7));
  }
  return c;
}

Canvas CaveBack() {
  Canvas c(640, 480);
  Gradient(c, kRampSlate, 0, 3);
  Lcg rng{11};
  for (int k = 0; k < 40; ++k) {
    const int x = rng.Below(640), len = 10 + rng.Below(50);
    for (int j = 0; j < len; ++j) c.Fill(x - (len - j) / 8, j, 2 * ((len - j) / 8) + 1, 1, RampColour(kRampSlate, 1));
  }
  for (int k = 0; k < 30; ++k) c.Disc(rng.Below(640), 200 + rng.Below(280), 1, CycleColour(5, k % 4));
  return c;
}

Canvas WorldBack() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; x += 16) c.Fill(x, y, 16, 1, CycleColour(0, ((x / 16 + y / 12) % 8) / 2));
  return c;
}

// A character sheet without characters yet, for the project's own.
Canvas EmptyCharacter() { return Canvas(256, 480); }

// The editor's toolbar pictures: 16 x 15 images side by side; the top-left
// pixel is the clear colour.
Canvas ToolBarPalette() {
  Canvas c(48, 15);
  // Block: a brick.
  c.Fill(1, 2, 14, 12, RampColour(kRampBrown, 6));
  c.Fill(1, 7, 14, 1, kInk);
  c.Fill(7, 2, 1, 5, kInk);
  c.Fill(4, 8, 1, 6, kInk);
  c.Fill(11, 8, 1, 6, kInk);
  c.Frame(1, 2, 14, 12, kInk);
  // Character: a small figure.
  c.Disc(24, 4, 3, kSkin);
  c.Fill(21, 8, 7, 4, kBlue);
  c.Fill(22, 12, 2, 3, kNavy);
  c.Fill(25, 12, 2, 3, kNavy);
  c.Outline(16, 0, 16, 15, kInk);
  // Item: a coin.
  c.Disc(40, 7, 6, kYellow);
  c.Fill(39, 3, 2, 9, kOrange);
  c.Outline(32, 0, 16, 15, kInk);
  return c;
}

Canvas ToolBarTestPlay() {
  Canvas c(32, 15);
  // The stage: a play triangle.
  for (int i = 0; i < 11; ++i) c.Fill(4, 2 + i, 1 + (i < 6 ? i : 10 - i) * 2, 1, kGreen);
  c.Outline(0, 0, 16, 15, kInk);
  // The whole game: the triangle over a world.
  c.Disc(24, 7, 6, kSky);
  c.Fill(21, 5, 4, 3, kGreen);
  c.Fill(25, 9, 3, 2, kGreen);
  for (int i = 0; i < 7; ++i) c.Fill(21, 4 + i, 1 + (i < 4 ? i : 6 - i) * 2, 1, kYellow);
  c.Outline(16, 0, 16, 15, kInk);
  return c;
}

Canvas ToolBarWorldPalette() {
  Canvas c(32, 15);
  // Map chips: four tiles of grass, water, sand and road.
  c.Fill(1, 1, 6, 6, RampColour(kRampGreen, 5));
  c.Fill(8, 1, 6, 6, RampColour(kRampSky, 9));
  c.Fill(1, 8, 6, 6, RampColour(kRampSand, 6));
  c.Fill(8, 8, 6, 6, RampColour(kRampBrown, 6));
  c.Outline(0, 0, 16, 15, kInk);
  // Events: a flag on its pole.
  c.Fill(21, 2, 2, 12, kInk);
  for (int j = 0; j < 6; ++j) c.Fill(23, 3 + j, 7 - j, 1, kRed);
  c.Outline(16, 0, 16, 15, kInk);
  return c;
}

// The pen tools of the palette windows: normal, line, rectangle, fill and
// the parameter edit.
Canvas ToolBarPen() {
  Canvas c(80, 15);
  // Normal: a pencil.
  for (int i = 0; i < 9; ++i) c.Fill(4 + i, 11 - i, 2, 2, kOrange);
  c.Fill(2, 12, 2, 2, kInk);
  c.Outline(0, 0, 16, 15, kInk);
  // Line: a diagonal of cells.
  for (int i = 0; i < 5; ++i) c.Fill(18 + 2 * i, 11 - 2 * i, 3, 3, kBlue);
  c.Outline(16, 0, 16, 15, kInk);
  // Rectangle: a framed box.
  c.Frame(35, 3, 10, 9, kBlue);
  c.Frame(36, 4, 8, 7, kBlue);
  c.Outline(32, 0, 16, 15, kInk);
  // Fill: a bucket pouring.
  c.Fill(52, 5, 7, 7, kGrey);
  c.Frame(52, 5, 7, 7, kInk);
  c.Fill(59, 8, 3, 5, kSky);
  c.Outline(48, 0, 16, 15, kInk);
  // Parameter edit: a sheet with lines.
  c.Fill(67, 2, 10, 11, kWhite);
  c.Frame(67, 2, 10, 11, kInk);
  for (int y = 5; y <= 10; y += 2) c.Fill(69, y, 6, 1, kGrey);
  c.Outline(64, 0, 16, 15, kInk);
  return c;
}

// What the right button does in a palette: edit the entry, open the menu.
Canvas ToolBarPltEdit() {
  Canvas c(32, 15);
  // Edit: a sheet with a pencil.
  c.Fill(3, 2, 9, 11, kWhite);
  c.Frame(3, 2, 9, 11, kInk);
  for (int i = 0; i < 5; ++i) c.Fill(8 + i, 10 - i, 2, 2, kOrange);
  c.Outline(0, 0, 16, 15, kInk);
  // Menu: a list of three lines.
  c.Fill(19, 2, 10, 11, kLight);
  c.Frame(19, 2, 10, 11, kInk);
  for (int y = 4; y <= 10; y += 3) c.Fill(21, y, 6, 1, kNavy);
  c.Outline(16, 0, 16, 15, kInk);
  return c;
}

}  // namespace

std::vector<std::pair<std::string, std::function<Canvas()>>> Pictures() {
  return {
      {"bmp/plt/Palette.bmp", Palette},   {"bmp/Debug.bmp", Debug},
      {"bmp/Symbol.bmp", Symbol},         {"bmp/Loading.bmp", Loading},
      {"bmp/Window.bmp", Window},         {"bmp/StatusWindow.bmp", StatusWindow},
      {"bmp/Title.bmp", Title},           {"bmp/GameMode.bmp", GameMode},
      {"bmp/Accessory.bmp", Accessory},   {"bmp/Block.bmp", Block},
      {"bmp/Character1.bmp", Character},  {"bmp/Shot.bmp", Shot},
      {"bmp/Item.bmp", Item},             {"bmp/Item_Mini.bmp", ItemMini},
      {"bmp/Mark.bmp", Mark},             {"bmp/Word.bmp", Word},
      {"bmp/WorldMapChip.bmp", WorldMapChip}, {"bmp/WorldEvent.bmp", WorldEvent},
      {"bmp/WorldBack.bmp", WorldBack},   {"bmp/back/Sky.bmp", SkyBack},
      {"bmp/back/Cave.bmp", CaveBack},
      // What the editor draws with besides: the other character sheets,
      // the second colour table and its toolbar pictures.
      {"bmp/Character2.bmp", EmptyCharacter}, {"bmp/Character3.bmp", EmptyCharacter},
      {"bmp/Character4.bmp", EmptyCharacter}, {"bmp/Character5.bmp", EmptyCharacter},
      {"bmp/Character6.bmp", EmptyCharacter}, {"bmp/Character7.bmp", EmptyCharacter},
      {"bmp/Character8.bmp", EmptyCharacter}, {"bmp/plt/Palette2.bmp", Palette},
      {"e_bmp/ToolBar_Palette.bmp", ToolBarPalette}, {"e_bmp/ToolBar_TestPlay.bmp", ToolBarTestPlay},
      {"e_bmp/ToolBar_WorldPalette.bmp", ToolBarWorldPalette}, {"e_bmp/ToolBar_Pen.bmp", ToolBarPen},
      {"e_bmp/ToolBar_PltEdit.bmp", ToolBarPltEdit},
  };
}

}  // namespace content
