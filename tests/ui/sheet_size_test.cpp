// The calibration's stored rates: read back only for the system facts they
// were measured under, kept with those facts, never written after an error
// stop.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/editconfig.h"
#include "data/log.h"
#include "data/record.h"
#include "platform/fs/files.h"
#include "platform/gdi/logfont.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/sheet/sheet_size.h"

namespace {

class SheetRatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    ASSERT_TRUE(CreateReportLog("Report_Editor.txt"));
    CreateDirectoryA("e_data", nullptr);
    ResetRates();
  }
  void TearDown() override {
    g_bErrorStop = false;
    ResetRates();
  }
  static void ResetRates() { g_dSheetRateX = g_dSheetRateY = 1.0; }
  static std::string ReportLog() {
    std::ifstream in("Report_Editor.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testsupport::ScopedTempDir dir_;
};

TEST(SheetSystemFacts, IconTitleFontIsTheDialogFace) {
  LOGFONTA font{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0));
  EXPECT_STREQ(font.lfFaceName, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, nullptr, 0));

  const SheetSystemFacts facts = ReadSheetSystemFacts();
  EXPECT_STREQ(facts.face, font.lfFaceName);
  EXPECT_EQ(facts.fontHeight, static_cast<DWORD>(-12));
}

TEST_F(SheetRatesTest, NoFileMeansMeasuring) {
  EXPECT_EQ(LoadSheetRates(), 0);
  EXPECT_EQ(g_dSheetRateX, 1.0);
  EXPECT_EQ(g_dSheetRateY, 1.0);
  EXPECT_EQ(ReportLog().find("Sheet Rate : OK"), std::string::npos);
}

TEST_F(SheetRatesTest, SavedRatesAreReadBackOnTheSameSystem) {
  g_dSheetRateX = 393.0 / 420.0;
  g_dSheetRateY = 235.0 / 250.0;
  SaveSheetRates();
  ASSERT_TRUE(testsupport::HostFileExists(dir_.path() + "/e_data/SheetSize.dat"));
  ResetRates();

  EXPECT_EQ(LoadSheetRates(), 1);
  EXPECT_EQ(g_dSheetRateX, 393.0 / 420.0);
  EXPECT_EQ(g_dSheetRateY, 235.0 / 250.0);
  EXPECT_NE(ReportLog().find("Sheet Rate : OK"), std::string::npos);
  const SheetSystemFacts facts = ReadSheetSystemFacts();
  EXPECT_STREQ(g_SheetSize.m_strFontFace.GetStr(), facts.face);
}

TEST_F(SheetRatesTest, OtherSystemFactsMeanMeasuringAgain) {
  struct Case {
    const char* what;
    void (*change)(cEdSheetSize&);
  };
  const Case cases[] = {
      {"font face", [](cEdSheetSize& s) { s.m_strFontFace = "Other Face"; }},
      {"font width", [](cEdSheetSize& s) { s.m_nFontWidth += 1; }},
      {"font height", [](cEdSheetSize& s) { s.m_nFontHeight += 1; }},
      {"major version", [](cEdSheetSize& s) { s.m_nOsMajor += 1; }},
      {"minor version", [](cEdSheetSize& s) { s.m_nOsMinor += 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_dSheetRateX = 0.5;
    g_dSheetRateY = 0.75;
    SaveSheetRates();
    c.change(g_SheetSize);
    ASSERT_TRUE(g_SheetSize.Save("e_data\\SheetSize.dat"));
    ResetRates();
    EXPECT_EQ(LoadSheetRates(), 0);
    EXPECT_EQ(g_dSheetRateX, 1.0);
    EXPECT_EQ(g_dSheetRateY, 1.0);
  }
}

TEST_F(SheetRatesTest, DamagedFileMeansMeasuring) {
  testsupport::WriteHostFile(dir_.path() + "/e_data/SheetSize.dat", testsupport::Bytes().u32(1000).u32(6));
  EXPECT_EQ(LoadSheetRates(), 0);
  EXPECT_EQ(g_dSheetRateX, 1.0);
}

TEST_F(SheetRatesTest, NothingIsWrittenAfterAnErrorStop) {
  g_bErrorStop = true;
  g_dSheetRateX = 0.5;
  SaveSheetRates();
  EXPECT_FALSE(testsupport::HostFileExists(dir_.path() + "/e_data/SheetSize.dat"));
}

}  // namespace

namespace {

// The window the page is opened over; notes the sheet messages it gets.
class PageOwner : public DLG_CLASS {
 public:
  static PageOwner* s_instance;
  std::vector<std::pair<UINT, WPARAM>> changed;
  explicit PageOwner(cWndManager* manager) : DLG_CLASS(700, nullptr, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      if (!s_instance) return 0;
      if (m == uimsg::kPsmChanged) s_instance->changed.emplace_back(m, w);
      s_instance->HandleMessage(h, m, w, l);
      return m == WM_INITDIALOG ? 1 : 0;
    };
  }
  ~PageOwner() override { DestroyModeless(); }
};
PageOwner* PageOwner::s_instance = nullptr;

TEST(SheetSizePage, ShowsTheNoticeAndReportsCommandsToItsSheet) {
  g_bErrorStop = false;
  cWndManager manager;
  PageOwner owner(&manager);
  owner.CreateModeless(0, 1);
  windriver::Pump();
  ASSERT_NE(owner.m_hWnd, nullptr);

  cSheetSizePage page(&owner, &manager);
  EXPECT_EQ(page.m_nWndType, 2);
  EXPECT_EQ(page.m_wResID, 285);
  EXPECT_EQ(page.m_rcMinView.right, 100);
  EXPECT_EQ(page.m_rcMaxView.bottom, 480);
  page.CreateModeless(0, 1);
  windriver::Pump();
  ASSERT_NE(page.m_hWnd, nullptr);
  EXPECT_EQ(page.m_bInit, 1);
  EXPECT_NE(GetDlgItem(page.m_hWnd, 1006), nullptr);
  windriver::SaveWindowPng(page.m_hWnd, "ui_sheet_size_page.png");

  // Any command marks the sheet changed, with the page's own window.
  ASSERT_EQ(GetParent(page.m_hWnd), owner.m_hWnd);
  SendMessageA(page.m_hWnd, WM_COMMAND, 1006, 0);
  ASSERT_EQ(owner.changed.size(), 1u);
  EXPECT_EQ(owner.changed[0].second, reinterpret_cast<WPARAM>(page.m_hWnd));
  // Closing the page ends it like a cancelled dialog.
  SendMessageA(page.m_hWnd, WM_CLOSE, 0, 0);
  windriver::Pump();
  EXPECT_EQ(page.m_nResult, 0);
  EXPECT_FALSE(IsWindow(page.m_hWnd));
  page.DestroyModeless();
  UnhookKeyboard();
  EXPECT_FALSE(g_bErrorStop);
}

}  // namespace
