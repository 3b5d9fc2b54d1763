// The list control of dialog 703: rows, numbering and the end marker, the
// selection model, the editing operations with their limits and copy
// buffer, accelerators, pop-up menus, modal keys and item dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/test_driver.h"
#include "ui/list/list.h"

namespace {

struct Item {
  cString m_sName;
  int value = 7;
  void SetDefault() { *this = Item{}; }
};

void ItemText(cString& text, int, const Item* item) { text = item->m_sName; }

cVector<Item> Items(std::initializer_list<const char*> names) {
  cVector<Item> v;
  for (const char* n : names) {
    Item item;
    item.m_sName = n;
    item.value = static_cast<int>(v.size());
    v.push_back(item);
  }
  return v;
}

class ListDialog : public DLG_CLASS {
 public:
  static ListDialog* s_instance;
  // The multi-select list: element 0 hidden, numbered, end marker, 1-5.
  cVector<Item> m_vecData, m_vecWork;
  Item m_Current;
  CTRL_ENTRY<CTRL_LIST_CLASS<Item>, CTRL_LIST_PARAM<Item>> m_List{};
  // The single-select list: its own working vector, no bound data, 0-4.
  cVector<Item> m_vecSingle;
  Item m_SingleCurrent;
  CTRL_ENTRY<CTRL_LIST_CLASS<Item>, CTRL_LIST_PARAM<Item>> m_Single{};
  // A second multi-select list of the same type.
  cVector<Item> m_vecOther;
  CTRL_ENTRY<CTRL_LIST_CLASS<Item>, CTRL_LIST_PARAM<Item>> m_Other{};
  std::vector<WORD> m_commands;
  int m_nMenus = -1;

  ListDialog(cWndManager* manager) : DLG_CLASS(703, nullptr, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
    m_vecData = Items({"zero", "a", "b", "c"});
    m_List.m_Param.Set(1160, &m_vecData, &m_vecWork, &m_Current, 1, &ItemText, 1, 1, 5, 1, 1, 0);
    m_vecSingle = Items({"s0", "s1", "s2"});
    m_Single.m_Param.Set(1328, nullptr, &m_vecSingle, &m_SingleCurrent, 0, &ItemText, 0, 0, 4, 0, 1, 0);
    m_Other.m_Param.Set(1161, nullptr, &m_vecOther, nullptr, 1, &ItemText, 0, 0, 9, 0, 1, 0);
  }
  ~ListDialog() override { DestroyModeless(); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    HandleMessage(hwnd, message, wParam, lParam);
    return message == WM_INITDIALOG ? 1 : 0;
  }
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnInitDialog(wParam, lParam);
    RegisterList(m_List);
    RegisterList(m_Single);
    RegisterList(m_Other);
    m_nMenus = m_List.m_Ctrl.SetMenus(105, 112, 0, 1);
    m_Single.m_Ctrl.SetMenus(108, 115, 1, 1);
    DataToControls();
    m_bInit = 1;
  }
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnCommand(wParam, lParam);
    m_commands.push_back(static_cast<WORD>(wParam & 0xFFFF));
    for (auto* list : {&m_List.m_Ctrl, &m_Single.m_Ctrl, &m_Other.m_Ctrl}) {
      if (list->OnAccelCommand(wParam) || list->OnPopupCommand(wParam)) break;
      if ((wParam & 0xFFFF) == list->m_nCtrlId && HIWORD(wParam) == LBN_SELCHANGE) list->SaveSelection();
    }
    RedrawList();
  }
};
ListDialog* ListDialog::s_instance = nullptr;

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    dialog_ = std::make_unique<ListDialog>(&manager_);
    dialog_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(dialog_->m_hWnd, nullptr);
    SetActiveWindow(dialog_->m_hWnd);
    windriver::Pump();
  }
  void TearDown() override {
    windriver::ClearScript();
    dialog_.reset();
    ListDialog::s_instance = nullptr;
    UnhookKeyboard();
    windriver::Pump();
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }
  CTRL_LIST_CLASS<Item>& Multi() { return dialog_->m_List.m_Ctrl; }
  CTRL_LIST_CLASS<Item>& Single() { return dialog_->m_Single.m_Ctrl; }
  static std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {0};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  static std::string Names(const cVector<Item>& v) {
    std::string s;
    for (const Item& i : v) s += std::string(i.m_sName.GetStr()) + ",";
    return s;
  }
  // Marks rows of the multi-select list as the user would leave them.
  void MarkRows(std::initializer_list<int> rows, int caret) {
    HWND h = Multi().m_hWnd;
    SendMessageA(h, LB_SETSEL, FALSE, -1);
    for (int r : rows) SendMessageA(h, LB_SETSEL, TRUE, r);
    SendMessageA(h, LB_SETCARETINDEX, static_cast<WPARAM>(caret), 0);
    Multi().SaveSelection();
  }
  cWndManager manager_;
  std::unique_ptr<ListDialog> dialog_;
};

TEST_F(ListTest, RowsAreNumberedWithoutTheHiddenElementAndEndWithTheMarker) {
  const std::string mark(64, '-');
  EXPECT_EQ(Rows(Multi().m_hWnd), (std::vector<std::string>{"1 a", "2 b", "3 c", mark}));
  EXPECT_EQ(dialog_->m_nMenus, 1);
  // Row 0 became current at Attach and was copied into the buffer.
  EXPECT_EQ(dialog_->m_Current.m_sName, "a");
  EXPECT_EQ(Multi().m_vecSelMark.size(), 4u);
  // Ten shown elements: two digits everywhere.
  dialog_->m_vecData = Items({"zero", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  Multi().m_nMaxCount = 99;
  dialog_->DataToControls();
  const auto rows = Rows(Multi().m_hWnd);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "01 1");
  EXPECT_EQ(rows[9], "10 10");
  // An empty vector with the end marker shows the marker alone.
  dialog_->m_vecOther.clear();
  dialog_->AttachList(dialog_->m_Other);
  EXPECT_EQ(Rows(dialog_->m_Other.m_Ctrl.m_hWnd), (std::vector<std::string>{mark}));
  EXPECT_EQ(dialog_->m_Other.m_Ctrl.m_nCurRow, -1);
  // Minimum 0 without end marker: no current row is allowed.
  CTRL_LIST_PARAM<Item> plain;
  plain.Set(1161, nullptr, &dialog_->m_vecOther, nullptr, 1, &ItemText, 0, 0, 9, 0, 0, 0);
  dialog_->m_Other.m_Param = plain;
  dialog_->AttachList(dialog_->m_Other);
  EXPECT_EQ(dialog_->m_Other.m_Ctrl.m_bAllowNone, 1);
}

TEST_F(ListTest, DataMovesBetweenTheBoundAndTheWorkingVector) {
  dialog_->m_Current.m_sName = "A!";
  EXPECT_EQ(Multi().StoreCurrentRecord(), 1);
  EXPECT_EQ(Rows(Multi().m_hWnd)[0], "1 A!");
  EXPECT_EQ(dialog_->m_vecData[1].m_sName, "a");  // not yet collected
  dialog_->m_bUpdating = 1;
  Multi().CtrlToData();
  EXPECT_EQ(dialog_->m_vecData[1].m_sName, "a");
  dialog_->m_bUpdating = 0;
  dialog_->ControlsToData();
  EXPECT_EQ(dialog_->m_vecData[1].m_sName, "A!");
  // The end-marker row stores nothing.
  Multi().SetCurIndex(3, 0);
  EXPECT_EQ(Multi().StoreCurrentRecord(), 0);
}

TEST_F(ListTest, SelectionModelFollowsTheListBox) {
  // The end-marker row is a position but no element.
  MarkRows({3}, 3);
  EXPECT_EQ(Multi().GetCurIndex(), -1);
  EXPECT_EQ(dialog_->m_Current.m_sName, "");  // the blank record
  // Caret on an unmarked row: the first marked row becomes current.
  MarkRows({1, 2}, 0);
  EXPECT_EQ(Multi().m_nCurRow, 1);
  EXPECT_EQ(dialog_->m_Current.m_sName, "b");
  // Nothing marked: RestoreView brings the previous selection back.
  Multi().RestoreView();
  MarkRows({}, 0);
  Multi().RestoreView();
  EXPECT_EQ(Multi().CountMarked(Multi().m_vecSelMark), 2);
  // Single-select: -1 becomes row 0 while a current row is required; past the
  // end there is none.
  Single().SetCurIndex(-1, 1);
  EXPECT_EQ(Single().m_nCurRow, 0);
  Single().SetCurIndex(9, 1);
  EXPECT_EQ(Single().m_nCurRow, -1);
  Single().RestoreView();
  EXPECT_EQ(Single().m_nCurRow, 0);  // repaired
  // Right clicks: rows are 12 pixels below a 2-pixel margin.
  RECT box{};
  GetWindowRect(Multi().m_hWnd, &box);
  MarkRows({0, 2}, 0);
  dialog_->m_commands.clear();
  EXPECT_EQ(Multi().SelectAtPoint(POINT{box.left + 5, box.top + 2 + 12 * 2 + 3}), 1);
  EXPECT_EQ(Multi().CountMarked(Multi().m_vecSelMark), 2);  // inside the selection: kept
  EXPECT_EQ(Multi().m_nCurRow, 2);
  ASSERT_FALSE(dialog_->m_commands.empty());
  EXPECT_EQ(dialog_->m_commands[0], 1160);
  EXPECT_EQ(Multi().SelectAtPoint(POINT{box.left + 5, box.top + 2 + 12 + 3}), 1);
  EXPECT_EQ(Multi().CountMarked(Multi().m_vecSelMark), 1);  // outside: the only one
  EXPECT_EQ(Multi().m_nCurRow, 1);
  EXPECT_EQ(Multi().SelectAtPoint(POINT{box.left + 5, box.top + 1}), 1);  // the margin: the top row
  EXPECT_EQ(Multi().m_nCurRow, 0);
  EXPECT_EQ(Multi().SelectAtPoint(POINT{box.left + 5, box.top + 2 + 12 * 20}), 0);  // below the rows
  EXPECT_EQ(Multi().SelectAtPoint(POINT{box.left - 5, box.top + 5}), 0);
}

TEST_F(ListTest, SingleSelectEditingTable) {
  struct Case {
    const char* name;
    int row;  // made current first
    int (*op)(CTRL_LIST_CLASS<Item>&);
    int result;
    const char* names;
    int currentRow;
    const char* record;
  };
  const Case cases[] = {
      {"insert", 1, [](auto& l) { return l.InsertItem(); }, 1, "s0,,s1,s2,", 1, ""},
      {"insert on the marker appends", 3, [](auto& l) { return l.InsertItem(); }, 1, "s0,s1,s2,,", 3, ""},
      {"append", 0, [](auto& l) { return l.AppendItem(); }, 1, "s0,s1,s2,,", 3, ""},
      {"delete", 1, [](auto& l) { return l.DeleteItems(-1, 0); }, 1, "s0,s2,", 1, "s2"},
      {"delete the last", 2, [](auto& l) { return l.DeleteItems(-1, 0); }, 1, "s0,s1,", 1, "s1"},
      {"delete on the marker", 3, [](auto& l) { return l.DeleteItems(-1, 0); }, 1, "s0,s1,s2,", 3, "s0"},
      {"clear", 1, [](auto& l) { return l.ClearItems(); }, 1, "s0,,s2,", 1, ""},
      {"clear on the marker", 3, [](auto& l) { return l.ClearItems(); }, 1, "s0,s1,s2,", 3, "s0"},
      {"count 4", 1, [](auto& l) { return l.SetItemCount(4); }, 1, "s0,s1,s2,,", 1, "s1"},
      {"count 1", 2, [](auto& l) { return l.SetItemCount(1); }, 1, "s0,", 0, "s0"},
      {"count 5 refused", 1, [](auto& l) { return l.SetItemCount(5); }, 0, "s0,s1,s2,", 1, "s1"},
      {"copy on the marker refused", 3, [](auto& l) { return l.CopyItems(); }, 0, "s0,s1,s2,", 3, "s0"},
  };
  for (const Case& c : cases) {
    dialog_->m_vecSingle = Items({"s0", "s1", "s2"});
    dialog_->AttachList(dialog_->m_Single);
    Single().SetCurIndex(c.row, 1);
    EXPECT_EQ(c.op(Single()), c.result) << c.name;
    EXPECT_EQ(Names(dialog_->m_vecSingle), c.names) << c.name;
    EXPECT_EQ(Single().m_nCurRow, c.currentRow) << c.name;
    EXPECT_EQ(dialog_->m_SingleCurrent.m_sName, c.record) << c.name;
  }
  // At the maximum (4) nothing more is added.
  dialog_->m_vecSingle = Items({"s0", "s1", "s2", "s3"});
  dialog_->AttachList(dialog_->m_Single);
  EXPECT_EQ(Single().AppendItem(), 0);
  EXPECT_EQ(Single().InsertItem(), 0);
  EXPECT_EQ(dialog_->m_vecSingle.size(), 4u);
  // Deleting the only element (minimum 0) leaves no current row and a
  // record of defaults.
  dialog_->m_vecSingle = Items({"only"});
  dialog_->AttachList(dialog_->m_Single);
  EXPECT_EQ(Single().DeleteItems(-1, 0), 1);
  EXPECT_TRUE(dialog_->m_vecSingle.empty());
  EXPECT_EQ(dialog_->m_SingleCurrent.m_sName, "");
  EXPECT_EQ(dialog_->m_SingleCurrent.value, 7);
}

TEST_F(ListTest, MultiSelectDeleteCopyCutAndPaste) {
  dialog_->m_vecData = Items({"zero", "a", "b", "c", "d", "e"});
  dialog_->DataToControls();
  // Rows 1 and 3 with row 3 current: both go, row 2 is current and alone.
  MarkRows({1, 3}, 3);
  EXPECT_EQ(Multi().DeleteItems(-1, 0), 1);
  EXPECT_EQ(Names(dialog_->m_vecWork), "zero,a,c,e,");
  EXPECT_EQ(Multi().m_nCurRow, 2);
  EXPECT_EQ(Multi().CountMarked(Multi().m_vecSelMark), 1);
  EXPECT_EQ(dialog_->m_Current.m_sName, "e");
  // Down to the minimum part-way: the first marked rows go, the rest stay.
  MarkRows({0, 1, 2}, 0);
  EXPECT_EQ(Multi().DeleteItems(-1, 0), 1);
  EXPECT_EQ(Names(dialog_->m_vecWork), "zero,e,");
  EXPECT_EQ(Multi().DeleteItems(-1, 0), 0);  // at the minimum: refused
  EXPECT_EQ(Multi().CutItems(), 0);           // copied all the same
  EXPECT_EQ(Names(Multi().m_vecCopy), "e,");

  // Copy with the marker marked copies only element rows.
  dialog_->m_vecData = Items({"zero", "a", "b", "c"});
  dialog_->DataToControls();
  MarkRows({0, 1, 3}, 0);
  EXPECT_EQ(Multi().CopyItems(), 1);
  EXPECT_EQ(Names(Multi().m_vecCopy), "a,b,");
  // Paste before row 1, twice as far as the maximum (5) allows.
  MarkRows({1}, 1);
  EXPECT_EQ(Multi().PasteItems(), 1);
  EXPECT_EQ(Names(dialog_->m_vecWork), "zero,a,a,b,b,c,");
  EXPECT_EQ(dialog_->m_Current.m_sName, "a");
  EXPECT_EQ(Multi().PasteItems(), 0);  // full
  // Nothing marked: the buffer is emptied, and no beep.
  MarkRows({}, 0);
  Multi().m_vecSelMark.Fill(0);
  EXPECT_EQ(Multi().CopyItems(), 1);
  EXPECT_TRUE(Multi().m_vecCopy.empty());
  // The other list has its own (empty) buffer.
  EXPECT_TRUE(dialog_->m_Other.m_Ctrl.m_vecCopy.empty());
}

TEST_F(ListTest, AcceleratorsPopupMenuAndModalKeysReachTheSlots) {
  // Append set: Ctrl+I with the focus in the list appends.
  SetFocus(Multi().m_hWnd);
  windriver::KeyDown(VK_CONTROL);
  MSG m{Multi().m_hWnd, WM_KEYDOWN, 'I', 1, 0, {0, 0}};
  EXPECT_EQ(manager_.PreTranslateMessage(&m), 1);
  windriver::KeyUp(VK_CONTROL);
  windriver::Pump();
  EXPECT_EQ(Names(dialog_->m_vecWork), "zero,a,b,c,,");
  // The same command with the focus elsewhere does nothing in the list.
  SetFocus(Single().m_hWnd);
  EXPECT_EQ(Multi().OnAccelCommand(40002), 0);
  // Insert set of the single list: Delete removes the current row.
  Single().SetCurIndex(1, 1);
  MSG del{Single().m_hWnd, WM_KEYDOWN, VK_DELETE, 1, 0, {0, 0}};
  EXPECT_EQ(manager_.PreTranslateMessage(&del), 1);
  windriver::Pump();
  EXPECT_EQ(Names(dialog_->m_vecSingle), "s0,s2,");

  // The pop-up menu: its first item cuts.
  SetFocus(Multi().m_hWnd);
  MarkRows({1}, 1);
  ASSERT_NE(Multi().m_hPopupMenu, nullptr);
  EXPECT_EQ(GetMenuItemCount(Multi().m_hPopupMenu), 5);  // cut, copy, paste, -, clear
  windriver::Script([] { windriver::PressKey(VK_DOWN); });
  windriver::Script([] { windriver::PressKey(VK_RETURN); });
  dialog_->TrackPopup(Multi().m_hPopupMenu);
  windriver::ClearScript();
  windriver::Pump();
  EXPECT_EQ(Names(dialog_->m_vecWork), "zero,a,c,,");
  EXPECT_EQ(Names(Multi().m_vecCopy), "b,");

  // Keys of modal dialogs: Ctrl+C sends the copy id, C alone nothing;
  // Delete sends both the clear and the delete id of the constructor set.
  dialog_->m_commands.clear();
  Single().OnKeyDown('C', 0, 1);
  Single().OnKeyDown('C', 0, 0);
  EXPECT_EQ(dialog_->m_commands, (std::vector<WORD>{40001}));
  CTRL_LIST_CLASS<Item> fresh;
  fresh.m_hParent = dialog_->m_hWnd;
  dialog_->m_commands.clear();
  fresh.OnKeyDown(VK_DELETE, 0, 0);
  EXPECT_EQ(dialog_->m_commands, (std::vector<WORD>{40008, 40032}));
  // A set outside the tables keeps the ids and answers 0.
  WORD before[7];
  std::copy(std::begin(Single().m_wAccelId), std::end(Single().m_wAccelId), before);
  EXPECT_EQ(Single().SetMenus(108, 115, 0, 5), 0);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(Single().m_wAccelId)));
}

// A stand-in item dialog (dialog 700) that edits the current element's name
// and is answered by the test script.
class ItemDialog : public DLG_CLASS {
 public:
  static ItemDialog* s_instance;
  static int s_nOpened;
  static CTRL_CLASS* s_lpAnchor;
  Item* m_lpItem;
  ItemDialog(Item* item, cWndManager* manager, CTRL_CLASS* anchor, int centre)
      : DLG_CLASS(700, nullptr, 1, manager, anchor, centre), m_lpItem(item) {
    s_instance = this;
    s_lpAnchor = anchor;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
  }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    HandleMessage(hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) ++s_nOpened;
    return message == WM_INITDIALOG ? 1 : 0;
  }
};
ItemDialog* ItemDialog::s_instance = nullptr;
int ItemDialog::s_nOpened = 0;
CTRL_CLASS* ItemDialog::s_lpAnchor = nullptr;

TEST_F(ListTest, ItemDialogsEditTheCurrentElement) {
  auto& list = Single();
  ItemDialog* holder = nullptr;
  auto make = [&](CTRL_CLASS* anchor, int centre) {
    return new ItemDialog(&dialog_->m_vecSingle[static_cast<size_t>(list.GetCurIndex())], &manager_, anchor,
                          centre);
  };
  auto answer = [&](int code, const char* name) {
    windriver::Script([=] {
      if (code) ItemDialog::s_instance->m_lpItem->m_sName = name;
      ItemDialog::s_instance->Close(code);
    });
  };
  ItemDialog::s_nOpened = 0;
  // Confirmed with hide mode 2: the modeless windows are disabled meanwhile.
  list.SetCurIndex(1, 1);
  bool disabledMeanwhile = false;
  windriver::Script([&] { disabledMeanwhile = GetWindowLongPtrA(dialog_->m_hWnd, GWL_STYLE) & WS_DISABLED; });
  answer(1, "edited");
  EXPECT_EQ(list.EditCurrentItem(holder, &manager_, 2, 1, make), 1);
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_FALSE(GetWindowLongPtrA(dialog_->m_hWnd, GWL_STYLE) & WS_DISABLED);
  EXPECT_EQ(ItemDialog::s_lpAnchor, &list);
  EXPECT_EQ(Rows(list.m_hWnd)[1], "edited");
  // Nothing current: nothing opens.
  list.SetCurIndex(3, 1);
  EXPECT_EQ(list.EditCurrentItem(holder, &manager_, 0, 0, make), 0);
  EXPECT_EQ(ItemDialog::s_nOpened, 1);
  // Insert and edit, cancelled: the new element goes again.
  list.SetCurIndex(1, 1);
  answer(0, "");
  EXPECT_EQ(list.InsertAndEdit(holder, &manager_, 0, 0, make), 0);
  EXPECT_EQ(Names(dialog_->m_vecSingle), "s0,edited,s2,");
  EXPECT_EQ(ItemDialog::s_lpAnchor, nullptr);
  // Confirmed: it stays and the row after it becomes current.
  answer(1, "new");
  EXPECT_EQ(list.InsertAndEdit(holder, &manager_, 0, 1, make), 1);
  EXPECT_EQ(Names(dialog_->m_vecSingle), "s0,new,edited,s2,");
  EXPECT_EQ(list.m_nCurRow, 2);
  EXPECT_EQ(dialog_->m_SingleCurrent.m_sName, "edited");
  // At the maximum: a beep, nothing opens, 1.
  const int opened = ItemDialog::s_nOpened;
  EXPECT_EQ(list.InsertAndEdit(holder, &manager_, 0, 1, make), 1);
  EXPECT_EQ(ItemDialog::s_nOpened, opened);
  windriver::ClearScript();
  windriver::Pump();
  EXPECT_TRUE(windriver::SaveWindowPng(dialog_->m_hWnd, "ui_lists.png"));
}

TEST_F(ListTest, ScrollingKeepsTheTopRowAcrossRefillsAndDestroyUnsubclasses) {
  dialog_->m_vecOther = Items({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
  dialog_->AttachList(dialog_->m_Other);
  HWND h = dialog_->m_Other.m_Ctrl.m_hWnd;
  // The list box scrolled by its bar: the closing SB_ENDSCROLL leaves the
  // final top row with the control.
  dialog_->m_Other.m_Ctrl.SelectOnly(4, 0);
  SendMessageA(h, LB_SETTOPINDEX, 3, 0);
  SendMessageA(h, WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(dialog_->m_Other.m_Ctrl.m_nTopIndex, 3);
  const int top = static_cast<int>(SendMessageA(h, LB_GETTOPINDEX, 0, 0));
  ASSERT_GT(top, 0);
  dialog_->m_Other.m_Ctrl.FillList();
  EXPECT_EQ(SendMessageA(h, LB_GETTOPINDEX, 0, 0), top);
  EXPECT_NE(GetPropA(h, "CTRL_LIST_CLASS"), nullptr);
  dialog_->DestroyModeless();
  EXPECT_EQ(dialog_->m_Other.m_Ctrl.m_lpOrgWndProc, nullptr);
}

}  // namespace
