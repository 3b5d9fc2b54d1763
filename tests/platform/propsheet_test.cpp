// Property sheets: pages from templates in memory, made when first shown;
// page changes asked of the page being left (by the program, by a click on
// a tab, by Ctrl+Tab); Apply, OK and Cancel with their notifications; the
// sheet callback; modal and modeless sheets; a picture of a sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"

namespace {

// One notification as a page saw it: the index its PROPSHEETPAGE carried, the PSN_ code and the
// PSHNOTIFY lParam, which the tests expect to be 0 for Apply and 1 for OK; the defaulted
// comparison lets whole sequences be checked with one EXPECT_EQ.
struct Note {
  int page;
  UINT code;
  LPARAM lParam;
  bool operator==(const Note&) const = default;
};

// Every WM_NOTIFY any page gets, in the order it came; all pages share it, and SetUp and TakeNotes
// empty it.
std::vector<Note> g_notes;
std::vector<LPARAM> g_inits;        // the lParam of each page's PROPSHEETPAGE at WM_INITDIALOG
// -1 matches no page index, so by default every page lets the sheet leave it and every apply
// succeeds.
int g_refuseLeave = -1;             // this page keeps the sheet on it
int g_invalidApply = -1;            // this page answers PSN_APPLY with PSNRET_INVALID
std::vector<std::pair<UINT, bool>> g_callbacks;  // message, sheet window given
std::vector<std::string> g_order;  // sheet callbacks, page initialisations and activations as they came

// Reads back the index PageProc stored at WM_INITDIALOG, so it is meaningful only for a page that
// has been made.
int PageOf(HWND page) { return static_cast<int>(GetWindowLongPtrA(page, DWLP_USER)); }

// One dialog procedure for all three pages: at WM_INITDIALOG the lParam is the page's
// PROPSHEETPAGEA, whose lParam becomes the page's index; each notification is logged and answered
// through DWLP_MSGRESULT, where TRUE to PSN_KILLACTIVE keeps the sheet on the page and
// PSNRET_INVALID to PSN_APPLY rejects the page's values.
INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lp);
    SetWindowLongPtrA(page, DWLP_USER, psp->lParam);
    g_inits.push_back(psp->lParam);
    g_order.push_back("init " + std::to_string(psp->lParam));
    // TRUE from WM_INITDIALOG leaves the default focus to the dialog manager.
    return TRUE;
  }
  // FALSE hands every other message to the default dialog handling.
  if (message != WM_NOTIFY) return FALSE;
  const auto* n = reinterpret_cast<const PSHNOTIFY*>(lp);
  const int index = PageOf(page);
  g_notes.push_back(Note{index, n->hdr.code, n->lParam});
  if (n->hdr.code == PSN_SETACTIVE) g_order.push_back("active " + std::to_string(index));
  LRESULT r = 0;
  if (n->hdr.code == PSN_KILLACTIVE && index == g_refuseLeave) r = TRUE;
  if (n->hdr.code == PSN_APPLY && index == g_invalidApply) r = PSNRET_INVALID;
  // The result is written even when it is 0, so an answer given to an earlier notification is
  // never read again.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, r);
  // TRUE tells the sheet the answer is in DWLP_MSGRESULT.
  return TRUE;
}

// Logs whether a window came with each callback; any message other than PSCB_INITIALIZED is logged
// as "precreate", and the tests expect PSCB_PRECREATE without a window and PSCB_INITIALIZED with
// the sheet.
int SheetCallback(HWND sheet, UINT message, LPARAM) {
  g_callbacks.emplace_back(message, sheet != nullptr);
  g_order.push_back(message == PSCB_INITIALIZED ? "initialized" : "precreate");
  return 0;
}

// Builds an in-memory dialog template whose caption, font name and control texts are converted
// from Shift-JIS to UTF-16; cx and cy are in dialog units and decide the page's size.
std::vector<BYTE> PageTemplate(const char* caption, short cx, short cy) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.title.text = SjisToUtf16(caption);
  t.pointSize = 9;
  t.faceName = SjisToUtf16("ＭＳ Ｐゴシック");
  // Each control gets WS_CHILD and WS_VISIBLE on top of the style passed and is named by a class
  // ordinal.
  auto item = [&](WORD cls, const char* text, WORD id, DWORD style, short x, short y, short w, short h) {
    DialogItemTemplate i;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = w;
    i.cy = h;
    i.id = id;
    i.windowClass.isOrdinal = true;
    i.windowClass.ordinal = cls;
    i.title.text = SjisToUtf16(text);
    t.items.push_back(i);
  };
  item(0x82, "名前:", 0xFFFF, 0, 7, 9, 30, 8);
  item(0x81, "", 100, WS_BORDER | WS_TABSTOP, 40, 7, 80, 12);
  item(0x80, "有効にする", 101, WS_TABSTOP | 3, 7, 26, 80, 10);
  // The bytes must outlive the pages that point into them, which is why the fixture keeps them in
  // templates_.
  return WriteDialogTemplate(t);
}

class PropSheetTest : public ::testing::Test {
 protected:
  // The headless host is installed before any window is made; the globals are reset because every
  // test shares them. The sizes 160x80, 120x100 and 100x40 put the largest width and the largest
  // height on different pages.
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    g_notes.clear();
    g_inits.clear();
    g_callbacks.clear();
    g_order.clear();
    g_refuseLeave = g_invalidApply = -1;
    templates_ = {PageTemplate("一般", 160, 80), PageTemplate("表示", 120, 100), PageTemplate("音", 100, 40)};
  }
  // The sheet is destroyed only if a test left it alive, and the host is shut down last, after
  // every window is gone.
  void TearDown() override {
    windriver::ClearScript();
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
    ShutdownHost();
  }
  // PSP_DLGINDIRECT makes pResource point into templates_ instead of a resource; lParam is the
  // index PageProc stores and every Note reports.
  PROPSHEETPAGEA Page(int index) {
    PROPSHEETPAGEA p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_DLGINDIRECT;
    p.pResource = reinterpret_cast<const DLGTEMPLATE*>(templates_[static_cast<size_t>(index)].data());
    p.pfnDlgProc = &PageProc;
    p.lParam = index;
    return p;
  }
  // Makes three page handles and a modeless sheet with the callback, opening on page start; Pump
  // runs the queued messages so the first page is made and activated before the test looks.
  HWND Modeless(UINT start = 0) {
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEA p = Page(i);
      handles_[i] = CreatePropertySheetPageA(&p);
    }
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_USECALLBACK | PSH_MODELESS;
    h.nPages = 3;
    h.nStartPage = start;
    h.phpage = handles_;
    h.pfnCallback = &SheetCallback;
    sheet_ = reinterpret_cast<HWND>(PropertySheetA(&h));
    windriver::Pump();
    return sheet_;
  }
  // The page now shown; after OK or Cancel the tests expect null while the sheet window itself
  // remains.
  HWND Current() { return reinterpret_cast<HWND>(SendMessageA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  HWND Tab() { return reinterpret_cast<HWND>(SendMessageA(sheet_, PSM_GETTABCONTROL, 0, 0)); }
  // Returns and clears the log, so each check sees only what came since the previous call.
  std::vector<Note> TakeNotes() {
    std::vector<Note> n = g_notes;
    g_notes.clear();
    return n;
  }

  std::vector<std::vector<BYTE>> templates_;
  // Filled again by each Modeless call and by each sheet of the corner test.
  HPROPSHEETPAGE handles_[3] = {};
  HWND sheet_ = nullptr;
};

TEST_F(PropSheetTest, ModelessSheetMakesTheFirstPageAndItsTabs) {
  ASSERT_NE(Modeless(), nullptr);
  EXPECT_TRUE(IsWindowVisible(sheet_));
  EXPECT_EQ(g_callbacks, (std::vector<std::pair<UINT, bool>>{{PSCB_PRECREATE, false}, {PSCB_INITIALIZED, true}}));
  // The sheet is reported made before its first page is.
  EXPECT_EQ(g_order, (std::vector<std::string>{"precreate", "initialized", "init 0", "active 0"}));
  HWND tab = Tab();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(GetDlgCtrlID(tab), IDD_PROPSHEET_TABCONTROL);
  ASSERT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"一般", "表示", "音"}));
  // The stock buttons in the system's words: full-width katakana in
  // Shift-JIS, never the half-width forms.
  char cancel[32] = {};
  GetDlgItemTextA(sheet_, IDCANCEL, cancel, sizeof cancel);
  EXPECT_STREQ(cancel, "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b");  // キャンセル
  // Only the first page exists; it is a child of the sheet in the tab's
  // display area.
  EXPECT_EQ(g_inits, (std::vector<LPARAM>{0}));
  HWND page = Current();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetParent(page), sheet_);
  EXPECT_TRUE(GetWindowLongPtrA(page, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLongPtrA(page, GWL_STYLE) & WS_CAPTION);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{0, PSN_SETACTIVE, 0}}));
  // The sheet holds the largest page (160 wide, 100 high in dialog units).
  RECT pageRect{}, big{0, 0, 160, 100}, client{};
  GetClientRect(page, &pageRect);
  MapDialogRect(page, &big);
  EXPECT_EQ(pageRect.right, big.right);
  EXPECT_EQ(pageRect.bottom, big.bottom);
  GetClientRect(sheet_, &client);
  EXPECT_GT(client.right, big.right);
  EXPECT_GT(client.bottom, big.bottom);
  // Apply starts disabled; OK and Cancel are there.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet_, IDD_PROPSHEET_APPLYNOW)));
  EXPECT_NE(GetDlgItem(sheet_, IDOK), nullptr);
  EXPECT_NE(GetDlgItem(sheet_, IDCANCEL), nullptr);
}

TEST_F(PropSheetTest, PageChangesAreAskedOfThePageBeingLeft) {
  ASSERT_NE(Modeless(), nullptr);
  TakeNotes();
  HWND tab = Tab();
  struct Step {
    const char* what;
    int refuse;
    int to;        // -1: a click on tab 1; -2: Ctrl+Tab
    int expected;  // current page afterwards
    std::vector<Note> notes;
  };
  // The steps run in order, each from the page the last one left: 0 to 2, stay on 2 twice, 2 to 1
  // by the click on index 1, then Ctrl+Tab 1 to 2 and 2 back to 0. A refused change logs only
  // PSN_KILLACTIVE. Page names in the text count from 1.
  const std::vector<Step> steps = {
      {"program selects page 3", -1, 2, 2, {{0, PSN_KILLACTIVE, 0}, {2, PSN_SETACTIVE, 0}}},
      {"page 3 refuses", 2, 0, 2, {{2, PSN_KILLACTIVE, 0}}},
      {"a click on tab 2, refused", 2, -1, 2, {{2, PSN_KILLACTIVE, 0}}},
      {"a click on tab 2, allowed", -1, -1, 1, {{2, PSN_KILLACTIVE, 0}, {1, PSN_SETACTIVE, 0}}},
      {"Ctrl+Tab", -1, -2, 2, {{1, PSN_KILLACTIVE, 0}, {2, PSN_SETACTIVE, 0}}},
      {"Ctrl+Tab wraps", -1, -2, 0, {{2, PSN_KILLACTIVE, 0}, {0, PSN_SETACTIVE, 0}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    g_refuseLeave = s.refuse;
    if (s.to >= 0) {
      SendMessageA(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(s.to), 0);
    } else if (s.to == -1) {
      RECT r{};
      // The click lands at the centre of tab index 1's rectangle.
      SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
      windriver::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else {
      // Ctrl is held through the driver so the Tab key passed through PSM_ISDIALOGMESSAGE counts
      // as Ctrl+Tab; TRUE means the sheet took the message.
      windriver::KeyDown(VK_CONTROL, sheet_);
      MSG msg{Current(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
      EXPECT_TRUE(SendMessageA(sheet_, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)));
      windriver::KeyUp(VK_CONTROL, sheet_);
    }
    windriver::Pump();
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), s.expected);
    EXPECT_EQ(PageOf(Current()), s.expected);
    EXPECT_TRUE(IsWindowVisible(Current()));
    EXPECT_EQ(TakeNotes(), s.notes);
  }
  // Pages are made once, when first shown.
  EXPECT_EQ(g_inits, (std::vector<LPARAM>{0, 2, 1}));
}

TEST_F(PropSheetTest, ApplyOkAndCancel) {
  ASSERT_NE(Modeless(), nullptr);
  // Showing page 1 makes it, so pages 0 and 1 exist and page 2 never does, which is why only two
  // pages apply below.
  SendMessageA(sheet_, PSM_SETCURSEL, 1, 0);
  TakeNotes();
  HWND apply = GetDlgItem(sheet_, IDD_PROPSHEET_APPLYNOW);
  // PSM_CHANGED names the changed page and enables Apply.
  SendMessageA(sheet_, PSM_CHANGED, reinterpret_cast<WPARAM>(Current()), 0);
  EXPECT_TRUE(IsWindowEnabled(apply));
  // Apply: the current page is left, then every page made applies.
  SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{1, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, 0}, {1, PSN_APPLY, 0}}));
  EXPECT_FALSE(IsWindowEnabled(apply));
  // A page with invalid values keeps the sheet open and is shown.
  g_invalidApply = 0;
  SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // Page 0 rejects its values, so page 1 gets no PSN_APPLY, the sheet moves to page 0 and stays
  // open.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{1, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, 1}, {0, PSN_SETACTIVE, 0}}));
  EXPECT_EQ(PageOf(Current()), 0);
  g_invalidApply = -1;
  // OK: applied with lParam 1, then closed; the window stays for the program.
  windriver::Click(GetDlgItem(sheet_, IDOK), 3, 3);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{0, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, 1}, {1, PSN_APPLY, 1}}));
  EXPECT_EQ(Current(), nullptr);
  EXPECT_TRUE(IsWindow(sheet_));
  DestroyWindow(sheet_);
  // Nulling sheet_ keeps TearDown from destroying the window a second time.
  sheet_ = nullptr;

  // Cancel (here by Escape through the sheet's dialog messages) resets.
  ASSERT_NE(Modeless(), nullptr);
  TakeNotes();
  // Only page 0 was made in this sheet, so a single PSN_RESET is expected.
  MSG msg{Current(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(SendMessageA(sheet_, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)));
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{0, PSN_RESET, 0}}));
  EXPECT_EQ(Current(), nullptr);
  // A closed sheet takes no more dialog messages.
  EXPECT_FALSE(SendMessageA(sheet_, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)));
}

// PSH_PROPSHEETPAGE passes page structures instead of handles, PSH_PROPTITLE adds a suffix to the
// caption and PSH_NOAPPLYNOW removes Apply. The modal call returns 1 after OK, 0 after WM_CLOSE
// and -1 with no pages.
TEST_F(PropSheetTest, ModalSheetReturnsWhetherChangesWereApplied) {
  PROPSHEETPAGEA pages[2] = {Page(0), Page(1)};
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE | PSH_NOAPPLYNOW;
  h.pszCaption = "設定";
  h.nPages = 2;
  h.ppsp = pages;
  std::string caption;
  bool hasApply = true;
  // The scripted action runs while the modal PropertySheetA is still inside its loop, so the
  // active window is the sheet.
  windriver::Script([&] {
    HWND s = GetActiveWindow();
    char text[64] = {};
    GetWindowTextA(s, text, sizeof text);
    caption = text;
    hasApply = GetDlgItem(s, IDD_PROPSHEET_APPLYNOW) != nullptr;
    SendMessageA(s, PSM_PRESSBUTTON, PSBTN_OK, 0);
  });
  EXPECT_EQ(PropertySheetA(&h), 1);
  EXPECT_EQ(caption, "設定のプロパティ");
  EXPECT_FALSE(hasApply);
  windriver::Script([&] { SendMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(PropertySheetA(&h), 0);
  EXPECT_EQ(g_notes.back().code, PSN_RESET);
  // Nothing to show: an error.
  h.nPages = 0;
  EXPECT_EQ(PropertySheetA(&h), -1);
}

TEST_F(PropSheetTest, ASheetLargerThanItsParentStaysOnTheScreen) {
  // A small parent in each corner of the screen, the sheet centred over it
  // where the screen lets it.
  templates_[0] = PageTemplate("一般", 300, 200);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    int x, y;
  };
  // Parents at the top-left corner, 40 pixels in from the bottom-right corner, and centred 100
  // pixels down; only the last has room for centring, so only it checks the centre.
  for (const Case& c : {Case{0, 0}, Case{work.right - 40, work.bottom - 40}, Case{work.right / 2 - 20, 100}}) {
    HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, c.x, c.y, 40, 40, nullptr, nullptr,
                                  nullptr, nullptr);
    // Fresh page handles are made for each sheet.
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEA p = Page(i);
      handles_[i] = CreatePropertySheetPageA(&p);
    }
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS;
    h.hwndParent = parent;
    h.nPages = 3;
    h.phpage = handles_;
    sheet_ = reinterpret_cast<HWND>(PropertySheetA(&h));
    ASSERT_NE(sheet_, nullptr);
    RECT r{}, p{};
    GetWindowRect(sheet_, &r);
    GetWindowRect(parent, &p);
    EXPECT_GE(r.left, work.left) << c.x;
    EXPECT_GE(r.top, work.top) << c.y;
    EXPECT_LE(r.right, work.right) << c.x;
    EXPECT_LE(r.bottom, work.bottom) << c.y;
    if (c.y == 100) {
      EXPECT_EQ((r.left + r.right) / 2, (p.left + p.right) / 2);  // centred where it fits
    }
    DestroyWindow(sheet_);
    sheet_ = nullptr;
    DestroyWindow(parent);
  }
}

TEST_F(PropSheetTest, SheetPicture) {
  ASSERT_NE(Modeless(1), nullptr);
  // The temp file path becomes a Windows-style path for SaveWindowPng: a Z: prefix and backslashes
  // instead of slashes.
  const std::string png = "Z:" + (std::filesystem::temp_directory_path() / "mirelune_property_sheet.png").string();
  std::string win = png;
  for (char& c : win)
    if (c == '/') c = '\\';
  windriver::Pump();
  EXPECT_TRUE(windriver::SaveWindowPng(sheet_, win.c_str()));
  // Drawing the picture leaves the starting page, index 1, as the current page.
  EXPECT_EQ(PageOf(Current()), 1);
}

}  // namespace
