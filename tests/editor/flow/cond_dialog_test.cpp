// The condition dialog and its seven kind dialogs: a condition written
// through them holds exactly what was chosen; an existing condition opens
// its kind at once and round-trips unchanged; cancel leaves it as it was;
// what is offered follows the list the condition belongs to, not the
// current layer; the enabling rules of the distance and status kinds.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/cond.h"
#include "data/msgbox.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/cond_list.h"
#include "tests/editor/flow/flow_dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

using namespace pagedrv;

// The picker button of kind k is 1266 + k. For example, distance (kind 7) is 1273, the id the
// distance test checks.
constexpr int kKindButton = 1266;  // + kind

// Adds helpers that drive the condition dialog through its kind picker and kind dialogs.
class CondDialogTest : public FlowDialogTest {
 protected:
  // Runs the condition dialog on `cond` as a list of `ownerCode` owned by
  // `owner` would.
  static int Open(cCond& cond, int isNew, const std::vector<Step>& steps, int ownerCode = kOwnerFlowPage,
                  DLG_CLASS* owner = nullptr) {
    // The context points the dialog at `cond`. It also says whether the condition is new, which
    // decides whether the picker is shown, and which list owns it.
    cEditContext context;
    context.m_lpRecord = &cond;
    context.m_bNew = isNew;
    context.m_nOwner = ownerCode;
    // Run queues the steps first, because the dialog is modal and only returns once a step closes
    // it.
    return Run(steps, [&] { return RunConditionDialog(owner, nullptr, context); });
  }
  // A new condition of `kind`: the picker's button, then `fill` in the
  // kind dialog, then OK.
  static int New(cCond& cond, int kind, const std::function<void(HWND)>& fill, int ownerCode = kOwnerFlowPage) {
    // The first step presses the kind's button in the picker titled 条件. The second finds the kind
    // dialog by its title from CondKindNames, fills it and presses OK.
    return Open(cond, 1,
                {[kind] { Command(Top("条件"), kKindButton + kind); },
                 [kind, fill] {
                   HWND dialog = Top(CondKindNames[kind]);
                   fill(dialog);
                   Ok(dialog);
                 }},
                ownerCode);
  }
};

// The kind is set before `set` runs, so a setter may read it or overwrite it.
cCond Expected(int kind, const std::function<void(cCond&)>& set) {
  cCond cond;
  cond.m_nKind = static_cast<std::uint8_t>(kind);
  set(cond);
  return cond;
}

TEST_F(CondDialogTest, EachKindWritesWhatItsDialogShows) {
  struct Case {
    int kind;
    std::function<void(HWND)> fill;
    cCond expected;
  } cases[] = {
      {1,
       [](HWND d) {
         // A new condition starts at row 0, variable 1, so choosing row 4 below stores index 5.
         EXPECT_EQ(Shown(d, 1045), "001 体力");  // a new one starts at variable 1
         EXPECT_EQ(Text(d, 1046), "0");
         EXPECT_EQ(Shown(d, 1048), "である");
         Choose(d, 1045, 4);
         Type(d, 1046, u8"123");
         Choose(d, 1048, 2);
       },
       Expected(1, [](cCond& c) { c.m_nVarIndex = 5, c.m_nValue = 123, c.m_nCompare = 2; })},
      {2,
       [](HWND d) {
         // The stage-variable rows also start at variable 1: row 6 stores index 7.
         Choose(d, 1049, 6);
         Type(d, 1046, u8"-5");
         Choose(d, 1048, 7);
       },
       Expected(2, [](cCond& c) { c.m_nVarIndex = 7, c.m_nValue = -5, c.m_nCompare = 7; })},
      {3,
       [](HWND d) {
         // Eight character-variable rows; row 7 stores index 8.
         EXPECT_EQ(ComboCount(d, 1429), 8);
         Choose(d, 1429, 7);
         // The typed value 1234567 is stored as 999999.
         Type(d, 1046, u8"1234567");  // beyond the range: held at 999999
         Choose(d, 1048, 1);
       },
       Expected(3, [](cCond& c) { c.m_nVarIndex = 8, c.m_nValue = 999999, c.m_nCompare = 1; })},
      {4,
       [](HWND d) {
         // A new status condition also stores 1 in both variable indices even though only item,
         // value and compare were chosen.
         Choose(d, 1401, 5);  // "キャラID"
         Type(d, 1403, u8"50");
         Choose(d, 1407, 3);
       },
       Expected(4, [](cCond& c) { c.m_nItem = 5, c.m_nValue = 50, c.m_nCompare = 3, c.m_nVarIndex = 1,
                                  c.m_nRightVarIndex = 1; })},
      {5,
       [](HWND d) {
         EXPECT_EQ(Shown(d, 1173), "透明");
         // The first row is 透明 (flag 1), so row 4 is flag 5. That flag's values start at 1, so row
         // 9 stores 10.
         Choose(d, 1173, 4);  // "巨大化": values from 1
         Choose(d, 1397, 9);  // "×100"
         Choose(d, 1048, 1);
       },
       Expected(5, [](cCond& c) { c.m_nItem = 5, c.m_nVarIndex = 10, c.m_nCompare = 1; })},
      {6,
       [](HWND d) {
         // State rows map one to one: subject row 2 stores subject 2, and item row 4 stores item
         // 4.
         Choose(d, 11174, 2);
         Choose(d, 1173, 4);
         Choose(d, 1048, 1);
       },
       Expected(6, [](cCond& c) { c.m_nSubject = 2, c.m_nItem = 4, c.m_nCompare = 1; })},
      {7,
       [](HWND d) {
         // A new distance condition starts at 10 and 0.
         EXPECT_EQ(Text(d, 1183), "10");
         EXPECT_EQ(Text(d, 1185), "0");
         // The distance dialog writes its extra choices into the status fields, as Expected shows:
         // the second number into m_nRightVarIndex, the 1475 choice into m_nLeftSource and the
         // 1476 choice into m_nItem.
         Choose(d, 1464, 1);
         Choose(d, 1049, 6);
         Type(d, 1183, u8"20");
         Type(d, 1185, u8"-3");
         Choose(d, 1048, 1);
         Choose(d, 1475, 2);
         Choose(d, 1476, 7);
         // 1477 starts checked; clicking it clears it, which the expected m_nRightSubject of 0
         // reflects.
         Click(d, 1477);  // shown also when transparent: off
       },
       Expected(7, [](cCond& c) {
         c.m_nSubject = 1, c.m_nAxis = 6, c.m_nValue = 20, c.m_nRightVarIndex = -3, c.m_nCompare = 1;
         c.m_nLeftSource = 2, c.m_nItem = 7, c.m_nRightSource = 1, c.m_nRightSubject = 0;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cCond cond;
    // ASSERT stops the case if the dialog was not closed with OK, since the stored fields would be
    // meaningless.
    ASSERT_EQ(New(cond, c.kind, c.fill), 1);
    // Besides operator==, two fields are compared one by one so a failure prints their values.
    EXPECT_TRUE(cond == c.expected);
    EXPECT_EQ(cond.m_nVarIndex, c.expected.m_nVarIndex);
    EXPECT_EQ(cond.m_nValue, c.expected.m_nValue);
  }
}

// Existing conditions of every kind with values away from the defaults.
std::vector<cCond> StoredConditions() {
  // Every field set here differs from what a new condition of that kind would get, so a dialog
  // that reset a field on open or OK would be caught.
  return {
      Expected(1, [](cCond& c) { c.m_nVarIndex = 999, c.m_nValue = -999999, c.m_nCompare = 6; }),
      Expected(2, [](cCond& c) { c.m_nVarIndex = 7, c.m_nValue = 42, c.m_nCompare = 5; }),
      Expected(3, [](cCond& c) { c.m_nVarIndex = 8, c.m_nValue = 3, c.m_nCompare = 4; }),
      Expected(4, [](cCond& c) {
        c.m_nLeftSource = 1, c.m_nLeftVarScope = 1, c.m_nVarIndex = 7, c.m_nRightSource = 2;
        c.m_nRightSubject = 3, c.m_nRightItem = 7, c.m_nRightCoordType = 2, c.m_nRightAnchor = 1, c.m_nCompare = 5;
        c.m_nRightVarIndex = 1;
      }),
      Expected(5, [](cCond& c) { c.m_nSubject = 5, c.m_nItem = 1, c.m_nVarIndex = 1, c.m_nCompare = 1; }),
      Expected(6, [](cCond& c) { c.m_nSubject = 4, c.m_nItem = 2, c.m_nCompare = 1; }),
      Expected(7, [](cCond& c) {
        c.m_nSubject = 3, c.m_nAxis = 5, c.m_nValue = 40, c.m_nRightVarIndex = 15, c.m_nCompare = 1;
        c.m_nLeftSource = 1, c.m_nItem = 6, c.m_nRightSource = 0, c.m_nRightSubject = 1;
      }),
  };
}

TEST_F(CondDialogTest, AnExistingConditionOpensItsKindAndComesBackUnchangedOnOk) {
  for (const cCond& stored : StoredConditions()) {
    SCOPED_TRACE(stored.m_nKind);
    cCond cond = stored;
    // isNew 0 skips the picker: the one step expects the kind dialog to be open already.
    const int result = Open(cond, 0, {[&] {
                              EXPECT_EQ(windriver::FindTopWindow("条件"), nullptr) << "the picker is never shown";
                              HWND dialog = Top(CondKindNames[stored.m_nKind]);
                              // Shot saves the window as a PNG only when MIRELUNE_SHOT names a
                              // folder.
                              Shot(dialog, (std::string("cond_kind") + std::to_string(stored.m_nKind) + ".png").c_str());
                              Ok(dialog);
                            }});
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(cond == stored);
  }
}

TEST_F(CondDialogTest, CancelAndTheCloseBoxLeaveTheConditionAsItWas) {
  // Each stored condition is left once through Cancel and once through the close box.
  for (bool closeBox : {false, true}) {
    for (const cCond& stored : StoredConditions()) {
      SCOPED_TRACE(stored.m_nKind);
      cCond cond = stored;
      const int result = Open(cond, 0, {[&] {
                                HWND dialog = Top(CondKindNames[stored.m_nKind]);
                                // Change whatever the kind shows first, then leave.
                                for (int id : {1045, 1049, 1429, 11175, 11174, 1464})
                                  if (GetDlgItem(dialog, id)) Choose(dialog, id, 2);
                                // WM_CLOSE must behave like Cancel: result 0 and nothing written.
                                if (closeBox) SendMessageA(dialog, WM_CLOSE, 0, 0);
                                else Cancel(dialog);
                              }});
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(cond == stored);
    }
  }
}

// The picker lists kinds 1 to 7 in button order; closing it returns 0 and writes no kind.
TEST_F(CondDialogTest, ThePickerShowsTheKindNamesAndItsCloseBoxCancels) {
  cCond cond;
  const int result = Open(cond, 1, {[] {
                            HWND picker = Top("条件");
                            Shot(picker, "cond_picker.png");
                            for (int kind = 1; kind <= 7; ++kind)
                              EXPECT_EQ(Text(picker, kKindButton + kind), CondKindNames[kind]);
                            SendMessageA(picker, WM_CLOSE, 0, 0);
                          }});
  EXPECT_EQ(result, 0);
  // 0 is the kind of a default-constructed condition, unchanged by a picker that was only closed.
  EXPECT_EQ(cond.m_nKind, 0);
  // A cancelled kind dialog leaves the kind the picker wrote; the list
  // then drops the inserted condition.
  const int cancelled = Open(cond, 1, {[] { Command(Top("条件"), kKindButton + 3); },
                                       [] { Cancel(Top("キャラ変数条件")); }});
  // The picker has already written kind 3 when the kind dialog is cancelled. The result is still
  // 0, and dropping the condition is left to the list.
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(cond.m_nKind, 3);
}

// Whether distance is offered depends only on the owner code and m_bHeroSubject; the current layer
// is set to show it has no effect.
TEST_F(CondDialogTest, DistanceIsOfferedByTheOwningEntryNotByTheLayer) {
  struct Case {
    int heroSubject;  // a block's or an item's appearance conditions
    int ownerCode;
    int layer;
    bool offered;
  } cases[] = {
      {1, kOwnerEntryPage, kLayerBlock, false},
      {1, kOwnerEntryPage, kLayerChara, false},  // opened while the character layer is current
      {0, kOwnerEntryPage, kLayerBlock, true},   // a character's appearance conditions
      {0, kOwnerFlowPage, kLayerItem, true},
      {0, kOwnerFlowOperation, kLayerBlock, true},
  };
  for (const Case& c : cases) {
    // The trace value combines owner and layer, for example owner 1 and layer 2 giving 12 if the
    // codes were those.
    SCOPED_TRACE(c.ownerCode * 10 + c.layer);
    g_StageEdit.m_nLayer = c.layer;
    cCond cond;
    cEditContext context;
    context.m_lpRecord = &cond;
    context.m_bNew = 1;
    context.m_nOwner = c.ownerCode;
    context.m_bHeroSubject = c.heroSubject;
    Run({[&] {
          HWND picker = Top("条件");
          // 1273 is the distance button (kKindButton + 7).
          EXPECT_EQ(Enabled(picker, 1273), c.offered);
          SendMessageA(picker, WM_CLOSE, 0, 0);
        }},
        [&] { return RunConditionDialog(nullptr, nullptr, context); });
  }
}

TEST_F(CondDialogTest, SubjectsAndFlowVariablesFollowWhereTheConditionBelongs) {
  struct Case {
    int ownerCode;
    const char* firstSubject;
    int leftTypes, rightTypes;
  } cases[] = {{kOwnerFlowPage, "自分", 3, 5}, {kOwnerFlowOperation, "自分", 3, 5}, {kOwnerEntryPage, "自分", 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownerCode);
    cCond cond;
    // The state dialog offers five subjects, starting with 自分, for every owner listed here.
    New(cond, 6, [&](HWND d) {
      EXPECT_EQ(ComboCount(d, 11174), 5);
      EXPECT_EQ(ComboText(d, 11174, 0), c.firstSubject);
    }, c.ownerCode);
    // An entry page offers one operand type fewer on each side (2 and 4 instead of 3 and 5) than a
    // flow page or flow operation.
    New(cond, 4, [&](HWND d) {
      EXPECT_EQ(ComboCount(d, 11175), c.leftTypes);
      EXPECT_EQ(ComboCount(d, 11177), c.rightTypes);
      EXPECT_EQ(ComboText(d, 1400, 5), "システム");
    }, c.ownerCode);
  }
  // A block's conditions word subject 0 as the hero.
  cCond cond;
  // Braced in the order the other tests assign: record, new, owner; the trailing 1 is what makes
  // subject 0 read 主人公.
  cEditContext context{&cond, 1, kOwnerEntryPage, 1};
  Run({[] { Command(Top("条件"), kKindButton + 6); },
       [] {
         HWND d = Top("ステータス条件3");
         EXPECT_EQ(ComboText(d, 11174, 0), "主人公");
         Cancel(d);
       }},
      [&] { return RunConditionDialog(nullptr, nullptr, context); });
}

TEST_F(CondDialogTest, TheDistanceDisplayChoiceGreysItsColourAndChecks) {
  cCond cond;
  New(cond, 7, [](HWND d) {
    Shot(d, "cond_distance.png");
    // Both boxes start checked for a new distance condition.
    EXPECT_TRUE(IsDlgButtonChecked(d, 1474));
    EXPECT_TRUE(IsDlgButtonChecked(d, 1477));
    // Returning to 0 at the end checks that the controls grey again after being enabled.
    for (int show : {0, 1, 2, 0}) {
      Choose(d, 1475, show);
      // All three follow the display choice: enabled for 1 and 2, greyed for 0.
      for (int id : {1476, 1474, 1477}) EXPECT_EQ(Enabled(d, id), show != 0) << id;
    }
  });
}

TEST_F(CondDialogTest, RenamingACommonVariableWritesTheNamesFileAtOnceAStageOneNot) {
  testsupport::ScopedTempDir dir;
  // The data folder exists, so the common names file can be written.
  std::filesystem::create_directories(dir.path() + "/data");
  struct Case {
    int kind, combo;
    const char8_t* name;
    bool fileWritten;
  } cases[] = {{2, 1049, u8"門", false}, {1, 1045, u8"宝", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cCond cond;
    New(cond, c.kind, [&](HWND d) {
      // With no row chosen, 1050 only beeps, so no name dialog may appear.
      Choose(d, c.combo, -1);  // nothing chosen: a beep, no question
      Command(d, 1050);
      EXPECT_EQ(windriver::FindTopWindow("変数名の入力"), nullptr);
      Choose(d, c.combo, 2);  // variable 3
      // The name dialog opens modally from the 1050 command below, so its step is queued before
      // the command is sent.
      windriver::Script([&] {
        HWND input = Top("変数名の入力");
        SetFocus(GetDlgItem(input, 1003));
        // Selecting all of the edit makes the typed name replace the old one.
        SendDlgItemMessageA(input, 1003, EM_SETSEL, 0, -1);
        windriver::TypeText(reinterpret_cast<const char*>(c.name));
        Ok(input);
      });
      Command(d, 1050);
      // The renamed entry keeps its padded index prefix.
      EXPECT_EQ(Shown(d, c.combo).substr(0, 4), "003 ");
    });
    EXPECT_EQ(testsupport::HostFileExists(dir.path() + "/data/GValInfo.dat"), c.fileWritten);
  }
  // Both names are held in memory; only the common one is saved to GValInfo.dat.
  EXPECT_STREQ(g_Stage.m_vValInfo[3].m_strName.GetStr(), "門");
  EXPECT_STREQ(g_vGValInfo[3].m_strName.GetStr(), "宝");
  // Clearing the name and reloading proves the common name came back from the file, not from
  // memory.
  g_vGValInfo[3].m_strName = "";
  ASSERT_TRUE(LoadGValInfo());
  EXPECT_STREQ(g_vGValInfo[3].m_strName.GetStr(), "宝");
}

// The texts of the message boxes shown while the handler below is installed.
std::vector<std::string> g_boxes;
int RecordBox(const char* text, const char*, UINT) {
  g_boxes.push_back(text ? text : "");
  // Answering IDOK at once keeps a reported error from blocking the modal dialog.
  return IDOK;
}

TEST_F(CondDialogTest, ACommonNameThatCannotBeSavedIsReportedAndKept) {
  // Without a data folder, the save of the names file fails.
  testsupport::ScopedTempDir dir;  // no data folder: the names file cannot be written
  g_boxes.clear();
  SetMessageBoxHandler(&RecordBox);
  cCond cond;
  New(cond, 1, [](HWND d) {
    Choose(d, 1045, 0);
    windriver::Script([] {
      HWND input = Top("変数名の入力");
      SetFocus(GetDlgItem(input, 1003));
      SendDlgItemMessageA(input, 1003, EM_SETSEL, 0, -1);
      windriver::TypeText(reinterpret_cast<const char*>(u8"命"));
      Ok(input);
    });
    Command(d, 1050);
  });
  // The handler is removed before the asserts, so a failed assert cannot leave it installed.
  SetMessageBoxHandler(nullptr);
  // Exactly one box is expected, and it names the file that could not be written.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("GValInfo.dat"), std::string::npos);
  // The failed save still keeps the new name in memory, and the condition keeps variable 1.
  EXPECT_STREQ(g_vGValInfo[1].m_strName.GetStr(), "命");
  EXPECT_EQ(cond.m_nVarIndex, 1);
}

}  // namespace
}  // namespace flowtest
