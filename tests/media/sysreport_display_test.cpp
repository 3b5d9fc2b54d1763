// The display block of the system report and the video-memory query, with
// the drawing layer set up on the headless display.
#include <cstdio>
#include <string>
#include <vector>

#include "media/sysreport.h"
#include "tests/media/dd_fixture.h"

namespace {

// Reads the report back as lines and compares them exactly, after restarting the log so that the
// layer's own set-up lines are gone.
class DisplayReportTest : public ddtest::DrawingLayerTest {
 protected:
  // The report log emptied after the layer's own set-up lines.
  static void RestartReportLog() { ASSERT_EQ(CreateReportLog("Report.txt"), 1); }

  // Splits on CR LF; text after the last CR LF would be dropped, so the check below fails instead.
  // For "a\r\nb", the lines are {"a"} and start is 3 against a size of 4.
  static std::vector<std::string> ReportLines() {
    const std::string all = ReadLog("Report.txt");
    std::vector<std::string> out;
    size_t start = 0, at;
    while ((at = all.find("\r\n", start)) != std::string::npos) {
      out.push_back(all.substr(start, at - start));
      start = at + 2;
    }
    EXPECT_EQ(start, all.size()) << "every line ends with CR LF";
    return out;
  }

  // A line must match in full; a prefix is not enough.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  // Applies a printf format to one double. For example, "%.3f" with 100.5 gives "100.500".
  static std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
  }
};

// The format table of the software adapter: no mipmap generation, depth
// buffers or displacement maps; every other use is allowed.
const std::vector<std::string> kSoftwareFormatTable = {
    "AU-SU× AU-TE× ", "DE-SU× DE-TE× ", "DM-SU× DM-TE× ", "DO-SU○ DO-TE○ ",
    "DY-SU○ DY-TE○ ", "NP-SU○ NP-TE○ ", "PO-SU○ PO-TE○ ", "RT-SU○ RT-TE○ ",
    "RE-SU○ RE-TE○ ", "SO-SU○ SO-TE○ ", "WR-SU○ WR-TE○ ",
};

// A windowed Direct3D report lists the mode, the depth, the texture memory, the adapter, its
// capabilities and then the format table, in exactly this order.
TEST_F(DisplayReportTest, Direct3DBlockListsTheAdapterAndItsFormatTable) {
  ASSERT_TRUE(InitD3D(32, 1));
  RestartReportLog();
  ASSERT_EQ(WriteDisplayReport(1), 1);
  std::vector<std::string> expected = {
      "Mode : Window",
      "Bpp : 32",
      "TextureMem : " + std::to_string(lpDevice->GetAvailableTextureMem() >> 20) + "MB",
      "---デバイス0",
      "Description : Mirelune software renderer",
      "Driver : mirelune-soft 1",
      "TextureMaxSize : (4096,4096)",
      "TextureMaxBlend : (8,8)",
      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD",
      "D3DCAPS2_DYNAMICTEXTURES",
  };
  expected.insert(expected.end(), kSoftwareFormatTable.begin(), kSoftwareFormatTable.end());
  EXPECT_EQ(ReportLines(), expected);
  // Texture memory is what the device has left, in whole megabytes, after
  // the layer's own render targets.
  EXPECT_LT(lpDevice->GetAvailableTextureMem() >> 20, 256u);
}

TEST_F(DisplayReportTest, Direct3DFullScreenWithoutTheTableEndsWithTheCapabilities) {
  ASSERT_TRUE(InitD3D(16, 0));
  RestartReportLog();
  // With argument 0 the report leaves out the format table, so the capability lines come last.
  ASSERT_EQ(WriteDisplayReport(0), 1);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Mode : Fullscreen");
  EXPECT_EQ(lines[1], "Bpp : 16");
  EXPECT_EQ(lines.back(), "D3DCAPS2_DYNAMICTEXTURES");
  EXPECT_FALSE(Has(lines, kSoftwareFormatTable[0]));
}

TEST_F(DisplayReportTest, CapabilityLinesFollowTheAdapter) {
  struct Case {
    const char* name;
    void (*configure)(GfxD3DConfig&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"small square power-of-two textures",
       [](GfxD3DConfig& c) {
         c.maxTextureWidth = 1024;
         c.maxTextureHeight = 512;
         c.pow2 = true;
         c.squareOnly = true;
       },
       {"TextureMaxSize : (1024,512)", "D3DPTEXTURECAPS_POW2", "D3DPTEXTURECAPS_SQUAREONLY"},
       {}},
      {"no dynamic textures, copy swap",
       [](GfxD3DConfig& c) {
         c.dynamicTextures = false;
         c.discardSwap = false;
       },
       {"DY-SU○ DY-TE× "},
       {"D3DCAPS2_DYNAMICTEXTURES", "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD", "D3DPTEXTURECAPS_POW2",
        "D3DPTEXTURECAPS_SQUAREONLY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset first, so one case's settings do not carry into the next.
    ResetGfxD3DSettings();
    c.configure(GfxD3DSettings());
    ASSERT_TRUE(InitD3D(32, 1));
    RestartReportLog();
    ASSERT_EQ(WriteDisplayReport(1), 1);
    const std::vector<std::string> lines = ReportLines();
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << l;
    DDEnd();
  }
}

TEST_F(DisplayReportTest, ChecksTheDeviceRefusesAreMarkedAsInvalidCalls) {
  ASSERT_TRUE(InitD3D(32, 1));
  // A device type the adapter does not have: no capabilities to list and
  // every format check refused as an invalid call.
  lpDTCon->DeviceType = D3DDEVTYPE_REF;
  RestartReportLog();
  ASSERT_EQ(WriteDisplayReport(1), 1);
  const std::vector<std::string> lines = ReportLines();
  // Six lines come before the format table: mode, depth, texture memory, device, description and
  // driver. The REF type has no capability lines, so the eleven format rows follow directly, each
  // marked as an invalid call.
  ASSERT_EQ(lines.size(), 6u + 11u);
  EXPECT_EQ(lines[3], "---デバイス0");
  EXPECT_EQ(lines[5].rfind("Driver : ", 0), 0u);
  EXPECT_EQ(lines[6], "AU-SU？ AU-TE？ ");
  EXPECT_EQ(lines[16], "WR-SU？ WR-TE？ ");
}

TEST_F(DisplayReportTest, DirectDrawBlockGivesVideoMemoryAndRefreshRate) {
  struct Case {
    int windowMode;
    int desktopHz;
    const char* mode;
    const char* rate;
  };
  const Case cases[] = {
      {0, 60, "Mode : Fullscreen", "RR : 60"},
      {1, 75, "Mode : Window", "RR : 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    GetMemoryDisplay()->SetDesktopMode(GfxDisplayMode{640, 480, 32, c.desktopHz});
    // (100 << 20) + (1 << 19) = 104857600 + 524288 bytes, which is 100.5 MB.
    GfxDDSettings().videoMemory = (std::uint64_t{100} << 20) + (1u << 19);  // 100.5 MB
    ASSERT_TRUE(InitDD(32, c.windowMode));
    ASSERT_NE(lpDD, nullptr);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    ASSERT_EQ(lpDD->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    // Free memory is below the total because of the primary surface, so the free line is computed
    // from the same query rather than fixed.
    ASSERT_LT(free, total);  // the layer's primary surface sits in video memory
    RestartReportLog();
    ASSERT_EQ(WriteDisplayReport(1), 1);
    const std::vector<std::string> expected = {
        c.mode,
        "Bpp : 32",
        "VRAM Total : 100.500MB",
        Format("VRAM Free : %.3fMB", free / 1048576.0),
        c.rate,
    };
    EXPECT_EQ(ReportLines(), expected);
    DDEnd();
  }
}

TEST_F(DisplayReportTest, VideoMemoryComesOnlyFromADirectDrawObject) {
  // Before any layer starts, both figures are set to 0 rather than left at -1.
  int freeMB = -1, totalMB = -1;
  GetVideoMemory(&freeMB, &totalMB);
  EXPECT_EQ(freeMB, 0);
  EXPECT_EQ(totalMB, 0);

  ASSERT_TRUE(InitD3D(32, 1));
  freeMB = totalMB = -1;
  GetVideoMemory(&freeMB, &totalMB);
  // Direct3D has no DirectDraw object, so both figures are 0 as well.
  EXPECT_EQ(freeMB, 0);
  EXPECT_EQ(totalMB, 0);
  DDEnd();

  // Whole megabytes, cut off: 100.5 MB less the primary surface is 100.
  GfxDDSettings().videoMemory = (std::uint64_t{100} << 20) + (1u << 19);
  ASSERT_TRUE(InitDD(32, 0));
  GetVideoMemory(&freeMB, &totalMB);
  // Both figures are truncated to whole megabytes, so 100.5 MB becomes 100 for the total. The free
  // figure also stays 100 as long as the primary surface takes less than 0.5 MB.
  EXPECT_EQ(freeMB, 100);
  EXPECT_EQ(totalMB, 100);
  GetVideoMemory(nullptr, &totalMB);  // either figure may be left out
  GetVideoMemory(&freeMB, nullptr);
  EXPECT_EQ(freeMB, 100);
  DDEnd();

  // After DDEnd there is no object, so both figures are 0 again.
  GetVideoMemory(&freeMB, &totalMB);
  EXPECT_EQ(freeMB, 0);
  EXPECT_EQ(totalMB, 0);
}

TEST_F(DisplayReportTest, NothingWithoutAReportLog) {
  ASSERT_TRUE(InitD3D(32, 1));
  std::remove("Report.txt");
  // With the log file removed, the report returns 0 and does not create the file again.
  EXPECT_EQ(WriteDisplayReport(1), 0);
  EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Report.txt"));
}

}  // namespace
