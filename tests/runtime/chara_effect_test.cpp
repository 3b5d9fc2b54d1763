// Character-effect drawing: each effect kind puts a small four-coloured frame
// on a small surface, checked pixel by pixel under Direct3D and DirectDraw;
// effects advance only when not paused, blink and translucency keep their
// rhythm, and a giant frame is stretched before it is transformed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "media/batch.h"
#include "media/transmit.h"
#include "runtime/frame_source.h"
#include "runtime_fixture.h"
#include "tests/media/dd_fixture.h"

namespace {

constexpr DWORD kKey = 0xFF00FF;
constexpr DWORD kRed = 0xE01010;     // top-left quarter
constexpr DWORD kGreen = 0x10E010;   // top-right
constexpr DWORD kBlue = 0x1010E0;    // bottom-left
constexpr DWORD kWhite = 0xF0F0F0;   // bottom-right
constexpr DWORD kYellow = 0xF0F000;  // column 1 of the frame, and the lower half of the tall frame
constexpr DWORD kBack = 0x204060;    // the destination's background
constexpr DWORD kMirror = 0x00C0C0;  // the frame facing the other way

// The frame cell at (0, 0) of the sheet: 32 x 32 quarters with a yellow
// column 1; rows 32 to 63 yellow (the lower half of a 32 x 64 frame).
DWORD SheetPixel(int x, int y) {
  if (y >= 32) return kYellow;
  if (x == 1) return kYellow;
  if (y < 16) return x < 16 ? kRed : kGreen;
  return x < 16 ? kBlue : kWhite;
}

struct Personality {
  const char* name;
  bool d3d;
};
const Personality kBoth[] = {{"Direct3D", true}, {"DirectDraw", false}};

// Expected pixels at offsets from the character's top-left.
struct Expect {
  int dx, dy;
  DWORD rgb;
};

bool Near(DWORD a, DWORD b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
  }
  return true;
}

class CharaEffectTest : public ddtest::DrawingLayerTest {
 protected:
  static constexpr int kX = 48, kY = 48;  // the character's screen position

  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_System = cEdSystem();
  }
  void TearDown() override {
    Release();
    g_Sheets = cSheetTable();
    g_System = cEdSystem();
    DrawingLayerTest::TearDown();
  }
  void Release() {
    for (DDSURFACEDATA* s : {&sheet, &mirror, &dest, &work, &comp}) DDReleaseSurface(s);
  }

  // The layer in one personality at 32 bits, the sheets, the work surfaces
  // and a 160 x 160 destination filled with the background.
  void Start(const Personality& p) {
    Release();
    DDEnd();
    if (p.d3d) ASSERT_TRUE(DDInit(1, nullptr, 320, 240, 32, 0, 1, 1, 60, 0, table, desc, kTableSize));
    else ASSERT_TRUE(DDInit(0, nullptr, 320, 240, 32, 0, 0, 1, 60, 0, table, desc, kTableSize));
    DDSetTransmit(255, 0, 255);
    WriteBitmap("sheet.bmp", ddtest::MakeImage(32, 64, 24, SheetPixel));
    WriteBitmap("mirror.bmp", ddtest::MakeImage(32, 64, 24, [](int, int) { return kMirror; }));
    ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, "sheet.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&mirror, "mirror.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&dest, 160, 160, 0, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&work, 256, 256, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&comp, 256, 256, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    g_Sheets.m_lpWork1 = &work;
    g_Sheets.m_lpWork2 = &comp;
    fs = cFrameSource();
    fs.m_lpDisplay = fs.m_lpEffect = fs.m_lpScaledFront = &sheet;
    fs.m_lpDisplayMirror = fs.m_lpEffectMirror = fs.m_lpScaledBack = &mirror;
    Clear();
  }
  void Clear() { DDFillRectColor(&dest, 0, 0, 160, 160, lpDTCon ? 0xFF000000 | kBack : kBack); }

  // A character of drawn size w x h and giant factor g running an effect of
  // the kind with the given value and parameters 4 and 5.
  void Chara(int kind, double value, int p4 = 0, int p5 = 0, int giant = 1, int w = 32, int h = 32) {
    def.m_nKind = kind;
    def.m_nParam[0] = 10;  // one second
    def.m_nParam[1] = 0;
    def.m_nParam[2] = 100;
    def.m_nParam[3] = p4;
    def.m_nParam[4] = p5;
    holder = std::make_unique<cStageChara>();
    cStageChara& c = *holder;
    c.m_rcScreen.m_nLeft = kX;
    c.m_rcScreen.m_nTop = kY;
    c.m_rcScreen.m_nRight = kX + w - 1;
    c.m_rcScreen.m_nBottom = kY + h - 1;
    c.m_nGraphicW = w;
    c.m_nGraphicH = h;
    c.m_nBaseGraphicW = w / giant;
    c.m_nBaseGraphicH = h / giant;
    c.m_Def.m_nGiant = static_cast<std::uint8_t>(giant);
    cCharaEffect& e = Effect();
    e = cCharaEffect();
    e.m_nEffect = 1;
    e.m_lpDef = &def;
    e.m_nStart = 0;
    e.m_nEnd = 10000;
    e.m_dValue = value;
    e.m_dStep = 1;
  }
  int Draw(int paused = 0, int draw = 1) {
    cStageChara& c = *holder;
    const int kind = Effect().m_lpDef ? Effect().m_lpDef->m_nKind : 0;
    const int r = CharaEffectDrawers[kind](c, draw ? &dest : nullptr, fs, paused, draw);
    DDEndScene();
    return r;
  }
  DWORD At(int dx, int dy) { return Pixel(&dest, kX + dx, kY + dy) & 0xFFFFFF; }
  // Every pixel of the table, blends allowed to round either way.
  void Check(const std::vector<Expect>& table, const std::string& what) {
    for (const Expect& e : table) {
      const DWORD got = At(e.dx, e.dy);
      EXPECT_TRUE(Near(got, e.rgb)) << what << " at (" << e.dx << ", " << e.dy << "): " << std::hex << got
                                    << " expected " << e.rgb;
    }
  }
  // Saves the destination as a picture when MIRELUNE_KEEP_FRAMES names a folder.
  void Keep(const std::string& name) {
    const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES");
    if (!keep) return;
    DibImage img = ddtest::MakeImage(160, 160, 24, [&](int x, int y) { return Pixel(&dest, x, y) & 0xFFFFFF; });
    const std::vector<BYTE> bytes = WriteBmp(img);
    if (std::FILE* f = std::fopen((std::string(keep) + "/" + name + ".bmp").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }

  DDSURFACEDATA sheet{}, mirror{}, dest{}, work{}, comp{};
  cFrameSource fs;
  cEdCharaEffect def;
  std::unique_ptr<cStageChara> holder;
  cCharaEffect& Effect() { return holder->m_CharaEffect; }
};

struct EffectCase {
  const char* what;
  int kind;
  double value;
  int p4, p5;
  std::vector<Expect> pixels;
};

TEST_F(CharaEffectTest, EachKindTransformsTheFrameInBothPersonalities) {
  const std::vector<EffectCase> cases = {
      {"plain", 0, 0, 0, 0, {{4, 4, kRed}, {20, 4, kGreen}, {4, 20, kBlue}, {20, 20, kWhite}, {1, 4, kYellow}}},
      // Quarters moved apart by 4: the middle of the frame shows the background.
      {"burst", 1, 4.7, 0, 0, {{-4, -4, kRed}, {24, -4, kGreen}, {-4, 24, kBlue}, {35, 35, kWhite}, {14, 14, kBack}}},
      // Four rows of 8: row strips 0 and 2 move right, 1 and 3 left by 3.
      {"split across", 2, 3, 4, 0, {{0, 0, kBack}, {3, 0, kRed}, {-3, 8, kRed}, {31, 8, kBack}, {33, 16, kWhite}}},
      // Columns of 8: columns 0 and 2 move down, 1 and 3 up by 3.
      {"split up and down", 3, 3, 4, 0, {{4, 0, kBack}, {4, 3, kRed}, {12, -3, kRed}, {20, 2, kBack}, {20, 3, kGreen}}},
      // One wave over 32 columns of 1: column 7 (a quarter turn) moves down by
      // the amplitude, column 0 stays.
      {"wave across", 4, 4, 1, 1, {{0, 0, kRed}, {7, 3, kBack}, {7, 4, kRed}}},
      {"wave up and down", 5, 4, 1, 1, {{0, 0, kRed}, {3, 7, kBack}, {4, 7, kRed}}},
      // Half a turn about the centre.
      {"rotate A", 7, 180, 0, 0, {{4, 4, kWhite}, {27, 27, kRed}, {27, 4, kBlue}}},
      {"rotate B", 8, 180, 0, 0, {{4, 4, kWhite}, {27, 27, kRed}, {4, 27, kGreen}}},
      // Turned by 8 of 16: the frame squeezed into columns 8 to 23.
      {"rotate depth, front", 9, 8, 0, 0, {{4, 4, kBack}, {10, 4, kRed}, {20, 4, kGreen}, {27, 4, kBack}}},
      // Past the edge: the frame facing the other way, 11 in from each side.
      {"rotate depth, back", 9, 20, 0, 0, {{10, 4, kBack}, {12, 4, kMirror}, {19, 28, kMirror}, {21, 4, kBack}}},
      // Radius 8 about the centre: the corners are gone.
      {"circle", 10, 8, 1, 0, {{2, 2, kBack}, {29, 29, kBack}, {16, 16, kWhite}, {12, 12, kRed}}},
      // 48 wide: 16 more, 8 each side.
      {"enlarge", 11, 48, 0, 0, {{4, -7, kRed}, {38, 38, kWhite}, {-9, -9, kBack}, {40, 40, kBack}}},
      // A lens keeps its centre pixel.
      {"lens", 12, 50, 0, 0, {{16, 16, kWhite}, {-20, -20, kBack}}},
      // Translucent: half frame, half background.
      {"translucent", 14, 0, 0, 0, {{4, 4, 0x802838}, {20, 20, 0x889AA8}}},
  };
  for (const Personality& p : kBoth) {
    Start(p);
    for (const EffectCase& k : cases) {
      Clear();
      Chara(k.kind, k.value, k.p4, k.p5);
      EXPECT_EQ(Draw(), 0) << p.name << " " << k.what;
      Check(k.pixels, std::string(p.name) + " " + k.what);
      Keep(std::string("chara_effect_") + (p.d3d ? "d3d_" : "dd_") + std::to_string(k.kind));
    }
  }
}


TEST_F(CharaEffectTest, PixelEffectsBlendBlockAndBlurTheFrame) {
  for (const Personality& p : kBoth) {
    Start(p);
    g_CurPalette[100] = PALETTEENTRY{0, 0, 255, 0};
    // Level 1 goes half way toward colour 100 (blue).
    Clear();
    Chara(13, 1, 100);
    Draw();
    Check({{4, 4, 0x700887}, {20, 20, 0x7878F7}}, std::string(p.name) + " colour change");
    // A mosaic of 4 and a blur of 1 both lose the one-pixel yellow column;
    // the inside of a quarter keeps its colour.
    for (int kind : {15, 16}) {
      Clear();
      Chara(kind, kind == 15 ? 4 : 1);
      Draw();
      const std::string what = std::string(p.name) + (kind == 15 ? " mosaic" : " blur");
      EXPECT_FALSE(Near(At(1, 4), kYellow)) << what;
      Check({{8, 8, kRed}, {24, 24, kWhite}, {-2, -2, kBack}}, what);
    }
    // Under Direct3D a block takes its top-left pixel.
    if (p.d3d) {
      Clear();
      Chara(15, 4);
      Draw();
      Check({{1, 4, kRed}}, "Direct3D mosaic");
    }
  }
}

TEST_F(CharaEffectTest, AVerticalSplitTakesItsStripsFromTheHeight) {
  for (const Personality& p : kBoth) {
    Start(p);
    // 32 x 64 with 4 strips: strips 16 wide, 2 of them.
    Chara(3, 2, 4, 0, 1, 32, 64);
    Draw();
    Check({{4, 2, kRed}, {20, -2, kGreen}, {4, 0, kBack}, {20, 61, kYellow}, {20, 62, kBack}},
          std::string(p.name) + " tall split");
  }
}

TEST_F(CharaEffectTest, GiantFramesAreStretchedBeforeTheyAreTransformed) {
  for (const Personality& p : kBoth) {
    Start(p);
    // Factor 2, 64 x 64: burst by 2 x 4 = 8.
    Chara(1, 4, 0, 0, 2, 64, 64);
    Draw();
    Check({{-8, -8, kRed}, {72 - 1, -8, kGreen}, {-8, 71, kBlue}, {71, 71, kWhite}, {28, 28, kBack}},
          std::string(p.name) + " giant burst");
    // Enlarge to 48 at factor 2 grows by trunc(16 x 2) / 2 = 16, as a normal one.
    Clear();
    Chara(11, 48, 0, 0, 2, 64, 64);
    Draw();
    Check({{8, -7, kRed}, {70, 70, kWhite}, {-9, -9, kBack}, {72, 72, kBack}}, std::string(p.name) + " giant enlarge");
    // Rotate A at factor 2: half a turn of the whole frame.
    Clear();
    Chara(7, 180, 0, 0, 2, 64, 64);
    Draw();
    Check({{8, 8, kWhite}, {55, 55, kRed}}, std::string(p.name) + " giant rotate A");
  }
}

TEST_F(CharaEffectTest, BlinkAndTranslucencyKeepTheirRhythm) {
  Start(kBoth[0]);
  // Blink of interval 3: hidden for 4 frames, then shown 3, hidden 3, ...
  Chara(6, 0);
  def.m_nParam[1] = 3;
  std::string seen;
  for (int i = 0; i < 13; ++i) {
    Clear();
    Draw();
    seen += Near(At(4, 4), kRed) ? 'S' : '-';
  }
  EXPECT_EQ(seen, "----SSS---SSS");
  // Paused frames neither count nor advance, but still draw.
  Chara(6, 0);
  def.m_nParam[1] = 1;
  seen.clear();
  for (int paused : {0, 1, 1, 0, 0, 0}) {
    Clear();
    Draw(paused);
    seen += Near(At(4, 4), kRed) ? 'S' : '-';
  }
  EXPECT_EQ(seen, "--SSS-");
  // Translucent with the default interval stays half transparent.
  Chara(14, 0);
  def.m_nParam[1] = 9999;
  for (int i = 0; i < 50; ++i) {
    Clear();
    Draw();
    ASSERT_TRUE(Near(At(4, 4), 0x802838)) << i;
  }
  // A wave's phase moves one degree a frame and wraps at 360.
  Chara(4, 0, 1, 1);
  Effect().m_nWorkA = 358;
  Draw();
  EXPECT_EQ(Effect().m_nWorkA, 359);
  Draw(1);
  EXPECT_EQ(Effect().m_nWorkA, 359);
  Draw();
  EXPECT_EQ(Effect().m_nWorkA, 0);
}

TEST_F(CharaEffectTest, EffectsEndOnlyWhenNotPaused) {
  Start(kBoth[1]);
  for (int kind = 1; kind <= 16; ++kind) {
    // One step before the end value.
    Chara(kind, 99.5, 1, 1);
    Effect().m_nStart = 0;
    Effect().m_nEnd = 100;
    Effect().m_dValue = 99.5;
    EXPECT_EQ(Draw(1), 0) << kind;
    EXPECT_EQ(Effect().m_dValue, 99.5) << kind;
    EXPECT_EQ(Draw(0), 1) << kind;
    // Undrawn frames (a hidden character) run the effect all the same.
    Chara(kind, 99.5, 1, 1);
    Effect().m_nEnd = 100;
    EXPECT_EQ(Draw(0, 0), 1) << kind;
  }
  // The plain drawing never ends.
  Chara(0, 1000);
  EXPECT_EQ(Draw(), 0);
}

}  // namespace
