// Value edits with their spins, the slider and the drawing area in dialog
// 702, driven by typed keys and clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/test_driver.h"
#include "data/dbrecords.h"
#include "ui/controls/combo.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog.h"

namespace {

// These defaults are what DataToControls shows at start-up: the real field's "1.00", the slider at
// 30 and the combo kind 2 at position 1 are all asserted by the tests below.
struct Values {
  int number = 10;
  short shortNumber = 0;
  double real = 1.0;
  char letter = 0;
  int level = 30;
  int kind = 2;
  short sound = 0;
};

// The empty string ends the table, so the combo loads three items.
const cString kKinds[] = {"\x82\xa0", "\x82\xa2", "\x82\xa4", ""};  // あ い う

class ValueDialog : public DLG_CLASS {
 public:
  // The captureless lambda installed in the constructor reaches the dialog through this pointer;
  // TearDown sets it back to null.
  static ValueDialog* s_instance;
  Values* m_lpValues;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vInt;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<short>, CTRL_EDITVAL_PARAM<short>>> m_vShort;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<double>, CTRL_EDITVAL_PARAM<double>>> m_vDouble;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<char>, CTRL_EDITVAL_PARAM<char>>> m_vChar;
  cVector<CTRL_ENTRY<CTRL_SLIDER_CLASS, CTRL_SLIDER_PARAM>> m_vSlider;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>> m_vComboInt;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<short>, CTRL_COMBO_PARAM<short>>> m_vComboShort;
  cVector<cString> m_vecSoundNames;
  // Each command's id is logged with m_bUpdating as it was then, so the slider test can tell a
  // command sent during DataToControls from one sent by the user.
  std::vector<std::pair<WORD, int>> m_commands;  // (id, updating)

  // Each Set binds an item of resource dialog 702 to a field of Values with its range; 1010 takes
  // 5 to 20 with spin 1011 and step 1, and 1014 takes 0 to 100 with step 0.25. The combo on 1040
  // maps position p to value p plus 1, and the one on 1041 reads its names from m_vecSoundNames,
  // which starts empty.
  ValueDialog(Values* values, cWndManager* manager) : DLG_CLASS(702, nullptr, 1, manager), m_lpValues(values) {
    s_instance = this;
    // A lambda with no captures converts to a plain function pointer, which is why it goes through
    // s_instance rather than capturing this.
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
    m_vInt.resize(1);
    m_vInt[0].m_Param.Set(1010, &values->number, 5, 20, 1011, 1);
    m_vShort.resize(1);
    m_vShort[0].m_Param.Set(1012, &values->shortNumber, -100, 100, 1013, 1);
    m_vDouble.resize(1);
    m_vDouble[0].m_Param.Set(1014, &values->real, 0.0, 100.0, 1015, 0.25);
    m_vChar.resize(1);
    m_vChar[0].m_Param.Set(1016, &values->letter, -128, 127, 0, 1);
    m_vSlider.resize(1);
    m_vSlider[0].m_Param.Set(1020, &values->level, 0, 100, 10, 1, 1021);
    m_Draw.m_Param.Set(1030, 64, 32, -1, -1);
    m_vComboInt.resize(1);
    m_vComboInt[0].m_Param.SetArray(1040, &values->kind, kKinds, 1);
    m_vComboShort.resize(1);
    m_vComboShort[0].m_Param.SetList(1041, &values->sound, &m_vecSoundNames, 0);
  }
  // The modeless window is destroyed in the destructor body, while the control vectors it uses
  // still exist.
  ~ValueDialog() override { DestroyModeless(); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    HandleMessage(hwnd, message, wParam, lParam);
    // Returning nonzero only for WM_INITDIALOG follows the dialog-procedure convention for letting
    // the system choose the first focus.
    return message == WM_INITDIALOG ? 1 : 0;
  }
  // The controls are registered after the base initialisation and then loaded from the data, and
  // m_bInit is set only after that.
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnInitDialog(wParam, lParam);
    RegisterControls(m_vInt);
    RegisterControls(m_vShort);
    RegisterControls(m_vDouble);
    RegisterControls(m_vChar);
    RegisterControls(m_vSlider);
    RegisterDraw(m_Draw);
    RegisterControls(m_vComboInt);
    RegisterControls(m_vComboShort);
    DataToControls();
    m_bInit = 1;
  }
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnCommand(wParam, lParam);
    m_commands.emplace_back(static_cast<WORD>(wParam & 0xFFFF), m_bUpdating);
    // Data is stored on a control change or when an edit loses focus, which is what Leave() relies
    // on to make an edit store and redisplay its value.
    if (IsControlChange(wParam) || HIWORD(wParam) == EN_KILLFOCUS) ControlsToData();
  }
};
ValueDialog* ValueDialog::s_instance = nullptr;

class ControlsTest : public ::testing::Test {
 protected:
  // InitCommonControls registers the up-down and trackbar classes that dialog 702 contains; the
  // pumps let WM_INITDIALOG and the activation take effect before any test runs.
  void SetUp() override {
    InitCommonControls();
    dialog_ = std::make_unique<ValueDialog>(&values_, &manager_);
    dialog_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(dialog_->m_hWnd, nullptr);
    SetActiveWindow(dialog_->m_hWnd);
    windriver::Pump();
  }
  void TearDown() override {
    // The dialog is destroyed while s_instance still points to it, so the messages sent during
    // destruction still reach its WndProc.
    dialog_.reset();
    ValueDialog::s_instance = nullptr;
    UnhookKeyboard();
    windriver::Pump();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_->m_hWnd, id); }
  std::string Text(int id) const {
    char text[256] = {0};
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  // Types into an item from an empty selection of its whole text; '\b' is
  // the Backspace key.
  void Type(int id, const std::string& keys) {
    SetFocus(Item(id));
    SendMessageA(Item(id), EM_SETSEL, 0, -1);
    for (char c : keys) {
      if (c == '\b') {
        windriver::PressKey(VK_BACK);
      } else {
        const char one[2] = {c, 0};
        windriver::TypeText(one);
      }
    }
    windriver::Pump();
  }
  // Moving the focus to OK sends the edit EN_KILLFOCUS, which stores the value and rewrites the
  // text in its final form.
  void Leave() {
    SetFocus(Item(IDOK));
    windriver::Pump();
  }
  Values values_;
  cWndManager manager_;
  std::unique_ptr<ValueDialog> dialog_;
};

// Each case checks the text while typing, the value already stored and the text after leaving. For
// example, with 5..20 a Backspace empties the edit; the empty text counts as 0, 5 is stored, ""
// stays on screen and "5" appears on leaving. A short typed as 40000 stops at 32767 before the
// range applies.
TEST_F(ControlsTest, IntegerEditsFilterAndClampWhileTyping) {
  struct Case {
    int id;
    int min, max;
    const char* keys;
    const char* whileTyping;
    int stored;
    const char* afterLeaving;
  };
  const Case cases[] = {
      {1010, 5, 20, "\b", "", 5, "5"},            // emptied: the minimum above 0
      {1010, -10, -1, "\b", "", -1, "-1"},        // 0 clamped into the range
      {1010, 0, 100, "1a2", "12", 12, "12"},      // letters are swallowed
      {1010, 0, 100, "007", "7", 7, "7"},         // leading zeros go
      {1010, 0, 100, "250", "100", 100, "100"},   // beyond the range: the bound
      {1012, -100, 100, "-", "-", 0, "0"},        // a lone minus stays on screen
      {1012, -100, 100, "-0", "-0", 0, "0"},
      {1012, -100, 100, "-42", "-42", -42, "-42"},
      {1012, -32768, 32767, "40000", "32767", 32767, "32767"},  // the type's end first
      {1012, -1000, 1000, "40000", "1000", 1000, "1000"},
      {1016, -128, 127, "300", "127", 127, "127"},
      {1016, -128, 127, "-5", "-5", -5, "-5"},
  };
  for (const Case& c : cases) {
    // All cases share one dialog, so each sets its own range on the control before typing into it.
    if (c.id == 1010) FindControl(dialog_->m_vInt, 1010)->m_Ctrl.SetRange(c.min, c.max);
    if (c.id == 1012)
      FindControl(dialog_->m_vShort, 1012)->m_Ctrl.SetRange(static_cast<short>(c.min), static_cast<short>(c.max));
    if (c.id == 1016)
      FindControl(dialog_->m_vChar, 1016)->m_Ctrl.SetRange(static_cast<char>(c.min), static_cast<char>(c.max));
    Type(c.id, c.keys);
    EXPECT_EQ(Text(c.id), c.whileTyping) << c.id << " " << c.keys;
    // The stored value is read from the field bound to the edit; short and char are widened to int
    // for the comparison.
    const int stored = c.id == 1010 ? values_.number : c.id == 1012 ? values_.shortNumber : values_.letter;
    EXPECT_EQ(stored, c.stored) << c.id << " " << c.keys;
    Leave();
    EXPECT_EQ(Text(c.id), c.afterLeaving) << c.id << " " << c.keys;
  }
}

// A step of 0.25 gives two decimals. Typed text is kept as it is ("1.234") while 1.23 is stored;
// text beyond the range becomes the bound at once, and a stray 'x' is dropped.
TEST_F(ControlsTest, RealEditsKeepWhatWasTypedAndRoundToTheStepsDecimals) {
  EXPECT_EQ(Text(1014), "1.00");  // step 0.25: two decimals
  struct Case {
    const char* keys;
    const char* whileTyping;
    double stored;
    const char* afterLeaving;
  };
  const Case cases[] = {
      {"1.234", "1.234", 1.23, "1.23"},
      {"250", "100.00", 100.0, "100.00"},
      {"x7.5", "7.5", 7.5, "7.50"},
      {"\b", "", 0.0, "0.00"},
  };
  for (const Case& c : cases) {
    Type(1014, c.keys);
    EXPECT_EQ(Text(1014), c.whileTyping) << c.keys;
    EXPECT_DOUBLE_EQ(values_.real, c.stored) << c.keys;
    Leave();
    EXPECT_EQ(Text(1014), c.afterLeaving) << c.keys;
  }
}

// Full-width characters arriving from the input method are turned into their ASCII digits and
// minus sign, so both the text and the stored value are -12; other characters are dropped.
TEST_F(ControlsTest, FullWidthDigitsFromTheInputMethodAreMapped) {
  FindControl(dialog_->m_vShort, 1012)->m_Ctrl.SetRange(-100, 100);
  SetFocus(Item(1012));
  SendMessageA(Item(1012), EM_SETSEL, 0, -1);
  windriver::TypeText("\xef\xbc\x8d\xef\xbc\x91\xef\xbc\x92");  // －１２
  windriver::TypeText("\xe3\x81\x82");                          // あ: dropped
  windriver::Pump();
  EXPECT_EQ(Text(1012), "-12");
  EXPECT_EQ(values_.shortNumber, -12);
}

TEST_F(ControlsTest, SpinClicksAddTheStepToTheValueShown) {
  // Builds the UDN_DELTAPOS notification that the up-down would send and sends it to the dialog
  // directly.
  auto notify = [&](int spinId, int delta) {
    NMUPDOWN n{};
    n.hdr.hwndFrom = Item(spinId);
    n.hdr.idFrom = static_cast<UINT_PTR>(spinId);
    n.hdr.code = UDN_DELTAPOS;
    n.iDelta = delta;
    SendMessageA(dialog_->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(spinId), reinterpret_cast<LPARAM>(&n));
  };
  struct Case {
    int editId, spinId;
    const char* start;
    int delta;
    const char* shown;
  };
  // The new text is the shown value plus delta times step, clamped: "18" with 5 makes 23, giving
  // "20"; "2.5" with -2 steps of 0.25 makes "2.00"; "-100" with -1 stays "-100".
  const Case cases[] = {
      {1010, 1011, "18", 1, "19"},     {1010, 1011, "18", 5, "20"},  // beyond the maximum: the maximum
      {1010, 1011, "6", -3, "5"},      {1014, 1015, "1.00", 1, "1.25"},
      {1014, 1015, "2.5", -2, "2.00"}, {1012, 1013, "-100", -1, "-100"},
  };
  for (const Case& c : cases) {
    SetWindowTextA(Item(c.editId), c.start);
    notify(c.spinId, c.delta);
    EXPECT_EQ(Text(c.editId), c.shown) << c.editId << " " << c.start << " " << c.delta;
  }
  // The value shown counts, not the stored one; a click at the type's end
  // never wraps around.
  auto& shortEdit = FindControl(dialog_->m_vShort, 1012)->m_Ctrl;
  // At 32767, one more step would pass the short's maximum; the value must stay 32767.
  shortEdit.SetRange(-32768, 32767);
  SetWindowTextA(Item(1012), "32767");
  notify(1013, 1);
  EXPECT_EQ(Text(1012), "32767");
  // A click on the up-down itself goes the same way.
  SetWindowTextA(Item(1010), "10");
  RECT r{};
  GetClientRect(Item(1011), &r);
  // A real click 2 pixels from the top of the up-down lands on its upper arrow, raising 10 to 11.
  windriver::Click(Item(1011), r.right / 2, 2);
  EXPECT_EQ(Text(1010), "11");
}

TEST_F(ControlsTest, SliderShowsTheValueInItsEditAndRunsTheOwnersHandler) {
  EXPECT_EQ(SendMessageA(Item(1020), TBM_GETPOS, 0, 0), 30);
  EXPECT_EQ(Text(1021), "30");
  // DataToControls runs the owner's handler with the slider's id while it
  // updates, and nothing is stored back then.
  dialog_->m_commands.clear();
  values_.level = 55;
  // The loop keeps the flag from the last command logged with id 1020, which must be 1 because
  // DataToControls runs with m_bUpdating set.
  dialog_->DataToControls();
  bool sliderCommand = false;
  for (const auto& command : dialog_->m_commands)
    if (command.first == 1020) sliderCommand = command.second == 1;
  EXPECT_TRUE(sliderCommand);
  EXPECT_EQ(values_.level, 55);
  EXPECT_EQ(Text(1021), "55");
  // The user moves the thumb: the edit follows and the value is stored.
  SetFocus(Item(1020));
  // End moves the trackbar to its maximum of 100, and both the edit and level must follow.
  windriver::PressKey(VK_END);
  EXPECT_EQ(SendMessageA(Item(1020), TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(Text(1021), "100");
  EXPECT_EQ(values_.level, 100);
  // Ends beyond 16 bits keep their low 16 bits.
  auto& slider = FindControl(dialog_->m_vSlider, 1020)->m_Ctrl;
  CTRL_SLIDER_PARAM wide;
  // With 70000 as the maximum, 70000 & 0xFFFF is 4464.
  wide.Set(1020, &values_.level, 0, 70000, 10, 1, 0);
  slider.Attach(dialog_.get(), wide);
  EXPECT_EQ(SendMessageA(Item(1020), TBM_GETRANGEMAX, 0, 0), 70000 & 0xFFFF);
}

// The drawing area and its back buffer both take the 64 by 32 size from the constructor's Set. The
// left half is filled with RGB(200, 30, 40), which PixelAt reads back as 0xC81E28, and Present
// shows the back buffer in the window.
TEST_F(ControlsTest, DrawingAreaTakesItsSizeAndShowsItsBackBuffer) {
  CTRL_DRAW_CLASS& draw = dialog_->m_Draw.m_Ctrl;
  ASSERT_NE(draw.m_hWnd, nullptr);
  RECT r{};
  GetWindowRect(draw.m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 64);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(draw.m_sfBack.m_nWidth, 64);
  EXPECT_EQ(draw.m_sfBack.m_nHeight, 32);
  draw.m_sfBack.FillRect(0, 0, 32, 32, RGB(200, 30, 40));
  draw.Present();
  EXPECT_EQ(windriver::PixelAt(draw.m_hWnd, 5, 5), 0xC81E28u);
  EXPECT_EQ(windriver::PixelAt(draw.m_hWnd, 50, 5), 0xFFFFFFu);  // the rest is white
  // Placed in dialog units; a size of 0 keeps the item's.
  CTRL_DRAW_PARAM placed;
  // A width and height of 0 keep the item's size, so the width stays 64 while the position 120,
  // 100 is given in dialog units.
  placed.Set(1030, 0, 0, 120, 100);
  draw.Attach(dialog_.get(), placed);
  // MapDialogRect turns 4 horizontal and 8 vertical dialog units into pixels, which is the scale
  // used to compute the expected corner.
  RECT units{4, 8, 0, 0};
  MapDialogRect(dialog_->m_hWnd, &units);
  RECT after{}, owner{};
  GetWindowRect(draw.m_hWnd, &after);
  GetWindowRect(dialog_->m_hWnd, &owner);
  POINT corner{after.left, after.top};
  ScreenToClient(dialog_->m_hWnd, &corner);
  EXPECT_EQ(corner.x, 120 * units.left / 4);
  EXPECT_EQ(corner.y, 100 * units.top / 8);
  EXPECT_EQ(after.right - after.left, 64);
  // The scroll-bar rule: the focus never stays on a bar of a drawing window
  // (this dialog has no bars: the focus stays where it is).
  SetFocus(Item(1010));
  SendMessageA(dialog_->m_hWnd, WM_NULL, 0, 0);
  EXPECT_EQ(GetFocus(), Item(1010));
  windriver::Pump();
  // Writes the dialog to a PNG file; the test checks only that writing succeeded.
  EXPECT_TRUE(windriver::SaveWindowPng(dialog_->m_hWnd, "ui_values.png"));
}

// With offset 1, position p stores p plus 1: 0 gives 1, 2 gives 3, and no selection (-1) gives 0.
TEST_F(ControlsTest, ComboBoxesMapPositionsByOffset) {
  auto& kinds = FindControl(dialog_->m_vComboInt, 1040)->m_Ctrl;
  EXPECT_EQ(SendMessageA(Item(1040), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(Item(1040), CB_GETCURSEL, 0, 0), 1);  // the value 2 at offset 1
  struct Case {
    int select;  // position chosen, -1 none
    int stored;
  };
  for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{-1, 0}}) {
    SendMessageA(Item(1040), CB_SETCURSEL, static_cast<WPARAM>(c.select), 0);
    kinds.CtrlToData();
    EXPECT_EQ(values_.kind, c.stored) << c.select;
  }
  // While the dialog shows its data nothing is stored back.
  dialog_->m_bUpdating = 1;
  SendMessageA(Item(1040), CB_SETCURSEL, 0, 0);
  kinds.CtrlToData();
  EXPECT_EQ(values_.kind, 0);
  dialog_->m_bUpdating = 0;
  // SetMin raises a value below the offset and reloads.
  values_.kind = 1;
  // SetMin(3) raises the value 1 to 3, so value 3 sits at position 0 and position -1 maps to 2.
  kinds.SetMin(3);
  EXPECT_EQ(values_.kind, 3);
  EXPECT_EQ(kinds.DataToPos(3), 0);
  EXPECT_EQ(kinds.PosToData(-1), 2);

  // A list source: a reload keeps the value selected before while it exists.
  auto& sounds = FindControl(dialog_->m_vComboShort, 1041)->m_Ctrl;
  // The sound combo starts empty because m_vecSoundNames was empty when the dialog loaded.
  EXPECT_EQ(SendMessageA(Item(1041), CB_GETCOUNT, 0, 0), 0);
  cVector<cEdSound> list(4);
  list[1].m_sName = "jump";
  list[2].m_sName = "hit";
  list[3].m_sName = "coin";
  // Entry 0 of the list is not listed, so the four entries give three items numbered from 1 in
  // three digits, and position 1 reads "002 hit".
  FillComboNumbered(dialog_->m_vComboShort, 1041, dialog_->m_vecSoundNames, list);
  ASSERT_EQ(SendMessageA(Item(1041), CB_GETCOUNT, 0, 0), 3);
  char text[64] = {0};
  SendMessageA(Item(1041), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "002 hit");
  // Removing the last name keeps data 1, which still exists after Refill; shrinking to one name
  // removes it, so the selection falls back to the first item, data 0.
  sounds.SelectData(1);
  dialog_->m_vecSoundNames.pop_back();
  sounds.Refill();
  EXPECT_EQ(sounds.GetCurData(), 1);
  sounds.SelectData(1);
  dialog_->m_vecSoundNames.resize(1);
  sounds.Refill();
  EXPECT_EQ(sounds.GetCurData(), 0);  // gone: the first item

  // An enumeration table whose first string is empty loads no item.
  const cString none[] = {""};
  kinds.SetStringArray(none);
  EXPECT_EQ(SendMessageA(Item(1040), CB_GETCOUNT, 0, 0), 0);

  // The conversion-table mode.
  cVector<int> table;
  table.push_back(10);
  table.push_back(20);
  // In table mode DataToPos searches the table for the value and PosToData indexes it, and both
  // give -1 when there is no match. The pointer is cleared before the local table goes out of
  // scope.
  kinds.m_lpTable = &table;
  EXPECT_EQ(kinds.DataToPos(20), 1);
  EXPECT_EQ(kinds.DataToPos(30), -1);
  EXPECT_EQ(kinds.PosToData(0), 10);
  EXPECT_EQ(kinds.PosToData(5), -1);
  kinds.m_lpTable = nullptr;
}

// MakeNumberedNamesFrom1 skips entry 0, so a one-entry list gives nothing and three entries give
// "001 s1" and "002 s2".
TEST(NumberedTexts, NamesAndNumbers) {
  cVector<cEdSound> sounds(5);
  for (int i = 0; i < 5; ++i) FormatToString(sounds[static_cast<size_t>(i)].m_sName, "s%d", i);
  cVector<cString> out;
  MakeNumberedNames(out, sounds, nullptr, 1, 2, 0);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "01 s1");
  EXPECT_EQ(out[3], "04 s4");
  MakeNumberedNames(out, sounds, "\x82\xc8\x82\xb5", 0, 3, 1);  // なし
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], "\x82\xc8\x82\xb5");
  EXPECT_EQ(out[1], "002 s1");
  cVector<cEdSound> onlyZero(1);
  MakeNumberedNamesFrom1(out, onlyZero);
  EXPECT_TRUE(out.empty());
  MakeNumberedNamesFrom1(out, cVector<cEdSound>(sounds.begin(), sounds.begin() + 3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "001 s1");
  EXPECT_EQ(out[1], "002 s2");

  struct Case {
    int value, width, keepZeros, plus;
    const char* text;
  };
  // The width counts digits only, with the sign added in front: -5 at width 3 is "-  5", or "-005"
  // with zeros kept. 1234 overflows width 3 without being cut. The minimum int is written as
  // -2147483647 - 1 because 2147483648 does not fit in an int literal.
  const Case cases[] = {
      {-5, 3, 0, 0, "-  5"}, {-5, 3, 1, 0, "-005"}, {5, 3, 1, 1, "+005"}, {7, 3, 1, 0, "007"},
      {1234, 3, 1, 0, "1234"}, {0, 3, 0, 0, "  0"}, {0, 0, 0, 0, "0"}, {-2147483647 - 1, 0, 0, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    cString text;
    FormatNumber(text, c.value, c.width, c.keepZeros, c.plus);
    EXPECT_EQ(text, c.text) << c.value << " " << c.width;
  }
  // CountDigits gives 1 for zero and does not count the sign, so -120 has 3.
  EXPECT_EQ(CountDigits(0u), 1);
  EXPECT_EQ(CountDigits(-120), 3);
  EXPECT_EQ(CountDigits(4294967295u), 10);
}

// CountDecimals counts the decimals of a step (0.125 gives 3). ValueTypeMin and ValueTypeMax take
// the codes that GetValueType returns, so 2 gives the short minimum and 1 the unsigned char
// maximum. ClampValue returns the value held inside the range.
TEST(ValueEditHelpers, DecimalsTypeCodesAndClamp) {
  EXPECT_EQ(CountDecimals(0.25), 2);
  EXPECT_EQ(CountDecimals(1.5), 1);
  EXPECT_EQ(CountDecimals(0.125), 3);
  EXPECT_EQ(CountDecimals(2.0), 0);
  EXPECT_EQ(CountDecimals(12), 0);
  EXPECT_EQ(GetValueType<char>(), 0);
  EXPECT_EQ(GetValueType<unsigned char>(), 1);
  EXPECT_EQ(GetValueType<short>(), 2);
  EXPECT_EQ(GetValueType<int>(), 4);
  EXPECT_EQ(GetValueType<double>(), 7);
  EXPECT_EQ(GetValueType<long long>(), -1);
  EXPECT_EQ(ValueTypeMin<int>(2), -32768);
  EXPECT_EQ(ValueTypeMax<int>(1), 255);
  int v = 50;
  EXPECT_EQ(ClampValue(&v, 0, 10), 10);
  v = -3;
  EXPECT_EQ(ClampValue(&v, 0, 10), 0);
}

}  // namespace
