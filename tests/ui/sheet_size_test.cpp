// The calibration's stored rates (read back only for the system facts they
// were measured under, kept with those facts, never written after an error
// stop), property sheets built from scaled copies of their pages'
// templates, and the calibration sheet measured at start-up.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/log.h"
#include "data/record.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/gdi/logfont.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/registered_ids.h"
#include "ui/sheet/sheet_size.h"

namespace {

// What the editor's report log holds so far.
std::string ReportLog() {
  std::ifstream in("Report_Editor.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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

namespace {

// A page of the test sheets (dialogs 720 and 721), one class per page so
// that each has its own dialog procedure.
template <int N>
class TestPage : public DLG_CLASS {
 public:
  static TestPage* s_instance;
  TestPage(WORD id, WND_BASE_CLASS* owner, cWndManager* manager) : DLG_CLASS(id, owner, 2, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
    InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  }
  ~TestPage() override { s_instance = nullptr; }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const int handled = HandleMessage(hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) m_bInit = 1;
    return handled || message == WM_INITDIALOG || message == WM_NOTIFY;
  }
};
template <int N>
TestPage<N>* TestPage<N>::s_instance = nullptr;

class TwoPageSheet : public cPropSheet {
 public:
  TwoPageSheet(WND_BASE_CLASS* owner, cWndManager* manager, TwoPageSheet** slot, WORD secondPage = 721)
      : cPropSheet(1, owner, manager) {
    m_lpListKey = this;
    manager->AddSheet(this, slot);
    m_lpFirst = new TestPage<1>(720, owner, manager);
    m_lpSecond = new TestPage<2>(secondPage, owner, manager);
    m_vecPages.push_back(m_lpFirst);
    m_vecPages.push_back(m_lpSecond);
  }
  ~TwoPageSheet() override {
    DestroySheetWindow();
    SafeDelete(m_lpFirst);
    SafeDelete(m_lpSecond);
  }
  TestPage<1>* m_lpFirst = nullptr;
  TestPage<2>* m_lpSecond = nullptr;
};

// A dialog resource of the program as the resource layer holds it.
std::vector<unsigned char> DialogResource(WORD id) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
  if (!found) return {};
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<unsigned char>(bytes, bytes + SizeofResource(nullptr, found));
}

// The sheets' owner with the headless host answering the error boxes; the
// calibration's files go to a fresh project folder.
class SheetBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    InitCommonControls();
    g_bErrorStop = false;
    g_dSheetRateX = g_dSheetRateY = 1.0;
    ASSERT_TRUE(CreateReportLog("Report_Editor.txt"));
    CreateDirectoryA("e_data", nullptr);
    owner_ = std::make_unique<PageOwner>(&manager_);
    owner_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(owner_->m_hWnd, nullptr);
  }
  void TearDown() override {
    owner_.reset();
    PageOwner::s_instance = nullptr;
    UnhookKeyboard();
    windriver::Pump();
    g_bErrorStop = false;
    g_dSheetRateX = g_dSheetRateY = 1.0;
    ShutdownHost();
  }
  // Messages pass the window manager as in the editor's main loop.
  void PassOneMessage() {
    MSG any{};
    any.hwnd = owner_->m_hWnd;
    any.message = WM_NULL;
    manager_.PreTranslateMessage(&any);
  }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  std::unique_ptr<PageOwner> owner_;
};

TEST_F(SheetBuildTest, PagesAreBuiltFromScaledCopiesOfTheirTemplates) {
  struct Case {
    double rateX, rateY;
    short cx, cy;  // the first page's size in the copy
  };
  const Case cases[] = {
      {1.0, 1.0, 200, 100},            // the resource byte for byte
      {393.0 / 420.0, 1.0, 187, 100},  // 200 x 393/420, truncated
      {1.0, 235.0 / 200.0, 200, 117},
  };
  const std::vector<unsigned char> resource = DialogResource(720);
  ASSERT_GT(resource.size(), sizeof(DLGTEMPLATE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rateX);
    g_dSheetRateX = c.rateX;
    g_dSheetRateY = c.rateY;
    TwoPageSheet* slot = nullptr;
    slot = new TwoPageSheet(owner_.get(), &manager_, &slot);
    slot->BuildPropertySheet();
    ASSERT_NE(slot->m_hSheetWnd, nullptr);
    EXPECT_FALSE(g_bErrorStop);

    ASSERT_EQ(slot->m_vecTemplates.size(), 2u);
    ASSERT_NE(slot->m_lpPageHandles, nullptr);
    for (int i = 0; i < 2; ++i) EXPECT_NE(slot->m_lpPageHandles[i], nullptr);
    const auto* copy = static_cast<const unsigned char*>(slot->m_vecTemplates[0]);
    DLGTEMPLATE header{};
    std::memcpy(&header, copy, sizeof header);
    EXPECT_EQ(header.cx, c.cx);
    EXPECT_EQ(header.cy, c.cy);
    // Only the overall size changes.
    const size_t sizeAt = offsetof(DLGTEMPLATE, cx);
    EXPECT_EQ(std::memcmp(copy, resource.data(), sizeAt), 0);
    EXPECT_EQ(std::memcmp(copy + sizeof header, resource.data() + sizeof header, resource.size() - sizeof header), 0);
    if (c.rateX == 1.0 && c.rateY == 1.0) { EXPECT_EQ(std::memcmp(copy, resource.data(), resource.size()), 0); }

    // Every page knows its sheet, its owner and the sheet window.
    for (DLG_CLASS* page : slot->m_vecPages) {
      EXPECT_EQ(page->m_bModeless, 1);
      EXPECT_EQ(page->m_lpPropSheet, slot);
      EXPECT_EQ(page->m_lpParentClass, owner_.get());
      EXPECT_EQ(page->m_hSheet, slot->m_hSheetWnd);
    }
    EXPECT_EQ(GetWindowLongPtrA(slot->m_hSheetWnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
    windriver::Pump();
    EXPECT_NE(slot->m_lpFirst->m_hWnd, nullptr);
    EXPECT_EQ(slot->GetCurPage(), 0);
    slot->SetCurPage(1);
    windriver::Pump();
    EXPECT_EQ(slot->GetCurPage(), 1);
    ASSERT_NE(slot->m_lpSecond->m_hWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(slot->m_lpSecond->m_hWnd));

    // OK closes the sheet; the next message through the window manager
    // destroys it and empties the owner's slot.
    HWND sheet = slot->m_hSheetWnd;
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    windriver::Pump();
    EXPECT_TRUE(IsWindow(sheet));
    PassOneMessage();
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(IsWindow(sheet));
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

// The editor's main loop gives every message to the window manager first;
// with the focus in a page, Ctrl with Tab, PageDown or PageUp turns the
// sheet's pages, while a plain Tab still moves within the page.
TEST_F(SheetBuildTest, CtrlKeysTurnPagesWithTheFocusInAPage) {
  TwoPageSheet* slot = nullptr;
  slot = new TwoPageSheet(owner_.get(), &manager_, &slot);
  slot->BuildPropertySheet();
  ASSERT_NE(slot->m_hSheetWnd, nullptr);
  windriver::Pump();
  struct Step {
    const char* what;
    bool ctrl, shift;
    UINT key;
    int page;  // the current page afterwards
  };
  const std::vector<Step> steps = {
      {"Ctrl+Tab", true, false, VK_TAB, 1},
      {"Ctrl+Tab wraps", true, false, VK_TAB, 0},
      {"Ctrl+Shift+Tab wraps back", true, true, VK_TAB, 1},
      {"Ctrl+Shift+Tab", true, true, VK_TAB, 0},
      {"Ctrl+PageDown", true, false, VK_NEXT, 1},
      {"Ctrl+PageUp", true, false, VK_PRIOR, 0},
      {"Tab stays on the page", false, false, VK_TAB, 0},
      {"PageDown stays on the page", false, false, VK_NEXT, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    DLG_CLASS* page = slot->m_vecPages[static_cast<size_t>(slot->GetCurPage())];
    HWND focus = GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
    ASSERT_NE(focus, nullptr);
    SetFocus(focus);
    if (s.ctrl) windriver::KeyDown(VK_CONTROL, slot->m_hSheetWnd);
    if (s.shift) windriver::KeyDown(VK_SHIFT, slot->m_hSheetWnd);
    MSG key{focus, WM_KEYDOWN, s.key, 1, 0, {}};
    EXPECT_EQ(manager_.PreTranslateMessage(&key), 1);
    if (s.shift) windriver::KeyUp(VK_SHIFT, slot->m_hSheetWnd);
    if (s.ctrl) windriver::KeyUp(VK_CONTROL, slot->m_hSheetWnd);
    windriver::Pump();
    EXPECT_EQ(slot->GetCurPage(), s.page);
    HWND current = slot->m_vecPages[static_cast<size_t>(s.page)]->m_hWnd;
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(IsWindowVisible(current));
    if (!s.ctrl && s.key == VK_TAB) { EXPECT_NE(GetFocus(), focus); }  // moved to the next item
  }
  SafeDelete(slot);
}

TEST_F(SheetBuildTest, ASheetWithAMissingPageIsNotMade) {
  TwoPageSheet* slot = nullptr;
  slot = new TwoPageSheet(owner_.get(), &manager_, &slot, 799);
  slot->BuildPropertySheet();
  EXPECT_EQ(slot->m_hSheetWnd, nullptr);
  EXPECT_TRUE(g_bErrorStop);
  const auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの生成に失敗！");
  // The parent is asked to close; the first page made was freed again.
  MSG posted{};
  EXPECT_TRUE(PeekMessageA(&posted, owner_->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(slot->m_lpPageHandles[0], nullptr);
  SafeDelete(slot);
  EXPECT_TRUE(manager_.m_vecSheet.empty());
}

TEST(SheetCallback, TakesTheHelpButtonOutWhenTheSheetIsReady) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "UiTestCallbackSheet";
  RegisterClassA(&wc);
  struct Case {
    UINT message;
    bool help;  // the help button is left
  };
  const Case cases[] = {{PSCB_INITIALIZED, false}, {PSCB_PRECREATE, true}, {0, true}};
  for (const Case& c : cases) {
    HWND sheet = CreateWindowExA(WS_EX_CONTEXTHELP | WS_EX_DLGMODALFRAME, "UiTestCallbackSheet", "", WS_POPUP, 0, 0,
                                 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PropSheetCallback(sheet, c.message, 0), 0);
    const LONG_PTR style = GetWindowLongPtrA(sheet, GWL_EXSTYLE);
    EXPECT_EQ((style & WS_EX_CONTEXTHELP) != 0, c.help) << c.message;
    EXPECT_NE(style & WS_EX_DLGMODALFRAME, 0);
    DestroyWindow(sheet);
  }
}

TEST_F(SheetBuildTest, StartUpMeasuresOnceAndThenReadsTheRatesBack) {
  cSheetSizeSheet* slot = nullptr;
  CalibrateSheetRates(owner_.get(), &manager_, &slot);
  // Measured: the reference size over the sheet's client size.
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->m_hSheetWnd, nullptr);
  RECT client{};
  GetClientRect(slot->m_hSheetWnd, &client);
  ASSERT_GT(client.right, 0);
  ASSERT_GT(client.bottom, 0);
  EXPECT_EQ(g_dSheetRateX, 393.0 / client.right);
  EXPECT_EQ(g_dSheetRateY, 235.0 / client.bottom);
  // With this platform's dialog font the calibration page gives the
  // reference size itself: sheets are not stretched beyond their pages.
  EXPECT_EQ(client.right, 393);
  EXPECT_EQ(client.bottom, 235);
  // The page was built unscaled.
  const std::vector<unsigned char> resource = DialogResource(285);
  ASSERT_FALSE(resource.empty());
  EXPECT_EQ(std::memcmp(slot->m_vecTemplates[0], resource.data(), resource.size()), 0);
  EXPECT_EQ(slot->m_lpPage->m_hSheet, slot->m_hSheetWnd);
  windriver::Pump();
  ExpectEveryRegisteredIdFound(*slot->m_lpPage);
  const double x = g_dSheetRateX, y = g_dSheetRateY;
  EXPECT_TRUE(testsupport::HostFileExists(dir_.path() + "/e_data/SheetSize.dat"));
  std::string log = ReportLog();
  EXPECT_EQ(log.find("Sheet Rate : OK"), std::string::npos);
  char line[128];
  std::snprintf(line, sizeof line, "Sheet Rate = (%lf,%lf)", x, y);
  EXPECT_NE(log.find(line), std::string::npos) << log;

  // Closed at once: the window manager deletes it on the next message.
  windriver::Pump();
  PassOneMessage();
  EXPECT_EQ(slot, nullptr);

  // The next start reads the rates back without a sheet.
  g_dSheetRateX = g_dSheetRateY = 1.0;
  CalibrateSheetRates(owner_.get(), &manager_, &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(g_dSheetRateX, x);
  EXPECT_EQ(g_dSheetRateY, y);
  EXPECT_NE(ReportLog().find("Sheet Rate : OK"), std::string::npos);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST(SheetSizeSheet, IsListedUntilDeleted) {
  cWndManager manager;
  cSheetSizeSheet* slot = nullptr;
  slot = new cSheetSizeSheet(1, nullptr, &manager, &slot);
  EXPECT_EQ(manager.m_vecSheet.size(), 1u);
  EXPECT_EQ(manager.m_vecSheet[0].sheet, slot);
  delete slot;
  EXPECT_TRUE(manager.m_vecSheet.empty());
}

}  // namespace
