// Presentation, the virtual back buffer, pixel formats of the back buffer,
// and recovery after a simulated device or surface loss.
#include <vector>

#include "media/present.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

// Kept in a function-local static so the captureless lambda given as the show-window hook can
// reach it; SetUp and each loss case clear it before use.
std::vector<int>& ShowCommands() {
  static std::vector<int> commands;
  return commands;
}
// Counts of calls to the font device hooks, for lost and for restored; SetUp and each loss case
// set both back to 0.
int g_fontLost = 0, g_fontRestored = 0;

// Records every show-window command and every font loss and restore through hooks installed in
// SetUp, and releases the members a and b after each test.
class PresentTest : public DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    ShowCommands().clear();
    g_fontLost = g_fontRestored = 0;
    // Appends each command in order, so a test can compare the whole sequence with an expected
    // vector.
    DDSetShowWindowHook([](HWND, int command) { ShowCommands().push_back(command); });
    DDSetFontDeviceHooks([] { ++g_fontLost; }, [] { ++g_fontRestored; });
  }
  void TearDown() override {
    // Both members are released before the base teardown ends the layer.
    for (DDSURFACEDATA* sd : {&a, &b}) DDReleaseSurface(sd);
    DrawingLayerTest::TearDown();
    // The hooks are removed only after the base teardown, so commands and font calls made while
    // the layer shuts down still reach the recorders.
    DDSetShowWindowHook(nullptr);
    DDSetFontDeviceHooks(nullptr, nullptr);
  }
  // Writes one raw value at (x, y) of a locked surface. A 2-byte pixel is stored as a WORD; any
  // other size is stored as a 32-bit DWORD.
  static void PaintOne(DDSURFACEDATA* sd, int x, int y, DWORD value) {
    DDPixelLock lock(sd);
    ASSERT_TRUE(lock.Locked());
    // Rows are stepped by the pitch in pixels, not by the width, because a row may be padded. With
    // a pitch of 64, (3, 1) is index 67.
    const size_t at = static_cast<size_t>(y) * lock.PitchPixels() + x;
    if (lock.nBytesPerPixel == 2)
      reinterpret_cast<WORD*>(lock.bits)[at] = static_cast<WORD>(value);
    else
      reinterpret_cast<DWORD*>(lock.bits)[at] = value;
  }
  // The device's own back buffer, without the layer's redirection.
  static DWORD DeviceBackPixel(int x, int y) {
    // Reads through lpDT->lpSurface directly, so the test can tell whether a draw reached the
    // device buffer or only the virtual one.
    return GfxSurfaceFrame(BackBuffer.lpDT->lpSurface).At(x, y);
  }
  // Value-initialised, so TearDown gets empty records when a test never creates them.
  DDSURFACEDATA a{}, b{};
};

// Windowed Direct3D at 32 bits. The back buffer is first filled with opaque black so that the
// device buffer has a known value before redirection.
TEST_F(PresentTest, VirtualBackBufferTakesTheDrawsFeedsReadsAndIsShownByTheFlip) {
  ASSERT_TRUE(InitD3D(32, 1));
  DDFillRectColor(&BackBuffer, 0, 0, 16, 8, 0xFF000000u);
  DDSetDirectBackBuffer(1);
  EXPECT_EQ(lpDTCon->bVirBack, 1);
  DDFillRectColor(&BackBuffer, 0, 0, 2, 1, 0xFFFF0000u);
  EXPECT_EQ(Pixel(&VirBackBuffer, 1, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(&BackBuffer, 1, 0), 0xFFFF0000u);  // the lock reads the virtual one too
  // The draw went only to the virtual buffer, so the device buffer still holds the black fill; At
  // gives the colour without alpha.
  EXPECT_EQ(DeviceBackPixel(1, 0), 0x000000u);
  // An effect reads the frame as a texture.
  ASSERT_TRUE(DDCreateSurface(&a, 2, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  // A copy from BackBuffer reads the virtual buffer, so an effect sees the redirected picture.
  DDBlt(&a, 0, 0, 2, 1, &BackBuffer, 0, 0, 0);
  EXPECT_EQ(Pixel(&a, 0, 0), 0xFFFF0000u);

  // The flip presents the virtual buffer, sets g_bLastVirBack, and ends the scene.
  EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
  EXPECT_EQ(g_bLastVirBack, 1);
  EXPECT_EQ(GetMemoryDisplay()->LastFrame().At(1, 0), 0xFF0000u);
  EXPECT_FALSE(lpDevice->InScene());

  // Turning it off leaves the last picture in the back buffer.
  DDFillRectColor(&BackBuffer, 0, 0, 1, 1, 0xFF00FF00u);
  // Switching off copies the virtual picture into the device buffer: the green drawn just before
  // and the red drawn earlier both appear there.
  DDSetDirectBackBuffer(0);
  EXPECT_EQ(DeviceBackPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(DeviceBackPixel(1, 0), 0xFF0000u);
  EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
  EXPECT_EQ(g_bLastVirBack, 0);
  EXPECT_EQ(GetMemoryDisplay()->LastFrame().At(0, 0), 0x00FF00u);
}

// Full-screen 16 bits: the back buffer is R5G6B5 while the system surface is A1R5G5B5. 0xFC00 has
// red 31, which becomes 0xF800. 0x83E0 has green 31, which becomes 62<<5 = 0x07C0.
TEST_F(PresentTest, SixteenBitFullScreenBackBufferTakesRepackedPixels) {
  ASSERT_TRUE(InitD3D(16, 0));
  ASSERT_TRUE(DDCreateSurface(&a, 2, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  PaintOne(&a, 0, 0, 0xFC00);  // opaque red, A1R5G5B5
  PaintOne(&a, 1, 0, 0x83E0);  // opaque green
  DDBlt(&BackBuffer, 0, 0, 2, 1, &a, 0, 0, 0);
  EXPECT_EQ(Pixel(&BackBuffer, 0, 0), 0xF800u);  // R5G6B5
  EXPECT_EQ(Pixel(&BackBuffer, 1, 0), 0x07C0u);  // green doubled to six bits
  DDSetDirectBackBuffer(1);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &a, 0, 0, 0);
  // With redirection on, the same copy goes to the virtual texture unchanged, because it has the
  // surface's own format.
  EXPECT_EQ(Pixel(&VirBackBuffer, 0, 0), 0xFC00u);  // a texture keeps the surface format
  EXPECT_EQ(Pixel(&VirBackBuffer, 1, 0), 0x83E0u);
  DDSetDirectBackBuffer(0);
}

// The pixel store is released and its pointer cleared. The lock must then report failure without
// writing a FAILED line to the error log.
TEST_F(PresentTest, LockOfASurfaceWithoutPixelsFailsQuietly) {
  ASSERT_TRUE(InitD3D(32, 1));
  ASSERT_TRUE(DDCreateSurface(&a, 2, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  a.lpDT->lpSurface->Release();
  a.lpDT->lpSurface = nullptr;
  {
    DDPixelLock lock(&a);
    EXPECT_FALSE(lock.Locked());
  }
  EXPECT_FALSE(ErrorLogHas("FAILED"));
}

// windowMode is the second argument of InitD3D; showOnLoss is the sequence of show-window commands
// expected when the loss is seen.
struct LossCase {
  const char* name;
  int windowMode;
  std::vector<int> showOnLoss;
};

// Each mode runs the same cycle: a file surface and a painted render target, a working flip, a
// loss, a refused restore, a resettable device, and a successful restore.
TEST_F(PresentTest, SimulatedDeviceLossIsRecoveredAndOwnersAreToldToRedraw) {
  WriteBitmap("pic.bmp", MakeImage(2, 1, 24, [](int x, int) { return x ? 0x123456u : 0x654321u; }));
  const LossCase cases[] = {
      {"window", 1, {}},
      {"full screen", 0, {kSwShowMinNoActive}},
  };
  for (const LossCase& k : cases) {
    SCOPED_TRACE(k.name);
    ShowCommands().clear();
    g_fontLost = g_fontRestored = 0;
    ASSERT_TRUE(InitD3D(32, k.windowMode));
    ASSERT_EQ(DDCreateSurfaceFromFile(&a, "pic.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&b, 2, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    PaintOne(&b, 0, 0, 0xFFABCDEF);
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);

    DDSimulateDeviceLoss();
    // The flip after the loss returns 0. In full screen it also minimises the window without
    // activating it; in a window it sends no command.
    EXPECT_EQ(DDFlip(0, 0, nullptr), 0);
    EXPECT_EQ(ShowCommands(), k.showOnLoss);
    // Not resettable yet: the textures are released and the recovery waits.
    EXPECT_EQ(DDRestoreSurface(), 0);
    EXPECT_TRUE(ErrorLogHas("復旧失敗…リセット可能な状態ではありません…"));
    // The failed attempt has already released the textures, so the next attempt finds nothing left
    // to release.
    EXPECT_EQ(b.lpDT->lpTexture, nullptr);
    EXPECT_EQ(DDRestoreSurface(), 0);  // asked again: finds them released
    EXPECT_EQ(g_fontLost, 2);

    DDSimulateDeviceResettable();
    // Once resettable, the restore returns 1. The file surface is reloaded from disk; the empty
    // render target is refilled with the transmit colour and marked lost, so its owner redraws it.
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_TRUE(ErrorLogHas("Restore Out"));
    EXPECT_EQ(g_fontRestored, 1);
    EXPECT_EQ(a.bLost, 0);
    EXPECT_EQ(Pixel(&a, 0, 0), 0xFF654321u);  // back from the file
    EXPECT_EQ(b.bLost, 1);                    // the owner redraws it
    EXPECT_EQ(Pixel(&b, 0, 0), lpDTCon->dwTransmitColor);
    if (k.windowMode == 0) {
      // Full screen shows the window normally again after the reset.
      EXPECT_EQ(ShowCommands().back(), kSwShowNormal);
    }

    // Drawing and presenting work again.
    DDBlt(&BackBuffer, 0, 0, 2, 1, &a, 0, 0, 0);
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    // x = 1 of the file picture is 0x123456, which shows that a was drawn after the recovery.
    EXPECT_EQ(GetMemoryDisplay()->LastFrame().At(1, 0), 0x123456u);
    DDReleaseSurface(&a);
    DDReleaseSurface(&b);
    // The layer is ended so the next case's InitD3D starts a new device.
    DDEnd();
  }
}

// Covers the DirectDraw back end: a file surface, an empty video surface, and an empty surface
// with the fifth argument 1, which the test treats as system memory.
TEST_F(PresentTest, DirectDrawRestoreReloadsFilesAndMarksEmptyVideoSurfaces) {
  WriteBitmap("pic.bmp", MakeImage(2, 1, 24, [](int x, int) { return x ? 0x123456u : 0x654321u; }));
  ASSERT_TRUE(InitDD(32, 0));
  ASSERT_EQ(DDCreateSurfaceFromFile(&table[0], "pic.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  ASSERT_TRUE(DDCreateSurface(&table[1], 2, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&table[2], 2, 1, 0, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  PaintOne(&table[2], 0, 0, 0x00777777);
  // Nothing has been lost yet, so DDRestore returns true and leaves every bLost unchanged.
  EXPECT_TRUE(DDRestore());  // nothing lost: nothing done
  EXPECT_EQ(table[1].bLost, 0);

  DDSimulateDeviceLoss();
  // After the loss, DDRestore reloads the file into table[0], marks the empty video surface
  // table[1] lost, and restores the primary surface.
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(table[0].lpDDS->lpSurface->IsLost(), DD_OK);
  EXPECT_EQ(Pixel(&table[0], 0, 0), 0x654321u);
  EXPECT_EQ(table[0].bLost, 0);
  EXPECT_EQ(table[1].bLost, 1);
  EXPECT_EQ(table[2].bLost, 0);  // system memory keeps its pixels
  EXPECT_EQ(Pixel(&table[2], 0, 0), 0x777777u);
  EXPECT_EQ(g_fontRestored, 1);
  EXPECT_EQ(PrimarySD.lpDDS->lpSurface->IsLost(), DD_OK);
}

// The full-screen desktop runs at 144 Hz, so the layer turns vsync off and presents immediately;
// at 60 Hz it keeps vsync.
TEST_F(PresentTest, FullScreenOnADesktopThatIsNot60HzPacesInsteadOfWaitingForTheBlank) {
  GetMemoryDisplay()->SetDesktopMode(GfxDisplayMode{640, 480, 32, 144});
  ASSERT_TRUE(InitD3D(32, 0, 1));
  EXPECT_EQ(g_bVSync, 0);
  EXPECT_EQ(lpDevice->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  DDEnd();
  GetMemoryDisplay()->SetDesktopMode(GfxDisplayMode{640, 480, 32, 60});
  ASSERT_TRUE(InitD3D(32, 0, 1));
  EXPECT_EQ(g_bVSync, 1);
}

// Each back end's restore call only logs a message in the other back end and returns success. The
// DirectDraw flip still works.
TEST_F(PresentTest, EachBackEndRefusesTheOthersRecoveryAndFlip) {
  ASSERT_TRUE(InitDD(32, 0));
  EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_TRUE(ErrorLogHas("DDではDDRestoreSurfaceは未対応"));
  DDEnd();
  ASSERT_TRUE(InitD3D(32, 1));
  EXPECT_TRUE(DDRestore());
  EXPECT_TRUE(ErrorLogHas("D3DではDDRestoreは未対応"));
}

}  // namespace
