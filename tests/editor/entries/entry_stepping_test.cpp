// Entry stepping in the data windows, on every page of the block, item and
// character windows and from both palettes: a step on a page that is not the
// first (whose controls still show the entry the window opened on), then OK,
// Apply and Cancel, or Apply, a step back and OK.  Afterwards every entry of
// the stage and the common palette is compared whole, as its file holds it,
// with what it must hold: the entry left and the entry stepped to carry
// exactly the edits typed into them, every other entry is as it was.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/chara.h"
#include "data/database.h"
#include "data/flow.h"
#include "data/item.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/flow_page.h"
#include "editor/entries/item_data.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/entries/page_driver.h"
#include "tests/editor/record_differences.h"
#include "ui/window/hook.h"

namespace {

using edtest::Written;

// ---- the entries: each differs from the others on every page ---------------

cEdBlock Block(int n) {
  cEdBlock b;
  b.SetDefault();
  b.m_strName = ("塊" + std::to_string(n)).c_str();
  b.m_nGraphicNo = static_cast<std::int16_t>(n + 1);
  b.m_bbInherit.resize(kBlockInheritCount, 0);
  return b;
}

cEdItem Item(int n) {
  cEdItem item;
  item.SetDefault();
  item.m_strName = ("品" + std::to_string(n)).c_str();
  item.m_nGraphicNo = static_cast<std::int16_t>(n + 1);
  item.m_nZ = static_cast<std::uint8_t>(n % 8);
  item.m_nPickup = static_cast<std::uint8_t>(n % 3);
  item.m_nGiant = 1;
  item.m_bbInherit.resize(kItemInheritCount, 0);
  return item;
}

cEdChara Chara(int n) {
  cEdChara c;
  c.SetDefault();
  c.m_strName = ("者" + std::to_string(n)).c_str();
  // The first entry is the player, the others computer characters, as in a
  // game's palette.
  c.m_nControl = n == 1 ? 0 : 1;
  c.m_nGraphicNo = static_cast<std::int16_t>(n + 1);
  c.m_nZ = static_cast<std::uint8_t>(n % 8);
  c.m_nHP = 100 * n;
  c.m_nGiant = 1;
  c.m_bbInherit.resize(kCharaInheritCount, 0);
  cEdFlow flow;
  flow.SetDefault();
  flow.m_sMemo = ("流" + std::to_string(n)).c_str();
  c.m_vFlow.push_back(flow);
  return c;
}

// ---- one kind of data window ----------------------------------------------

// An edit typed into one page: what the control takes (`typed` into an edit,
// else `choice` in a combo) for the entry left (0) and the entry stepped to
// (1), and what it makes of the record.
template <class Entry>
struct PageEdit {
  int id;
  const char8_t* typed[2];
  int choice[2];
  std::function<void(Entry&, int)> apply;
};

template <class Window, class Entry>
struct WindowKind {
  const char* name;
  void (*open)(Window*&, WND_BASE_CLASS*, cWndManager*, bool);
  Entry*& (*edited)();
  cVector<Entry>& (*list)(int source);
  std::vector<DLG_CLASS*> (*pages)(const Window&);
  std::vector<PageEdit<Entry>> edits;  // one per page
  std::function<Entry(int)> make;
};

cVector<cEdBlock>& BlockList(int source) {
  return source == kEditStagePalette ? g_Stage.m_vBlock : g_CommonPalette.m_vBlock;
}
cVector<cEdItem>& ItemList(int source) {
  return source == kEditStagePalette ? g_Stage.m_vItem : g_CommonPalette.m_vItem;
}
cVector<cEdChara>& CharaList(int source) {
  return source == kEditStagePalette ? g_Stage.m_vChara : g_CommonPalette.m_vChara;
}

const WindowKind<cBlockDataWindow, cEdBlock> kBlocks{
    "block",
    &OpenBlockDataWindow,
    []() -> cEdBlock*& { return g_StageEdit.m_lpEditBlock; },
    &BlockList,
    [](const cBlockDataWindow& w) { return std::vector<DLG_CLASS*>{w.m_lpPage}; },
    {{1002, {u8"左の塊", u8"先の塊"}, {0, 0}, [](cEdBlock& b, int k) { b.m_strName = k ? "先の塊" : "左の塊"; }}},
    &Block,
};

const WindowKind<cItemDataWindow, cEdItem> kItems{
    "item",
    &OpenItemDataWindow,
    []() -> cEdItem*& { return g_StageEdit.m_lpEditItem; },
    &ItemList,
    [](const cItemDataWindow& w) { return std::vector<DLG_CLASS*>{w.m_lpBasicPage, w.m_lpEffectPage}; },
    {
        {1002, {u8"左の品", u8"先の品"}, {0, 0}, [](cEdItem& i, int k) { i.m_strName = k ? "先の品" : "左の品"; }},
        // "取れない" and "普通": choices no entry of the fixture holds.
        {1265, {nullptr, nullptr}, {2, 1},
         [](cEdItem& i, int k) { i.m_nPickup = static_cast<std::uint8_t>(k ? 1 : 2); }},
    },
    &Item,
};

const WindowKind<cCharaDataWindow, cEdChara> kCharas{
    "chara",
    &OpenCharaDataWindow,
    []() -> cEdChara*& { return g_StageEdit.m_lpEditChara; },
    &CharaList,
    [](const cCharaDataWindow& w) {
      return std::vector<DLG_CLASS*>{w.m_lpBasicPage, w.m_lpDisplayPage, w.m_lpAbilityPage, w.m_lpFlowPage};
    },
    {
        {1002, {u8"左の者", u8"先の者"}, {0, 0}, [](cEdChara& c, int k) { c.m_strName = k ? "先の者" : "左の者"; }},
        {1256, {u8"6", u8"7"}, {0, 0}, [](cEdChara& c, int k) { c.m_nZ = static_cast<std::uint8_t>(k ? 7 : 6); }},
        {1061, {u8"4321", u8"8765"}, {0, 0}, [](cEdChara& c, int k) { c.m_nHP = k ? 8765 : 4321; }},
        {1468, {u8"左の流れ", u8"先の流れ"}, {0, 0},
         [](cEdChara& c, int k) { c.m_vFlow[0].m_sMemo = k ? "先の流れ" : "左の流れ"; }},
    },
    &Chara,
};

// How the window is ended after the step.
enum class Ending {
  kOk,              // OK at once
  kApplyCancel,     // Apply, another edit of the entry shown, Cancel
  kApplyStepBackOk  // Apply, a step back to the entry left, OK
};

struct Case {
  int source;
  int page;
  int step;   // -1: "←", +1: "→"
  bool edit;  // an edit of the entry left before the step and of the entry stepped to after it
  Ending ending;
};

std::string Describe(const char* kind, const Case& c) {
  const char* endings[] = {"OK", "Apply then Cancel", "Apply, a step back, OK"};
  return std::string(kind) + (c.source == kEditStagePalette ? " stage" : " common") + " palette, page " +
         std::to_string(c.page + 1) + (c.step < 0 ? ", ←" : ", →") + (c.edit ? " with edits" : " without edits") +
         ", " + endings[static_cast<int>(c.ending)];
}

std::vector<Case> CasesFor(int pages) {
  std::vector<Case> cases;
  for (int source : {kEditStagePalette, kEditCommonPalette})
    for (int page = 0; page < pages; ++page)
      for (int step : {-1, 1})
        for (bool edit : {false, true})
          for (Ending ending : {Ending::kOk, Ending::kApplyCancel, Ending::kApplyStepBackOk})
            cases.push_back({source, page, step, edit, ending});
  return cases;
}

class EntrySteppingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    InstallHost(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    pagedrv::BlankCharacterLists();
    g_Database.m_vecSound.clear();
    g_Database.m_vecSound.resize(3);
    g_StageEdit.m_vCondClipboard.clear();
    remembered_ = {g_nBlockDataPage, g_nItemDataPage, g_nCharaDataPage};
  }
  void TearDown() override {
    // The remembered tabs are the program's for the rest of its run.
    g_nBlockDataPage = remembered_[0];
    g_nItemDataPage = remembered_[1];
    g_nCharaDataPage = remembered_[2];
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the pages is in their templates";
    g_bErrorStop = false;
  }

  template <class Window, class Entry>
  void Run(const WindowKind<Window, Entry>& kind, const Case& c);

  cWndManager manager_;
  std::array<int, 3> remembered_{};
};

// The palettes hold five entries (0 the empty one); the window opens on
// entry 2, so that both steps land inside (1 and 3).
constexpr int kEntries = 5;
constexpr int kOpened = 2;

template <class Window, class Entry>
void EntrySteppingTest::Run(const WindowKind<Window, Entry>& kind, const Case& c) {
  SCOPED_TRACE(Describe(kind.name, c));
  // Both palettes, the other one with entries of its own.
  for (int source : {kEditStagePalette, kEditCommonPalette}) {
    cVector<Entry>& list = kind.list(source);
    list.clear();
    for (int n = 0; n < kEntries; ++n) list.push_back(kind.make(n + (source == kEditCommonPalette ? 10 : 0)));
  }
  cVector<Entry> expected = kind.list(c.source);
  const cVector<Entry> other = kind.list(c.source == kEditStagePalette ? kEditCommonPalette : kEditStagePalette);

  // The window opens on its first page, as a remembered first tab has it.
  g_nBlockDataPage = g_nItemDataPage = g_nCharaDataPage = 0;
  g_StageEdit.m_nEditSource = c.source;
  g_StageEdit.m_nPenIndex = kOpened;
  kind.edited() = &kind.list(c.source)[kOpened];
  Window* window = nullptr;
  kind.open(window, nullptr, &manager_, true);
  windriver::Pump();
  ASSERT_NE(window, nullptr);
  HWND sheet = window->m_hSheetWnd;
  ASSERT_NE(sheet, nullptr);
  auto pageWindow = [&](int page) { return kind.pages(*window)[static_cast<size_t>(page)]->m_hWnd; };

  // The page is turned by a click on its tab, as a user turns it.
  pagedrv::ClickTab(sheet, c.page);
  windriver::Pump();
  ASSERT_EQ(window->GetCurPage(), c.page);
  HWND page = pageWindow(c.page);
  ASSERT_NE(page, nullptr);
  const PageEdit<Entry>& edit = kind.edits[static_cast<size_t>(c.page)];
  auto type = [&](int which) {
    if (edit.typed[which]) {
      pagedrv::Type(page, edit.id, edit.typed[which]);
      // The focus moves on, as a click on the step button moves it.
      SetFocus(GetDlgItem(page, 1022));
      windriver::Pump();
    } else {
      pagedrv::Choose(page, edit.id, edit.choice[which]);
    }
  };
  auto step = [&](int by) {
    pagedrv::Command(page, by < 0 ? 1021 : 1022);
    EXPECT_EQ(pagedrv::Text(page, 1023), "No." + std::to_string(g_StageEdit.m_nPenIndex));
  };

  const int stepped = kOpened + c.step;
  if (c.edit) {
    type(0);
    edit.apply(expected[kOpened], 0);
  }
  step(c.step);
  ASSERT_EQ(g_StageEdit.m_nPenIndex, stepped);
  if (c.edit) {
    type(1);
    edit.apply(expected[static_cast<size_t>(stepped)], 1);
  }
  switch (c.ending) {
    case Ending::kOk:
      pagedrv::Press(window, manager_, PSBTN_OK);
      break;
    case Ending::kApplyCancel:
      pagedrv::Press(window, manager_, PSBTN_APPLYNOW);
      // An edit after Apply goes with Cancel.
      type(0);
      pagedrv::Press(window, manager_, PSBTN_CANCEL);
      break;
    case Ending::kApplyStepBackOk:
      pagedrv::Press(window, manager_, PSBTN_APPLYNOW);
      step(-c.step);
      EXPECT_EQ(g_StageEdit.m_nPenIndex, kOpened);
      pagedrv::Press(window, manager_, PSBTN_OK);
      break;
  }
  windriver::Pump();
  ASSERT_EQ(window, nullptr);

  const cVector<Entry>& edited = kind.list(c.source);
  ASSERT_EQ(edited.GetSize(), kEntries);
  for (int n = 0; n < kEntries; ++n) {
    const char* role = n == kOpened ? " (the entry left)" : n == stepped ? " (the entry stepped to)" : "";
    EXPECT_EQ(Written(edited[static_cast<size_t>(n)]), Written(expected[static_cast<size_t>(n)]))
        << "entry " << n << role << " of the palette edited";
  }
  const cVector<Entry>& untouched = kind.list(c.source == kEditStagePalette ? kEditCommonPalette : kEditStagePalette);
  ASSERT_EQ(untouched.GetSize(), kEntries);
  for (int n = 0; n < kEntries; ++n)
    EXPECT_EQ(Written(untouched[static_cast<size_t>(n)]), Written(other[static_cast<size_t>(n)]))
        << "entry " << n << " of the other palette";
}

TEST_F(EntrySteppingTest, TheBlockWindowKeepsEveryEntryAsTyped) {
  for (const Case& c : CasesFor(1)) Run(kBlocks, c);
}

TEST_F(EntrySteppingTest, TheItemWindowKeepsEveryEntryAsTyped) {
  for (const Case& c : CasesFor(2)) Run(kItems, c);
}

TEST_F(EntrySteppingTest, TheCharacterWindowKeepsEveryEntryAsTyped) {
  for (const Case& c : CasesFor(4)) Run(kCharas, c);
}

}  // namespace
