// Shared fixture of the drawing-layer tests: a fresh software display and
// devices, logs in a temporary folder, tiny bitmaps made on the spot, and a
// layer shut down after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/record.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/transmit.h"
#include "platform/gfx/bmp.h"
#include "platform/host/headless/headless_backend.h"
#include "tests/support/temp_dir.h"

namespace ddtest {

// A function-local static, so every test in the binary shares one list of recorded boxes. SetUp
// clears it, so its entries belong to the current test only.
inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
// Installed as the message-box handler in SetUp. It stores "caption|text", with a null pointer
// stored as empty, and always answers IDOK.
inline int RecordBox(const char* text, const char* caption, UINT) {
  Boxes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  return IDOK;
}

// A picture of the given size and depth whose pixels come from `color`
// (0x00RRGGBB for 24 and 32 bits, a palette index for 8 bits).
inline DibImage MakeImage(int width, int height, int bpp, const std::function<DWORD(int, int)>& color,
                          const std::vector<RGBQUAD>& table = {}) {
  DibImage img;
  img.width = width;
  img.height = height;
  img.bitsPerPixel = bpp;
  // Each row is padded to a whole number of 4-byte words. For example, width 3 at 24 bits gives
  // (72 + 31) / 32 * 4 = 12 bytes, where the pixels themselves need only 9.
  img.stride = ((width * bpp + 31) / 32) * 4;
  img.bits.assign(static_cast<size_t>(img.stride) * height, 0);
  img.colors = table;
  for (int y = 0; y < height; ++y) {
    BYTE* row = img.TopRow(y);
    for (int x = 0; x < width; ++x) {
      const DWORD c = color(x, y);
      // At 8 bits only the low byte is stored, as a palette index. At 24 and 32 bits the three low
      // bytes go out low to high, so 0x00RRGGBB lands as blue, green, red. The fourth byte of a
      // 32-bit pixel stays zero from the assign above.
      if (bpp == 8) {
        row[x] = static_cast<BYTE>(c);
      } else {
        const int n = bpp / 8;
        row[x * n] = static_cast<BYTE>(c);
        row[x * n + 1] = static_cast<BYTE>(c >> 8);
        row[x * n + 2] = static_cast<BYTE>(c >> 16);
      }
    }
  }
  return img;
}

class DrawingLayerTest : public ::testing::Test {
 protected:
  // The number of entries in table and desc, passed to DDInit as their length.
  static constexpr int kTableSize = 4;

  // Zeroes the globals the layer keeps between tests (formats, base palette, error-stop and
  // transmit flags), so values from one test cannot reach the next.
  void SetUp() override {
    ResetGfxD3DSettings();
    ResetGfxDDSettings();
    // A fresh headless backend: a new memory display, recorded boxes.
    InstallHost(std::make_unique<HeadlessBackend>());
    SetErrorLog(1, "EC.txt");
    CreateReportLog("Report.txt");
    SetMessageBoxHandler(&RecordBox);
    Boxes().clear();
    g_bErrorStop = false;
    g_dwTransmit = 0;
    g_pfSurface = PIXELFORMATDATA{};
    g_pfBackBuffer = PIXELFORMATDATA{};
    std::memset(g_BasePalette, 0, sizeof(g_BasePalette));
    std::memset(table, 0, sizeof(table));
    std::memset(desc, 0, sizeof(desc));
  }
  // Every slot of table is released before DDEnd runs. The host is shut down last, after the layer
  // and the logs are closed.
  void TearDown() override {
    for (auto& r : table) DDReleaseSurface(&r);
    DDEnd();
    g_bErrorStop = false;
    SetMessageBoxHandler(nullptr);
    SetErrorLog(0, "EC.txt");
    ResetGfxD3DSettings();
    ResetGfxDDSettings();
    ShutdownHost();
  }

  // The first argument 1 picks the Direct3D back end on a fixed 16 x 8 screen. The vsync value is
  // passed in two places, and the table length is kTableSize.
  bool InitD3D(int bpp = 32, int windowMode = 1, int vsync = 0) {
    return DDInit(1, nullptr, 16, 8, bpp, vsync, windowMode, 1, 60, vsync, table, desc, kTableSize);
  }
  // The first argument 0 picks the DirectDraw back end with vsync off. Here windowMode defaults to
  // 0, full screen, unlike InitD3D.
  bool InitDD(int bpp = 32, int windowMode = 0, int backBufferSel = 1) {
    return DDInit(0, nullptr, 16, 8, bpp, 0, windowMode, backBufferSel, 60, 0, table, desc, kTableSize);
  }

  static std::string ReadLog(const char* name) {
    std::vector<uint8_t> bytes = testsupport::ReadHostFile(name);
    return std::string(bytes.begin(), bytes.end());
  }
  // Both checks read the whole file and match a substring anywhere in it, not a whole line.
  static bool ErrorLogHas(const std::string& line) { return ReadLog("EC.txt").find(line) != std::string::npos; }
  static bool ReportLogHas(const std::string& line) { return ReadLog("Report.txt").find(line) != std::string::npos; }

  static void WriteBitmap(const char* name, const DibImage& img) {
    const std::vector<BYTE> bytes = WriteBmp(img);
    testsupport::WriteHostFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // The pixel at (x, y) of a surface, read through the layer's lock.
  static DWORD Pixel(DDSURFACEDATA* sd, int x, int y) {
    // If the lock fails, 0xDEADBEEF comes back as a marker. The index uses the pitch in pixels,
    // not the width, so padded rows are stepped over. For example, with a pitch of 16, (3, 2)
    // reads element 35.
    DDPixelLock lock(sd);
    if (!lock.Locked()) return 0xDEADBEEF;
    const size_t at = static_cast<size_t>(y) * lock.PitchPixels() + x;
    switch (lock.nBytesPerPixel) {
      case 1:
        return lock.bits[at];
      case 2:
        return reinterpret_cast<const WORD*>(lock.bits)[at];
      default:
        return reinterpret_cast<const DWORD*>(lock.bits)[at];
    }
  }

  // Members are built before SetUp and destroyed after TearDown, so the folder outlives every log
  // and bitmap write of a test.
  testsupport::ScopedTempDir dir;
  // Slots filled by DDInit, zeroed in SetUp and each released in TearDown.
  DDSURFACEDATA table[kTableSize];
  SURFACEDESC desc[kTableSize];
};

}  // namespace ddtest
