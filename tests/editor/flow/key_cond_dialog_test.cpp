// The key-condition dialog: every field round-trips, the longest press
// follows the shortest as typed, "1～∞" greys both, cancel keeps the key
// condition.
#include <gtest/gtest.h>

#include "data/keycond.h"
#include "editor/flow/key_cond_dialog.h"
#include "tests/editor/flow/flow_dialog_fixture.h"

namespace flowtest {
namespace {

using namespace pagedrv;

// The combo id for each key index. The ids do not rise with the index: index 9 is 1107 and index
// 10 is 1090.
constexpr int kKeyCombos[kKeyCount] = {1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
                                       1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106};

class KeyCondTest : public FlowDialogTest {
 protected:
  // Opens an existing key condition (new flag 0) owned by a flow page; `ok` chooses between OK and
  // Cancel.
  static int Edit(cKeyCond& keyCond, const std::function<void(HWND)>& step, bool ok = true) {
    cEditContext context{&keyCond, 0, kOwnerFlowPage};
    return Run({[&] {
                 HWND d = Top("キー条件");
                 step(d);
                 ok ? Ok(d) : Cancel(d);
               }},
               [&] { return RunKeyConditionDialog(nullptr, nullptr, context); });
  }
  // SetDefault gives the state every test starts from, before each test changes the fields it
  // checks.
  static cKeyCond Default() {
    cKeyCond keyCond;
    keyCond.SetDefault();
    return keyCond;
  }
};

TEST_F(KeyCondTest, EveryKeyAndSettingIsWrittenOnOk) {
  cKeyCond keyCond = Default();
  const int result = Edit(keyCond, [](HWND d) {
    Shot(d, "key_condition.png");
    // (i * 7 + 1) % 3 walks the states 1, 2, 0, 1, ... so every state is written by some key. For
    // example, i = 9 gives 64 % 3 = 1.
    for (int i = 0; i < kKeyCount; ++i) Choose(d, kKeyCombos[i], (i * 7 + 1) % 3);
    Click(d, 1108);
    // The longest press is typed first (300), then the shortest (12); since 12 is not above 300,
    // the longest stays 300.
    Type(d, 1109, u8"300");
    Type(d, 1038, u8"12");
    Choose(d, 1112, 2);
  });
  EXPECT_EQ(result, 1);
  cKeyCond expected = Default();
  for (int i = 0; i < kKeyCount; ++i) expected.m_vKey[static_cast<size_t>(i)] = static_cast<std::uint8_t>((i * 7 + 1) % 3);
  expected.m_bFrontBack = 1;
  expected.m_nPressMin = 12;
  expected.m_nPressMax = 300;
  expected.m_nJudge = 2;
  EXPECT_TRUE(keyCond == expected);
  // Opened again, the dialog shows it and OK keeps it.
  Edit(keyCond, [](HWND d) {
    // Key index 9 was set to state 1, which 1107 shows as 押.
    EXPECT_EQ(Shown(d, 1107), "押");  // index 9, "方向キーのいずれか"
    EXPECT_EQ(Text(d, 1109), "300");
  });
  EXPECT_TRUE(keyCond == expected);
}

// Typing 30 as the shortest, above the longest of 10, raises the longest to 30 at once, and both
// are stored.
TEST_F(KeyCondTest, TheLongestPressIsNeverBelowTheShortest) {
  cKeyCond keyCond = Default();
  keyCond.m_nPressMin = 1;
  keyCond.m_nPressMax = 10;
  Edit(keyCond, [](HWND d) {
    Type(d, 1038, u8"30");
    EXPECT_EQ(Text(d, 1109), "30");
  });
  EXPECT_EQ(keyCond.m_nPressMin, 30);
  EXPECT_EQ(keyCond.m_nPressMax, 30);
}

// The Z key is released beforehand, so the test also shows that OK leaves a key it did not touch
// unchanged.
TEST_F(KeyCondTest, EndlessGreysThePressTimesWhichAreStillStored) {
  cKeyCond keyCond = Default();
  keyCond.m_vKey[kKeyZ] = kKeyStateReleased;
  Edit(keyCond, [](HWND d) {
    EXPECT_TRUE(Enabled(d, 1038));
    Type(d, 1038, u8"5");
    Type(d, 1109, u8"8");
    // Each click toggles endless: on greys both press boxes, off enables them again. The third
    // click leaves it on, and the typed 5 and 8 are still stored.
    Click(d, 1111);
    EXPECT_FALSE(Enabled(d, 1038));
    EXPECT_FALSE(Enabled(d, 1109));
    Click(d, 1111);
    EXPECT_TRUE(Enabled(d, 1109));
    Click(d, 1111);
  });
  EXPECT_EQ(keyCond.m_bPressEndless, 1);
  EXPECT_EQ(keyCond.m_nPressMin, 5);
  EXPECT_EQ(keyCond.m_nPressMax, 8);
  EXPECT_EQ(keyCond.m_vKey[kKeyZ], kKeyStateReleased);
}

TEST_F(KeyCondTest, CancelAndTheCloseBoxKeepTheKeyCondition) {
  cKeyCond stored = Default();
  stored.m_vKey[kKeyRight] = kKeyStatePressed;
  stored.m_nPressMin = 3;
  stored.m_nPressMax = 9;
  for (bool closeBox : {false, true}) {
    cKeyCond keyCond = stored;
    const int result = Run({[&] {
                             HWND d = Top("キー条件");
                             // Every key and setting is changed before leaving, so any write on
                             // Cancel or close would show in the comparison.
                             for (int id : kKeyCombos) Choose(d, id, 2);
                             Type(d, 1038, u8"50");
                             Click(d, 1111);
                             Choose(d, 1112, 1);
                             if (closeBox) SendMessageA(d, WM_CLOSE, 0, 0);
                             else Cancel(d);
                           }},
                           [&] {
                             cEditContext context{&keyCond, 0, kOwnerFlowPage};
                             return RunKeyConditionDialog(nullptr, nullptr, context);
                           });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(keyCond == stored);
  }
}

}  // namespace
}  // namespace flowtest
