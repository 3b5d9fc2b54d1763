// Pictures shown at a character's or the hero's centre: by default the
// picture stays where the character was when it was shown; with the
// project's compatibility switch for such pictures it follows the character
// every frame, and keeps the last centre it saw once the character is gone.
// Set MIRELUNE_KEEP_FRAMES to a folder to keep the frame after the move.
#include <string>

#include "frame_capture.h"
#include "play_fixture.h"
#include "runtime/frame_source.h"
#include "tests/media/dd_fixture.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlue = 0x2040E0;

class PictureFollowTest : public ddtest::DrawingLayerTest {
 protected:
  void TearDown() override {
    EndStage();
    g_System = cEdSystem();
    DrawingLayerTest::TearDown();
  }
  void EndStage() {
    if (scene) scene->m_lstPicture.clear();
    EndPlayScene(scene);
    g_Sheets = cSheetTable();
    DDReleaseSurface(&sheet);
    DDEnd();
  }

  // A stage with the hero at cell (3, 5) and a computer character at
  // (10, 5), both blue squares, nothing else; a white 16 x 16 picture to
  // show in front of them.
  void StartStage(int compat) {
    WriteBitmap("pic.bmp", ddtest::MakeImage(16, 16, 24, [](int, int) { return kWhite; }));
    WriteBitmap("sheet.bmp", ddtest::MakeImage(32, 96, 24, [](int, int y) { return y < 64 ? 0u : kBlue; }));
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 0, 1, 60, 0, table, desc, kTableSize));
    ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, "sheet.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    g_Sheets.m_lpSheet[2] = g_Sheets.m_lpSheet[3] = &sheet;
    SelectSheetSurfaces();
    EmptySmallStage();
    g_System.m_bCompat832 = static_cast<std::uint32_t>(compat);
    g_Stage.m_bStatusWindow = 0;
    g_Stage.m_vCharaMap.assign(1, PlacedChara(3, 5, 0));
    g_Stage.m_vCharaMap.push_back(PlacedChara(10, 5, 1));
    for (cEdChara& c : g_Stage.m_vCharaMap) c.m_nGraphicNo = 2;
    g_PlayEnv = cPlayEnv();
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    ASSERT_EQ(g_lstStageChara.size(), 1u);
    ASSERT_EQ(g_vecHero.size(), 1u);
  }

  // Shows the picture centred on the character (position 1) or on the hero
  // (position 2), until the stage ends.
  void Show(int position, const cChara& on) {
    cPictureRequest r;
    r.m_nPicture = 1;
    r.m_strFile = "pic.bmp";
    r.m_nPosition = position;
    r.m_nDisplayKind = 1;
    r.m_bFront = 1;
    r.m_nCharaId = on.m_nObjectNo;
    ASSERT_EQ(scene->ShowPicture(r), 1);
    ASSERT_EQ(scene->m_lstPicture.size(), 1u);
  }

  // Draws one frame; the picture's top-left on the screen.
  std::pair<int, int> Drawn() {
    scene->DrawFrame(true, false, false, false);
    const cPicture& p = scene->m_lstPicture.front();
    return {p.m_nDrawX, p.m_nDrawY};
  }

  static void Move(cChara& c, double dx, double dy) {
    c.m_rcHit.m_dLeft += dx;
    c.m_rcHit.m_dRight += dx;
    c.m_rcHit.m_dTop += dy;
    c.m_rcHit.m_dBottom += dy;
  }

  cPlayScene* scene = nullptr;
  DDSURFACEDATA sheet{};
};

TEST_F(PictureFollowTest, StaysOrFollowsByTheCompatibilitySwitch) {
  const struct {
    const char* what;
    int position;
    int compat;
  } cases[] = {
      {"character, default", 1, 0},
      {"character, following", 1, 1},
      {"hero, default", 2, 0},
      {"hero, following", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartStage(c.compat);
    if (HasFatalFailure()) return;
    cChara& chara = c.position == 1 ? static_cast<cChara&>(g_lstStageChara.front())
                                    : static_cast<cChara&>(g_vecHero.front());
    // The 32 x 32 character's centre, less half the picture, on the screen.
    const int x0 = static_cast<int>(chara.m_rcHit.m_dLeft - chara.m_nOffsetX + 16 - 8) -
                   static_cast<int>(scene->m_AxisX.m_dPos);
    const int y0 = static_cast<int>(chara.m_rcHit.m_dTop - chara.m_nOffsetY + 16 - 8) -
                   static_cast<int>(scene->m_AxisY.m_dPos);
    Show(c.position, chara);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Drawn(), std::make_pair(x0, y0));

    Move(chara, 40, -24);
    const std::pair<int, int> moved = c.compat ? std::make_pair(x0 + 40, y0 - 24) : std::make_pair(x0, y0);
    EXPECT_EQ(Drawn(), moved);
    // What the screen shows: the white picture there, not elsewhere.
    const GfxFrame frame = playframe::ShownFrame(0);
    EXPECT_EQ(frame.At(moved.first + 8, moved.second + 8) & 0xFFFFFF, kWhite);
    const std::pair<int, int> other = c.compat ? std::make_pair(x0, y0) : std::make_pair(x0 + 40, y0 - 24);
    EXPECT_NE(frame.At(other.first + 8, other.second + 8) & 0xFFFFFF, kWhite);
    if (c.position == 1)
      playframe::KeepFrame(frame, std::string("picture_follow_") + (c.compat ? "on" : "off"));

    // The character leaves the stage: the last centre seen is kept.
    if (c.position == 1) g_lstStageChara.clear();
    else g_vecHero.clear();
    EXPECT_EQ(Drawn(), moved);
    EndStage();
  }
}

}  // namespace
